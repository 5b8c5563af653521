#include "listing/browser.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cards/entry_form.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct ValueCell {
  Field field;
  int row, col;
  DosColor colour;
};
constexpr ValueCell kValues[kFieldCount] = {
    {Field::kIssueYear, 4, 17, kGreen},   {Field::kIssueCompany, 5, 17, kMagenta},
    {Field::kTypeSet, 6, 17, kCyan},      {Field::kCardNumber, 7, 17, kLightMagenta},
    {Field::kQuantity, 8, 16, kMagenta},  {Field::kPlayerName, 10, 17, kLightCyan},
    {Field::kTeam, 11, 17, kMagenta},     {Field::kPosition, 12, 17, kGreen},
    {Field::kKeyPhrases, 16, 4, kYellow}, {Field::kComments, 21, 4, kLightRed},
};

// Sign, up to five digits and a blank: columns 16 to 22.
constexpr int kQuantityCells = 7;

void RedrawBrowser(Ui& ui, const Listing& listing) {
  DrawTitleBar(ui, listing.title, kGreen);
  DrawEntryForm(ui);
}

void DrawHintLines(Ui& ui, const Listing& listing) {
  ui.help_topic_line = 76;
  if (listing.modified) {
    PrintAt(ui, 23, 6, "Note:  ", kYellow, kBlack);
    PrintAt(ui, 23, 13, "This list has been modified and may not be in correct order now",
            kLightMagenta, kBlack);
  } else if (listing.from_search) {
    PrintAt(ui, 23, 6, "Note:  ", kYellow, kBlack);
    PrintAt(ui, 23, 13, "Press the ", kLightMagenta, kBlack);
    PrintAt(ui, 23, 23, " Ins ", kBlack, kLightGray);
    PrintAt(ui, 23, 28, " key to see the given parameters for this list", kLightMagenta, kBlack);
  }
  int col = 2;
  auto hint = [&](std::string_view key, std::string_view label) {
    PrintHint(ui, 25, col, key, label);
    col += static_cast<int>(key.size() + label.size());
  };
  hint(cp::kUpDownArrows, " Scroll  ");
  hint(" F1 ", " Help   ");
  hint(" F2 ", " Print    ");
  hint(" F4 ", " Modify   ");
  hint(" F8 ", " Delete   ");
  hint(" Esc ", " Return");
}

void ShowParameters(Ui& ui) {
  SaveScreen(ui, 2);
  RestoreScreen(ui, 1);
  WaitAnyKey(ui);
  RestoreScreen(ui, 2);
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

void ShowEntry(Ui& ui, InventoryFile& file, const Listing& listing) {
  file.Load(listing.CurrentRecord());
  // Four cells a number. A file holding more cards than the program allows
  // gets wider numbers, sized by the listing's room so that they keep one
  // width while deletions shrink it; the counter ends where it always does.
  std::size_t room = std::max(listing.record_no.size(), static_cast<std::size_t>(listing.count));
  int digits = static_cast<int>(std::to_string(room).size());
  int w = std::max(4, digits);
  char counter[32];
  int len = std::snprintf(counter, sizeof counter, "%*d of %*d", w, listing.pos, w, listing.count);
  PrintAt(ui, 1, 80 - len, counter, kLightMagenta, kBlack);
  const CardRecord& card = file.Buffer();
  for (const ValueCell& v : kValues) {
    if (v.field == Field::kQuantity) {
      std::string q = NumberForm(card.Quantity());
      q.resize(kQuantityCells, ' ');
      PrintAt(ui, v.row, v.col, q, v.colour, kBlack);
    } else {
      PrintAt(ui, v.row, v.col, card.Text(v.field), v.colour, kBlack);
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
      const int key = GetKey(ui);
      int& p = listing.pos;
      switch (key) {
        case ascii::kSpace:  // Space goes on past the last card to the first
          p = p + 1 > listing.count ? 1 : p + 1;
          break;
        case scan::kIns:
          if (listing.from_search) ShowParameters(ui);
          break;
        case scan::kF2:
          act(actions.Print());
          break;
        case scan::kF4:
          act(actions.Modify());
          break;
        case scan::kF8:
          act(actions.Delete());
          break;
        case ascii::kEsc:
          listing.from_search = false;
          return NextScreen::kMainMenu;
        default:
          ScrollStep(ui, key, p, listing.count, 10);
          break;
      }
    }
    // An action ended the browser (the listing or the file became empty).
    if (step == Step::kLeave) return after;
  }
}

}  // namespace stackard
