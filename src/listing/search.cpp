#include "listing/search.h"

namespace stackard {

NextScreen EnterSearchParameters(Ui&, InventoryFile&, Listing&, SearchState&) {
  return NextScreen::kMainMenu;
}

}  // namespace stackard
