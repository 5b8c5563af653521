#pragma once
// One screen called directly: a Ui on test doubles and an inventory file in
// a directory of its own. Esc, when armed, abandons to the main menu as the
// application's handler does.

#include <string>
#include <vector>

#include "inventory/inventory_file.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "tui/ui.h"

namespace stackard::testing {

struct DirectUi {
  DirectUi() {
    ui.keyboard.BindEscape([this] {
      ui.keyboard.SetEscape(TrapState::kOff);
      ui.search_entry_active = false;
      throw AbandonToMainMenu{};
    });
    ui.keyboard.SetHelp(TrapState::kArmed);
  }

  // Writes the data file and opens it.
  void WriteCards(const std::vector<CardRecord>& cards, const std::string& name = "Stackard.Dat") {
    dir.Write(name, FileOf(cards));
    file.Open();
  }

  std::string Row(int row, int from = 1, int to = kCols) const {
    return ui.screen.RowText(row, from, to);
  }
  int Fg(int row, int col) const { return AttrFg(ui.screen.At(row, col).attr); }
  int Bg(int row, int col) const { return AttrBg(ui.screen.At(row, col).attr); }
  std::string DataFile() const { return dir.Read("Stackard.Dat"); }

  TempDir dir;
  ScriptedTerminal term;
  ToneLog tones;
  FixedClock clock;
  Ui ui{term, tones, clock};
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
