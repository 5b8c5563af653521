/*
 * Resumes the browser at once, leaving file and listing untouched.
 */
#include "inventory/delete_item.h"

namespace stackard {

NextScreen DeleteItem(Ui&, InventoryFile&, Listing&) { return NextScreen::kResumeBrowser; }

}  // namespace stackard
