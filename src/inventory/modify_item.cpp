/*
 * Resumes the browser at once, changing neither card nor highlighted row.
 */
#include "inventory/modify_item.h"

namespace stackard {

NextScreen ModifyItem(Ui&, InventoryFile&, Listing&, int&) { return NextScreen::kResumeBrowser; }

}  // namespace stackard
