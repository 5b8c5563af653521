#pragma once
// "Certain items": the search values, the scan, and the saved parameter screen.

#include "listing/match.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

struct SearchState {
  SearchParameters parameters;  // of the last search that found cards
};

// Entered after "Certain items" is confirmed, over the main menu screen.
// Returns kBrowseListing on a match, with the parameter screen in slot 1,
// else kMainMenu. Esc during the entry or the scan abandons the search
// through the Esc event.
NextScreen EnterSearchParameters(Ui& ui, InventoryFile& file, Listing& listing, SearchState& state);

// Scans every record with its progress on screen and fills `listing` with
// the matching record numbers in file order; returns how many matched.
// Switches the Esc event off when done.
int SearchInventory(Ui& ui, const InventoryFile& file, const SearchParameters& params,
                    Listing& listing);

}  // namespace stackard
