#pragma once
// F8 in the browser: delete the card on screen and compact the file.

#include "inventory/inventory_file.h"
#include "listing/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// Returns kResumeBrowser (kept, or deleted with entries left), kMainMenu
// (the listing is empty) or kAddItem (the file is empty).
NextScreen DeleteItem(Ui& ui, InventoryFile& file, Listing& listing);

}  // namespace stackard
