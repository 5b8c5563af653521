#include "listing/listing_choice.h"

namespace stackard {

NextScreen ListingChoice(Ui&, InventoryFile&, ListingState&) { return NextScreen::kMainMenu; }

}  // namespace stackard
