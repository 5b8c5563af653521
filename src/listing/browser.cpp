#include "listing/browser.h"

namespace stackard {

NextScreen RunBrowser(Ui&, InventoryFile&, Listing&, BrowserActions&, NextScreen) {
  return NextScreen::kMainMenu;
}

}  // namespace stackard
