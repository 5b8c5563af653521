#pragma once
// F8 in the browser: delete the card on screen and compact the file.

#include "store/compact.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// Returns kResumeBrowser (kept, or deleted with entries left), kMainMenu
// (the listing is empty) or kAddItem (the file is empty). When the file
// cannot be rewritten it throws FatalError; before the rewrite has replaced
// the file, the file is left exactly as it was, the card included.
NextScreen DeleteItem(Ui& ui, InventoryFile& file, Listing& listing);
NextScreen DeleteItem(Ui& ui, InventoryFile& file, Listing& listing, FileOps& ops);

}  // namespace stackard
