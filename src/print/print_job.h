#pragma once
// F2 in the browser: print the card on screen or the whole listing.

#include "inventory/inventory_file.h"
#include "listing/listing.h"
#include "platform/printer_port.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// `print_choice` is 1 ("All") or 2 ("Just"), 0 before the first use; kept
// for the run. Always returns kResumeBrowser.
NextScreen PrintChoose(Ui& ui, InventoryFile& file, const Listing& listing, PrinterPort& printer,
                       int& print_choice);

}  // namespace stackard
