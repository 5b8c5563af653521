#include "print/print_job.h"

namespace stackard {

NextScreen PrintChoose(Ui&, InventoryFile&, const Listing&, PrinterPort&, int&) {
  return NextScreen::kResumeBrowser;
}

}  // namespace stackard
