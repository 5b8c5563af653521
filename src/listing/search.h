#pragma once
// "Certain items": the search values, the scan, and the saved parameter screen.

#include "inventory/inventory_file.h"
#include "listing/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

struct SearchState {};

// Entered after "Certain items" is confirmed, over the main menu screen.
// Returns kBrowseListing on a match, else kMainMenu.
NextScreen EnterSearchParameters(Ui& ui, InventoryFile& file, Listing& listing, SearchState& state);

}  // namespace stackard
