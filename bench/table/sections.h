#pragma once
// The parts of the benchmark table.

#include <algorithm>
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
  std::string import_binary;      // stackard-import
  int worst_sort_size = 8192;     // found by the library rows, used end to end
  std::vector<std::string> only;  // kinds to run (sort, search, ...); empty: all

  bool Wants(const std::string& kind) const {
    return only.empty() || std::find(only.begin(), only.end(), kind) != only.end();
  }
  template <typename... K>
  bool WantsAny(const K&... kinds) const {
    return (Wants(kinds) || ...);
  }
};

using AddRow = std::function<void(Row)>;

// In the process: sort, search and compaction against SQLite, std::stable_sort
// and a synced copy; the sort's worst size; the scaling run.
void LibraryRows(Options& options, const AddRow& add);

// The real binary in a pseudo-terminal: start-up, keystrokes, sort, search,
// delete, bytes written, peak memory.
void EndToEndRows(const Options& options, const AddRow& add);

// The collection's web page: its size, and opening, sorting and filtering it
// in headless chromium.
void PageRows(const Options& options, const AddRow& add);
// The companion import, the real command, against sqlite3's .import of the
// same CSV file: time, and peak memory on a file far past the limit.
void CompanionRows(const Options& options, const AddRow& add);

}  // namespace stackard::bench
