// The certain-items scan of a full inventory: the whole search screen's scan
// (progress on the text screen, keyboard polled per record) and the bare
// matching.

#include <benchmark/benchmark.h>

#include "listing/search.h"
#include "platform/terminal.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "tui/ui.h"

namespace stackard::bench {
namespace {

using testing::NullTerminal;

// Ten rows that every card satisfies, so that no card is let go early.
SearchParameters TenCriteria() {
  return MakeSearchParameters({"19", " ", " ", " ", "1", "player", " ", " ", "rookie", "binder"});
}

// The benchmark table's three: most cards fail one row or another.
SearchParameters ThreeCriteria() {
  return MakeSearchParameters({"19", "", "", "", "", "", "a", "er", "", ""});
}

SearchParameters OneCriterion() {
  return MakeSearchParameters({"", "", "", "", "", "", "braves", "", "", ""});
}

void Scan(benchmark::State& state, const SearchParameters& params) {
  testing::TempDir dir("bench");
  dir.Write("Stackard.Dat", testing::VariedFile());
  InventoryFile file(dir.path());
  file.Open();
  NullTerminal terminal;
  SilentSpeaker speaker;
  SystemClock clock;
  Ui ui(terminal, speaker, clock);
  Listing listing;
  for (auto _ : state) {
    int found = SearchInventory(ui, file, params, listing);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = listing.count;
}

void BM_SearchInventoryTenCriteria(benchmark::State& state) {
  Scan(state, TenCriteria());
}
void BM_SearchInventoryOneCriterion(benchmark::State& state) {
  Scan(state, OneCriterion());
}

void BM_SearchInventoryThreeCriteria(benchmark::State& state) {
  Scan(state, ThreeCriteria());
}

void BM_MatchingRecordsTenCriteria(benchmark::State& state) {
  const std::vector<CardRecord> records = testing::Cards(kMaxRecords, testing::VariedCard);
  SearchParameters params = TenCriteria();
  for (auto _ : state) benchmark::DoNotOptimize(MatchingRecords(params, records));
}

BENCHMARK(BM_SearchInventoryTenCriteria)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchInventoryOneCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchInventoryThreeCriteria)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchingRecordsTenCriteria)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stackard::bench

BENCHMARK_MAIN();
