#include "cards/modify_item.h"

#include <array>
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
  Message(ui, {{"Highlight the field you wish to modify and press ", Role::kPrompt},
               {" ENTER ", Role::kKeyCap},
               {"          ", Role::kBlank},
               {" Esc ", Role::kKeyCap},
               {" Return", Role::kHint}});
}

// The labels of the entry form as a menu of its fields.
constexpr std::array<MenuLine, kFieldCount> kLabelMenu = [] {
  std::array<MenuLine, kFieldCount> lines{};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const FormRow& r = kFormLayout[k];
    lines[k] = {r.row, 2, r.label, r.help_line};
  }
  return lines;
}();

}  // namespace

NextScreen ModifyItem(Ui& ui, InventoryFile& file, Listing& listing, int& modify_field) {
  ShowChoiceHint(ui);
  if (modify_field < 1 || modify_field > kFieldCount) modify_field = 1;
  const bool chosen = ChooseFromMenu(ui, kLabelMenu, modify_field);
  const FormRow& r = kFormLayout[static_cast<std::size_t>(modify_field - 1)];
  if (!chosen) {
    ClearMessageLine(ui);
    DrawMenuLine(ui, kLabelMenu[static_cast<std::size_t>(modify_field - 1)], false);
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
  // A file may hold any 16-bit quantity; one wider than the field is not
  // offered, so that the field never holds more than it shows, and stays
  // as stored unless a new one is typed.
  const bool kept_unshown = quantity && text.size() > static_cast<std::size_t>(r.width);
  if (kept_unshown) text.clear();
  ClearNoteLine(ui);
  NoteLine(ui, {{"Enter the modified data below--", Role::kPrompt}}, 2);
  for (;;) {
    EditField(ui, kMessageRow, 4, r.width, text);
    const std::string completed = CompleteEntryText(text, r.width, quantity);
    if (quantity && kept_unshown && text.find_first_not_of(' ') == std::string::npos) {
      card.SetQuantity(original.Quantity());
    } else if (quantity) {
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
