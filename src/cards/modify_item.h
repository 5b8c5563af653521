#pragma once
// F4 in the browser: change one field of the card on screen.

#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// `modify_field` is the highlighted row, kept for the run (0 before the first use).
// Returns kResumeBrowser when cancelled, kRedrawBrowser after a change.
NextScreen ModifyItem(Ui& ui, InventoryFile& file, Listing& listing, int& modify_field);

}  // namespace stackard
