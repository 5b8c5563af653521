#pragma once
// One screen called directly: a Ui on test doubles and an inventory file in
// a directory of its own. Esc, when armed, abandons to the main menu through
// the application's own handler.

#include <string>
#include <vector>

#include "store/inventory_file.h"
#include "store/listing.h"
#include "support/bare_ui.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tui/primitives.h"
#include "tui/ui.h"

namespace stackard::testing {

struct DirectUi : BareUi {
  DirectUi() {
    ui.keyboard.BindEscape([this] { AbandonEntry(ui); });
    ui.keyboard.SetHelp(TrapState::kArmed);
  }

  // Writes the data file and opens it.
  void WriteCards(const std::vector<CardRecord>& cards, const std::string& name = "Stackard.Dat") {
    dir.Write(name, FileOf(cards));
    file.Open();
  }

  std::string DataFile() const { return dir.Read("Stackard.Dat"); }

  TempDir dir;
  InventoryFile file{dir.path()};
};

// A listing naming these records, in this order, at position `pos`.
inline Listing ListingOf(const std::vector<int>& records, int pos = 1) {
  Listing l;
  l.Reset("Listing", static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) l.record_no[i] = records[i];
  l.count = static_cast<int>(records.size());
  l.pos = pos;
  return l;
}

// A card told apart by its player's name.
inline CardRecord Named(const std::string& player) {
  CardValues v;
  v.player = player;
  return MakeCard(v);
}

}  // namespace stackard::testing
