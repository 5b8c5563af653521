#pragma once
// F2 in the browser: print the card on screen or the whole listing.

#include "platform/printer_port.h"
#include "print/printer_channel.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// The two choices offered on the message line.
enum PrintChoice : int { kPrintAll = 1, kPrintJust = 2 };

struct PrintChoiceLabel {
  int column;
  const char* label;
};
inline constexpr PrintChoiceLabel kPrintChoiceTable[2] = {{8, "All"}, {27, "Just"}};

inline constexpr int kCardsPerPage = 3;

// Asks "All" or "Just", then for the printer to be ready, then prints.
// `print_choice` is kPrintAll or kPrintJust, 0 before the first use; kept
// for the run. Always returns kResumeBrowser: the listing, its position and
// the file are unchanged.
NextScreen PrintChoose(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer,
                       int& print_choice);

// The ready prompt; Enter prints positions first..last (from 1), Esc cancels.
void PrintConfirm(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer,
                  int choice, int first, int last);

// Prints positions first..last of the listing, three cards to a page. A
// printer fault ends the job with the printer-problem message.
void PrintJob(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer, int choice,
              int first, int last);

// The 17 lines of the card in `card`.
void PrintCard(PrinterChannel& printer, const CardRecord& card);

}  // namespace stackard
