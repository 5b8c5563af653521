/*
 * Turns a choice on the message line into a range of listing positions, lets the user back out at
 * a ready prompt, then loads and prints the range page by page. Text goes out through one
 * PrinterChannel per job, whose fault state sticks, so the helpers send without checking and the
 * page loop tests Ok() where it has to decide. A job closes with EndJob, and with AbortJob when
 * that or anything before it fails.
 */
#include "print/print_job.h"

#include <cstdio>
#include <string>

#include "print/printer_dialogs.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

constexpr char kShade = static_cast<char>(176);

// The two choices across the message line.
constexpr MenuLine kChoices[2] = {
    {kMessageRow, kPrintChoiceTable[0].column, kPrintChoiceTable[0].label},
    {kMessageRow, kPrintChoiceTable[1].column, kPrintChoiceTable[1].label},
};

// The label and a blank in one piece, so that they stay on one line.
void PrintField(PrinterChannel& printer, const CardRecord& card, Field f) {
  printer.Print(std::string(PrintLabelOf(f)) + " ");
  printer.Line(card.Text(f));
}

void PrintHeading(PrinterChannel& printer, const Listing& listing, int record_count, int choice) {
  // 79 characters, one short of the 80 at which the channel ends a line by itself; at 80, the line
  // end that Line adds would leave an empty line.
  const std::string rule(79, kShade);
  printer.Line(rule);
  if (choice == kPrintAll) {
    printer.Print(listing.title);
    printer.Print(":  ");
    printer.Print("--     ");
    printer.Print(NumberForm(listing.count));
    printer.Line("items listed");
  } else {
    printer.Print("Single Item Listing--   1 of");
    printer.Print(NumberForm(record_count));
    printer.Line("items currently on file");
  }
  printer.Line(rule);
  printer.LineEnd();
}

// The spooler may be slow to answer: F1 is served while it thinks, for as
// long as the job runs.
class ServeKeysWhileWaiting {
 public:
  ServeKeysWhileWaiting(Ui& ui, PrinterPort& port) : port_(port) {
    port_.SetWaitHook([&ui] { ui.keyboard.Poll(); });
  }
  // The hook holds a reference to the Ui, so it must be gone from the port once the job is left,
  // by whatever way.
  ~ServeKeysWhileWaiting() { port_.SetWaitHook({}); }
  ServeKeysWhileWaiting(const ServeKeysWhileWaiting&) = delete;
  ServeKeysWhileWaiting& operator=(const ServeKeysWhileWaiting&) = delete;

 private:
  PrinterPort& port_;
};

// Ends the job after a fault: the error tones, the message, a key.
void PrinterFault(Ui& ui, PrinterPort& port) {
  // Comes first, so that the job does not stay open while the message waits for a key.
  port.AbortJob();
  ErrorBuzz(ui);
  ReportPrinterProblem(ui);
}

}  // namespace

void PrintCard(PrinterChannel& printer, const CardRecord& card) {
  PrintField(printer, card, Field::kIssueYear);
  PrintField(printer, card, Field::kIssueCompany);
  PrintField(printer, card, Field::kTypeSet);
  PrintField(printer, card, Field::kCardNumber);
  // Not through PrintField: Quantity is stored as a 16-bit number, and Text would hand over its
  // two raw bytes.
  printer.Print(PrintLabelOf(Field::kQuantity));
  printer.Line(NumberForm(card.Quantity()));
  printer.LineEnd();
  PrintField(printer, card, Field::kPlayerName);
  PrintField(printer, card, Field::kTeam);
  PrintField(printer, card, Field::kPosition);
  printer.LineEnd();
  printer.Line(PrintLabelOf(Field::kKeyPhrases));
  // 3 + 74 + 2 = 79 columns, so the text and its stars stay on one line.
  printer.Print("** ");
  printer.Print(card.Text(Field::kKeyPhrases));
  printer.Line("**");
  printer.LineEnd();
  printer.Line(PrintLabelOf(Field::kComments));
  printer.Print("** ");
  printer.Print(card.Text(Field::kComments));
  printer.Line("**");
  printer.Line(std::string(79, '*'));
  printer.LineEnd();
}

// Positions 1 to 4 give cards 1 to 3 on page one, then card 4 and the end line on page two. An
// empty range still prints one page of headings with the end line.
void PrintJob(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& port, int choice,
              int first, int last) {
  ServeKeysWhileWaiting serve_keys(ui, port);
  PrinterChannel printer(ui, port);
  int page = 1;
  int pos = first;
  bool done = false;
  while (!done) {
    // The probe of every page: the printer's state, then one line end.
    if (!port.Ready()) break;
    printer.LineEnd();
    if (!printer.Ok()) break;
    ShowPrintingMessage(ui);
    PrintPageHeader(ui, printer, page);
    PrintHeading(printer, listing, file.RecordCount(), choice);
    int items_on_page = 0;
    for (; pos <= last && printer.Ok(); ++pos) {
      ++items_on_page;
      PrintCard(printer, file.Load(listing.RecordNo(pos)));
      // With pos == last no new page is begun, so three cards do not leave an empty second page.
      // The break skips the loop's own step, hence the ++pos here.
      if (items_on_page == kCardsPerPage && pos < last) {
        ++pos;
        ++page;
        printer.FormFeed();
        break;
      }
    }
    if (pos > last) {
      printer.Print("End of Listing--  ");
      printer.FormFeed();
      // A fault in the last card also carries pos past last, so only Ok() tells that everything
      // went out.
      done = printer.Ok();
    }
    if (!printer.Ok()) break;
  }
  if (!done || !port.EndJob()) PrinterFault(ui, port);
}

void PrintConfirm(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer,
                  int choice, int first, int last) {
  PromptPrinterReady(ui);
  for (;;) {
    const RawKey key = GetKey(ui);
    if (key == key::kEsc) return;
    if (key == key::kEnter) break;
  }
  PrintJob(ui, file, listing, printer, choice, first, last);
}

NextScreen PrintChoose(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer,
                       int& print_choice) {
  ui.keyboard.SetHelp(TrapState::kArmed);
  char count[16];
  // Four places keep the text after the number in its column for counts up to 9999; the blanks in
  // the message leave room for the menu's labels.
  std::snprintf(count, sizeof count, "%4d", listing.count);
  Message(ui, {{"Print     ", Role::kLabel},
               {count, Role::kValue},
               {" items, or      the above item?                 ", Role::kLabel}});
  if (print_choice != kPrintAll && print_choice != kPrintJust) print_choice = kPrintAll;
  if (ChooseFromMenu(ui, kChoices, print_choice, {.sideways = true})) {
    // With 40 items and the browser at 12, "All" prints 1 to 40 and "Just" prints 12 to 12.
    bool all = print_choice == kPrintAll;
    PrintConfirm(ui, file, listing, printer, print_choice, all ? 1 : listing.pos,
                 all ? listing.count : listing.pos);
  }
  return NextScreen::kResumeBrowser;
}

}  // namespace stackard
