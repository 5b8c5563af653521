#pragma once
// The print function on its own: cards on file, a listing of them, a UI of
// test doubles and a capturing printer.

#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "print/print_job.h"
#include "store/listing.h"
#include "support/capture_printer.h"
#include "support/direct_ui.h"
#include "support/expected_paper.h"
#include "support/test_app.h"

namespace stackard::testing {

// `records` cards on file (ValuesOf(1..records)); a listing of `listed` of
// them, in reverse order.
struct PrintTest : DirectUi {
  explicit PrintTest(int records, int listed = -1) {
    if (listed < 0) listed = records;
    WriteCards(Cards(records, ValuesOf));
    listing.Reset(SortedTitle(Field::kTeam), listed);
    for (int p = 1; p <= listed; ++p)
      listing.record_no[static_cast<std::size_t>(p - 1)] = listed + 1 - p;
    listing.count = listed;
  }

  NextScreen Run() { return PrintChoose(ui, file, listing, *port, choice); }
  // The message line, where printing talks.
  std::string Row(int from, int to) const { return BareUi::Row(25, from, to); }
  int Fg(int col) const { return BareUi::Fg(25, col); }
  int Bg(int col) const { return BareUi::Bg(25, col); }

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
