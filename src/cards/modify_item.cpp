#include "cards/modify_item.h"

#include <string>

#include "cards/add_item.h"
#include "form/entry_form.h"
#include "platform/fatal_error.h"
#include "store/quantity.h"
#include "tui/edit_field.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

void ShowChoiceHint(Ui& ui) {
  ClearMessageLine(ui);
  int col = 2;
  auto piece = [&](std::string_view text, int fg, int bg) {
    PrintAt(ui, 25, col, text, fg, bg);
    col += static_cast<int>(text.size());
  };
  piece("Highlight the field you wish to modify and press ", kLightRed, kBlack);
  piece(" ENTER ", kBlack, kLightGray);
  piece("          ", kBlack, kBlack);
  piece(" Esc ", kBlack, kLightGray);
  piece(" Return", kBrown, kBlack);
}

void DrawLabels(Ui& ui, int current) {
  for (int k = 1; k <= kFieldCount; ++k) {
    const FormRow& r = kFormLayout[static_cast<std::size_t>(k - 1)];
    bool on = k == current;
    PrintAt(ui, r.row, 2, r.label, on ? kBlack : kBrown, on ? kLightGray : kBlack);
    if (on) ui.help_topic_line = r.help_line;
  }
}

// Moves the highlight until Enter (true) or Esc (false).
bool ChooseRow(Ui& ui, int& field) {
  for (;;) {
    DrawLabels(ui, field);
    const RawKey key = GetKey(ui);
    if (MenuStep(key, field, kFieldCount)) continue;
    if (key == key::kEnter) return true;
    if (key == key::kEsc) return false;
  }
}

}  // namespace

NextScreen ModifyItem(Ui& ui, InventoryFile& file, Listing& listing, int& modify_field) {
  ShowChoiceHint(ui);
  if (modify_field < 1 || modify_field > kFieldCount) modify_field = 1;
  const bool chosen = ChooseRow(ui, modify_field);
  const FormRow& r = kFormLayout[static_cast<std::size_t>(modify_field - 1)];
  if (!chosen) {
    ClearMessageLine(ui);
    PrintAt(ui, r.row, 2, r.label, kBrown, kBlack);
    return NextScreen::kResumeBrowser;
  }

  ClearMessageLine(ui);
  ui.help_topic_line = r.help_line;
  // The card as the file holds it, so that only the chosen field can differ.
  const int n = listing.CurrentRecord();
  const CardRecord original = file.Load(n);
  CardRecord card = original;
  const bool quantity = r.field == Field::kQuantity;
  std::string text = quantity ? std::to_string(card.Quantity()) : std::string(card.Text(r.field));
  PrintAt(ui, 23, 2, std::string(78, ' '), kLightRed, kBlack);
  PrintAt(ui, 23, 2, "Enter the modified data below--", kLightRed, kBlack);
  for (;;) {
    EditField(ui, 25, 4, r.width, kBlack, kLightGray, text);
    const std::string completed = CompleteEntryText(text, r.width, quantity);
    if (quantity) {
      // A quantity that reads as none counts one card.
      std::int16_t q = QuantityValue(completed);
      card.SetQuantity(q == 0 ? std::int16_t{1} : q);
    } else {
      card.SetText(r.field, completed);
    }
    // Offered again as typed.
    if (!RefusedAsMarked(ui, card)) break;
  }
  try {
    file.Write(n, card);
  } catch (const FatalError&) {
    // Reported as not done, so not left half done: the old card goes back.
    try {
      file.Write(n, original);
    } catch (const FatalError&) {
    }
    throw;
  }
  listing.modified = true;
  return NextScreen::kRedrawBrowser;
}

}  // namespace stackard
