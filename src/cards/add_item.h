#pragma once
// The entry form and the "Add an Item to Inventory" screen.

#include <array>
#include <string>
#include <string_view>

#include "store/inventory_file.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// The texts last confirmed for each form row, offered again next time;
// each is padded to its row's width once confirmed.
struct EntryDraft {
  std::array<std::string, kFieldCount> texts;
};

// A confirmed text as it is kept and stored: an empty Quantity becomes "1",
// an empty, one-blank or two-blank text "n/a"; all padded to `width`.
std::string CompleteEntryText(std::string_view text, int width, bool quantity_row);

// A card whose first six bytes (Issue Year and the start of Issue Company)
// read as the deletion mark would vanish at the next deletion of any card:
// refused on the message line (true) so that the field can be typed again.
bool RefusedAsMarked(Ui& ui, const CardRecord& card);

// Adds one card; always ends in the main menu. Esc (through the Esc event)
// abandons the form and writes nothing.
NextScreen AddItem(Ui& ui, InventoryFile& file, EntryDraft& draft);

}  // namespace stackard
