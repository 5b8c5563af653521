#pragma once
// "See current inventory": the All items / Certain items menu, the sort
// field menu and the sorted listing.

#include "inventory/inventory_file.h"
#include "listing/listing.h"
#include "listing/search.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

struct ListingState {
  Listing listing;
  int choice_line = 1;  // remembered for the run
  SearchState search;
};

// Draws over the main menu; returns kBrowseListing with a fresh Listing, or
// kMainMenu.
NextScreen ListingChoice(Ui& ui, InventoryFile& file, ListingState& state);

}  // namespace stackard
