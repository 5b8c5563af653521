#pragma once
// The entry form and the "Add an Item to Inventory" screen.

#include <array>
#include <string>

#include "inventory/inventory_file.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// The texts last confirmed for each form row, offered again next time.
struct EntryDraft {
  std::array<std::string, kFieldCount> texts;
};

// Adds one card; always ends in the main menu.
NextScreen AddItem(Ui& ui, InventoryFile& file, EntryDraft& draft);

}  // namespace stackard
