#pragma once
// "See current inventory": the All items / Certain items menu, the sort
// field menu and the sorted listing.

#include <array>
#include <string>

#include "listing/search.h"
#include "store/card_record.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// What the listing screens keep for the run.
struct ListingState {
  Listing current;      // the listing being browsed
  int choice_line = 1;  // remembered for the run
  SearchState search;
};

// The lines of the "Sort by:" menu; the text is also the field's name in
// the listing's title.
struct SortField {
  const char* text;
  Field field;
};
// The fields of the table that have a sort text, in record order.
inline constexpr std::array<SortField, SortFieldCount()> kSortFields = [] {
  std::array<SortField, SortFieldCount()> lines{};
  std::size_t n = 0;
  for (const CardField& f : kCardFields) {
    if (f.sort_text != nullptr) lines.at(n++) = {f.sort_text, f.field};
  }
  return lines;
}();

// Draws over the main menu; returns kBrowseListing with a fresh Listing, or
// kMainMenu.
NextScreen ListingChoice(Ui& ui, InventoryFile& file, ListingState& state);

// The "Sort by:" menu; the chosen line from 1, or 0 when left with Esc.
int SortFieldMenu(Ui& ui);

// The title of the listing sorted by `field`, one with a sort text.
std::string SortedTitle(Field field);

// Every card of the file in record order, keyed by `field` as stored.
void BuildSortedListing(InventoryFile& file, Listing& listing, Field field);

// Sorts entries 1..count ascending by key, comparing unsigned bytes, with
// Shell's sort on halving gaps: cards with equal keys end in the order that
// sort leaves them, which users see and which must not change.
void SortListing(Listing& listing);

}  // namespace stackard
