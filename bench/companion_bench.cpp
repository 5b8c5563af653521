// The companion commands on a full inventory: exporting every card as CSV,
// checking that CSV for an import, and the import's whole write (the new
// file synced and renamed over the old one).

#include <benchmark/benchmark.h>

#include "support/cards.h"
#include "support/temp_dir.h"
#include "tools/companion/export.h"
#include "tools/companion/import.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/summary.h"

namespace stackard::bench {
namespace {

// Counts from 1 through kMaxRecords inclusive, so the vector holds exactly kMaxRecords cards,
// built in memory without reading a file.
std::vector<CardRecord> FullCollection() {
  std::vector<CardRecord> cards;
  for (int i = 1; i <= kMaxRecords; ++i) cards.push_back(testing::MakeCard(testing::VariedCard(i)));
  return cards;
}

// The inventory file is written once, before the loop. ReadInventory runs inside it, so the figure
// covers reading the file back as well as forming the CSV text.
void BM_ExportCsv(benchmark::State& state) {
  testing::TempDir dir("bench");
  dir.Write("Stackard.Dat", testing::VariedFile());
  for (auto _ : state) {
    benchmark::DoNotOptimize(companion::ExportCsv(companion::ReadInventory(dir.path())));
  }
}

void BM_CheckCsvForImport(benchmark::State& state) {
  const std::string csv = companion::ExportCsv(FullCollection());
  for (auto _ : state) benchmark::DoNotOptimize(companion::PlanImport(csv, 0));
  // The size of the CSV text, reported beside the time so that the two can be related.
  state.counters["bytes"] = static_cast<double>(csv.size());
}

void BM_ImportIntoEmptyDirectory(benchmark::State& state) {
  testing::TempDir dir("bench");
  const std::string csv = companion::ExportCsv(FullCollection());
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass must begin without an inventory file, or it would find the one the pass before it
    // wrote. The removal happens while the timer is paused, and on the first pass, with nothing to
    // remove, it just returns false.
    std::filesystem::remove(dir.path() / "Stackard.Dat");
    state.ResumeTiming();
    benchmark::DoNotOptimize(companion::ImportCsv(dir.path(), csv));
  }
}

// The cards are made before the loop, leaving Summarize alone in the timing.
void BM_Summary(benchmark::State& state) {
  const std::vector<CardRecord> cards = FullCollection();
  for (auto _ : state) benchmark::DoNotOptimize(companion::Summarize(cards));
}

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCsvForImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEmptyDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stackard::bench

BENCHMARK_MAIN();
