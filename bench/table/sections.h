#pragma once
// The parts of the benchmark table.

#include <functional>
#include <string>
#include <vector>

#include "measure.h"

namespace stackard::bench {

struct Options {
  bool quick = false;  // a short run that only proves the benchmarks still work
  int rounds = 15;     // pairs per in-process row
  int e2e_rounds = 7;  // pairs per end-to-end row
  std::string stackard_binary;
  std::string minimal_binary;
  int worst_sort_size = 8192;  // found by the library rows, used end to end
};

using AddRow = std::function<void(Row)>;

// In the process: sort, search and compaction against SQLite, std::stable_sort
// and a synced copy; the sort's worst size; the scaling run.
void LibraryRows(Options& options, const AddRow& add);

// The real binary in a pseudo-terminal: start-up, keystrokes, sort, search,
// delete, bytes written, peak memory.
void EndToEndRows(const Options& options, const AddRow& add);

}  // namespace stackard::bench
