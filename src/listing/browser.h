#pragma once
// The listing browser: the cards of the Listing one by one on the entry form.

#include "store/inventory_file.h"
#include "store/listing.h"
#include "tui/next_screen.h"
#include "tui/ui.h"

namespace stackard {

// What F2, F4 and F8 do with the card on screen; bound by the application.
// Each returns where the browser goes on (or the screen to run instead).
class BrowserActions {
 public:
  virtual ~BrowserActions() = default;
  virtual NextScreen Print() = 0;
  virtual NextScreen Modify() = 0;
  virtual NextScreen Delete() = 0;
};

// Runs the browser from `entry` (kBrowseListing, kRedrawBrowser or
// kResumeBrowser) and returns the screen to run next.
NextScreen RunBrowser(Ui& ui, InventoryFile& file, Listing& listing, BrowserActions& actions,
                      NextScreen entry);

// Reads the card at the listing's position and writes the counter and its
// ten values; nothing else on screen changes.
void ShowEntry(Ui& ui, const InventoryFile& file, const Listing& listing);

}  // namespace stackard
