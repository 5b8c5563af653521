// The collection's web page on a full inventory: its size against twice the
// CSV export's, and the times in each browser engine to open it, sort it and
// filter it, each against its bound.

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sections.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::bench {

// Exports generated inventories as CSV and as HTML with the real export command, then reports the
// page's size and its speed in three browser engines. Each row is a BoundRow, so the peer column
// holds a fixed limit instead of a rival's measurement. The page written for the first size row is
// the one every engine opens, so its directory must last until the end of the function. A failed
// export or timing run throws, which ends the whole benchmark.
void PageRows(const Options& options, const AddRow& add) {
  if (!options.Wants("page")) return;
  const int count = options.quick ? 300 : kMaxRecords;
  testing::TempDir dir{"bench-page"};
  dir.Write("Stackard.Dat", testing::VariedFile(count));
  const testing::CommandResult csv = testing::RunCommand({STACKARD_EXPORT, dir.path().string()});
  const testing::CommandResult page =
      testing::RunCommand({STACKARD_EXPORT, "--format", "html", dir.path().string()});
  if (csv.status != 0 || page.status != 0) throw std::runtime_error("stackard-export failed");
  dir.Write("cards.html", page.out);
  const std::string n = std::to_string(count);
  // The bound is twice the CSV size and the goal is 1.0: with a 400 KiB CSV the bound is 800 KiB,
  // and a 600 KiB page scores 0.75 and meets it.
  add(BoundRow("page: size of " + n + " cards", static_cast<double>(page.out.size()) / 1024,
               2.0 * static_cast<double>(csv.out.size()) / 1024, "twice the CSV export", "KiB",
               1.0));

  // Short texts and blank fields: the markup weighs most against the CSV.
  {
    testing::TempDir sparse{"bench-page-sparse"};
    // The remainders limit the data to 500 player names and 30 teams, while the card number
    // follows i itself.
    sparse.Write("Stackard.Dat", testing::FileOf(testing::Cards(count, [](int i) {
                   return testing::CardValues{.type_set = "",
                                              .number = std::to_string(i),
                                              .player = "Player " + std::to_string(i % 500),
                                              .team = "Team " + std::to_string(i % 30),
                                              .position = ""};
                 })));
    const testing::CommandResult sparse_csv =
        testing::RunCommand({STACKARD_EXPORT, sparse.path().string()});
    const testing::CommandResult sparse_page =
        testing::RunCommand({STACKARD_EXPORT, "--format", "html", sparse.path().string()});
    if (sparse_csv.status != 0 || sparse_page.status != 0) {
      throw std::runtime_error("stackard-export failed");
    }
    add(BoundRow("page: size of " + n + " sparse cards",
                 static_cast<double>(sparse_page.out.size()) / 1024,
                 2.0 * static_cast<double>(sparse_csv.out.size()) / 1024, "twice the CSV export",
                 "KiB", 1.0));
  }

  // Each engine the browser test drives, where the machine has it.
  const int rounds = options.quick ? 0 : 5;
  for (const char* engine : {"chromium", "webkit", "firefox"}) {
    const testing::CommandResult times = testing::RunCommand(
        {"/usr/bin/python3", std::string(STACKARD_SOURCE_DIR) + "/bench/table/page_times.py",
         (dir / "cards.html").string(), std::to_string(rounds), engine});
    // Status 77 is the customary "skipped" result of test harnesses. It is tested before the
    // output is checked, so an engine that reports it adds no rows and does not stop the run.
    if (times.status == 77) continue;
    // Filled from pairs of a name and a number, so "open 420.5" becomes ms["open"] = 420.5.
    // Reading stops at the first pair that does not parse.
    std::map<std::string, double> ms;
    std::istringstream lines(times.out);
    std::string name;
    double value = 0;
    while (lines >> name >> value) ms[name] = value;
    // The rows below look up seven names. Indexing a map with an absent name yields 0, which would
    // pass as a perfect time, so a short result is refused here. A name added to or dropped from
    // the script's output needs this count changed too.
    if (times.status != 0 || ms.size() != 7) {
      throw std::runtime_error(std::string("the page's times in ") + engine + ": " + times.err);
    }
    // The text before the first colon must stay "page", since the row filter in main.cpp takes it
    // as the kind.
    const std::string in = std::string("page: ") + engine + ": ";
    add(BoundRow(in + "open " + n + " cards, first rows", ms["open"], 1000, "one second", "ms",
                 1.0));
    // The whole table is in the document by then; shown for information.
    add(BoundRow(in + "open " + n + " cards, script ready", ms["open_ready"], 1000, "one second",
                 "ms", std::nullopt));
    // With a bound of 100 ms, a sort of 80 ms gives the ratio 0.8 and meets the goal, while 120 ms
    // gives 1.2 and misses it.
    add(BoundRow(in + "sort by Team, next frame", ms["sort"], 100, "100 ms", "ms", 1.0));
    add(BoundRow(in + "sort by Team, whole table right", ms["sort_whole"], 100, "100 ms", "ms",
                 1.0));
    add(BoundRow(in + "filter by Team, next frame", ms["filter"], 100, "100 ms", "ms", 1.0));
    add(BoundRow(in + "filter by Team, whole table right", ms["filter_whole"], 100, "100 ms", "ms",
                 1.0));
    add(BoundRow(in + "sort, then End: rows in view", ms["end"], 100, "100 ms", "ms", 1.0));
  }
}

}  // namespace stackard::bench
