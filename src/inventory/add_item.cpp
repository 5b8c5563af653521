/*
 * Returns the main menu at once, leaving file and draft untouched.
 */
#include "inventory/add_item.h"

namespace stackard {

NextScreen AddItem(Ui&, InventoryFile&, EntryDraft&) { return NextScreen::kMainMenu; }

}  // namespace stackard
