// Deleting one card of a full inventory: the whole file rewritten through
// the scratch file, synced and renamed over the inventory file.

#include <benchmark/benchmark.h>

#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/temp_dir.h"

namespace stackard::bench {
namespace {

void BM_CompactAfterOneDeletion(benchmark::State& state) {
  testing::TempDir dir("bench");
  const std::string full = testing::VariedFile();
  InventoryFile file(dir.path());
  for (auto _ : state) {
    state.PauseTiming();
    dir.Write("Stackard.Dat", full);
    file.Open();
    CardRecord card = file.Load(5000);
    MarkDeleted(card);
    file.Write(5000, card);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CompactInventory(file));
  }
  state.counters["records_after"] = file.RecordCount();
}

BENCHMARK(BM_CompactAfterOneDeletion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stackard::bench

BENCHMARK_MAIN();
