#include "listing/browser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "form/entry_form.h"
#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct ValueCell {
  Field field;
  int row, col;
  DosColor colour;
};
// Where the entry form takes the values, the quantity one column further
// left for its sign.
constexpr std::array<ValueCell, kFieldCount> kValues = [] {
  std::array<ValueCell, kFieldCount> cells{};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const CardField& f = kCardFields[k];
    const FormPlace at = PlaceOf(kFormLayout[k]);
    const bool quantity = f.field == Field::kQuantity;
    cells[k] = {f.field, at.row, quantity ? at.col - 1 : at.col, f.value_colour};
  }
  return cells;
}();

// Sign, up to five digits and a blank: columns 16 to 22.
constexpr int kQuantityCells = 7;

enum class Command { kScroll, kHelp, kNextOrFirst, kParameters, kPrint, kModify, kDelete, kLeave };

// The browser's keys: what each does and, for those on the hint line, in
// its order, the key's name and label there.
struct BrowserKey {
  RawKey key;  // as GetKey gives it
  Command command;
  std::string_view name, label;
};
constexpr BrowserKey kBrowserKeys[] = {
    {key::kUp, Command::kScroll, cp::kUpDownArrows, " Scroll  "},  // and the other scroll keys
    {key::kF1, Command::kHelp, " F1 ", " Help   "},                // served by the F1 event
    {key::kF2, Command::kPrint, " F2 ", " Print    "},
    {key::kF4, Command::kModify, " F4 ", " Modify   "},
    {key::kF8, Command::kDelete, " F8 ", " Delete   "},
    {key::kEsc, Command::kLeave, " Esc ", " Return"},
    {key::kSpace, Command::kNextOrFirst, {}, {}},
    {key::kIns, Command::kParameters, {}, {}},  // named by the note of a search listing
};

// Any key not in the table is left to the scrolling walk.
Command CommandOf(RawKey key) {
  for (const BrowserKey& k : kBrowserKeys) {
    if (k.key == key) return k.command;
  }
  return Command::kScroll;
}

void RedrawBrowser(Ui& ui, const Listing& listing) {
  DrawTitleBar(ui, listing.title, Role::kFrame);
  DrawEntryForm(ui);
}

void DrawHintLines(Ui& ui, const Listing& listing) {
  ui.help_topic_line = HelpLineOf(HelpTopic::kBrowser);
  if (listing.modified) {
    Note(ui, {{"This list has been modified and may not be in correct order now", Role::kNote}});
  } else if (listing.from_search) {
    Note(ui, {{"Press the ", Role::kNote},
              {" Ins ", Role::kKeyCap},
              {" key to see the given parameters for this list", Role::kNote}});
  }
  int col = kMessageCol;
  for (const BrowserKey& k : kBrowserKeys) {
    if (k.name.empty()) continue;
    MessageHint(ui, col, k.name, k.label);
    col += static_cast<int>(k.name.size() + k.label.size());
  }
}

void ShowParameters(Ui& ui) {
  SaveScreen(ui, ScreenSlot::kUnderValues);
  RestoreScreen(ui, ScreenSlot::kSearchValues);
  WaitAnyKey(ui);
  RestoreScreen(ui, ScreenSlot::kUnderValues);
}

enum class Step { kStay, kRedraw, kResume, kLeave };

// Where the browser goes on after an action returned `next`.
Step AfterAction(NextScreen next) {
  switch (next) {
    case NextScreen::kResumeBrowser:
      return Step::kResume;
    case NextScreen::kRedrawBrowser:
      return Step::kRedraw;
    default:
      return Step::kLeave;
  }
}

}  // namespace

void ShowEntry(Ui& ui, const InventoryFile& file, const Listing& listing) {
  const CardRecord card = file.Load(listing.CurrentRecord());
  // Four cells a number. A file holding more cards than the program allows
  // gets wider numbers, sized by the listing's room so that they keep one
  // width while deletions shrink it; the counter ends where it always does.
  std::size_t room = std::max(listing.record_no.size(), static_cast<std::size_t>(listing.count));
  int digits = static_cast<int>(std::to_string(room).size());
  int w = std::max(4, digits);
  char counter[32];
  int len = std::snprintf(counter, sizeof counter, "%*d of %*d", w, listing.pos, w, listing.count);
  PrintAt(ui, 1, 80 - len, counter, Role::kValue);
  for (const ValueCell& v : kValues) {
    if (v.field == Field::kQuantity) {
      std::string q = NumberForm(card.Quantity());
      q.resize(kQuantityCells, ' ');
      PrintAt(ui, v.row, v.col, q, OwnColour(v.colour));
    } else {
      PrintAt(ui, v.row, v.col, card.Text(v.field), OwnColour(v.colour));
    }
  }
}

NextScreen RunBrowser(Ui& ui, InventoryFile& file, Listing& listing, BrowserActions& actions,
                      NextScreen entry) {
  // An empty listing has no card to show (the screens that start the
  // browser never pass one).
  if (listing.count < 1) return NextScreen::kMainMenu;
  if (entry == NextScreen::kBrowseListing) {
    listing.pos = 1;
    listing.modified = false;
  }
  Step step = entry == NextScreen::kResumeBrowser ? Step::kResume : Step::kRedraw;
  NextScreen after = NextScreen::kMainMenu;  // what the last action returned
  auto act = [&](NextScreen next) {
    after = next;
    step = AfterAction(next);
  };
  for (;;) {
    if (step == Step::kRedraw) RedrawBrowser(ui, listing);
    DrawHintLines(ui, listing);
    step = Step::kStay;
    while (step == Step::kStay) {
      // F1 waits while the card is loaded and drawn, and is served as soon
      // as the card is on screen.
      ui.keyboard.SetHelp(TrapState::kHeld);
      ui.keyboard.Poll();
      ShowEntry(ui, file, listing);
      ui.keyboard.SetHelp(TrapState::kArmed);
      const RawKey key = GetKey(ui);
      int& p = listing.pos;
      switch (CommandOf(key)) {
        case Command::kNextOrFirst:  // Space goes on past the last card to the first
          p = p + 1 > listing.count ? 1 : p + 1;
          break;
        case Command::kParameters:
          if (listing.from_search) ShowParameters(ui);
          break;
        case Command::kPrint:
          act(actions.Print());
          break;
        case Command::kModify:
          act(actions.Modify());
          break;
        case Command::kDelete:
          act(actions.Delete());
          break;
        case Command::kLeave:
          listing.from_search = false;
          return NextScreen::kMainMenu;
        case Command::kHelp:
        case Command::kScroll:
          ScrollStep(ui, key, p, listing.count, 10);
          break;
      }
    }
    // An action ended the browser (the listing or the file became empty).
    if (step == Step::kLeave) return after;
  }
}

}  // namespace stackard
