#pragma once
// The print function on its own: cards on file, a listing of them, a UI of
// test doubles and a capturing printer.

#include <string>
#include <vector>

#include "inventory/inventory_file.h"
#include "listing/listing.h"
#include "print/print_job.h"
#include "support/capture_printer.h"
#include "support/expected_paper.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tui/ui.h"

namespace stackard::testing {

// `records` cards on file (ValuesOf(1..records)); a listing of `listed` of
// them, in reverse order.
struct PrintTest {
  explicit PrintTest(int records, int listed = -1) {
    if (listed < 0) listed = records;
    std::vector<CardRecord> cards;
    for (int i = 1; i <= records; ++i) cards.push_back(MakeCard(ValuesOf(i)));
    dir.Write("Stackard.Dat", FileOf(cards));
    file.Open();
    listing.Reset("All items, sorted by Team", listed);
    for (int p = 1; p <= listed; ++p)
      listing.record_no[static_cast<std::size_t>(p - 1)] = listed + 1 - p;
    listing.count = listed;
    ui.keyboard.SetHelp(TrapState::kArmed);
  }

  NextScreen Run() { return PrintChoose(ui, file, listing, *port, choice); }
  std::string Row(int from, int to) const { return ui.screen.RowText(25, from, to); }
  int Fg(int col) const { return AttrFg(ui.screen.At(25, col).attr); }
  int Bg(int col) const { return AttrBg(ui.screen.At(25, col).attr); }

  TempDir dir;
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui{term, tones, clock};
  InventoryFile file{dir.path()};
  CapturePrinter printer;
  PrinterPort* port = &printer;  // the printer the job goes to
  Listing listing;
  int choice = 0;
};

// Cards of a listing in reverse file order, as PrintTest lays it out.
inline std::vector<int> Reverse(int n) {
  std::vector<int> v;
  for (int i = n; i >= 1; --i) v.push_back(i);
  return v;
}

}  // namespace stackard::testing
