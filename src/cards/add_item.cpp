#include "cards/add_item.h"

#include "form/entry_form.h"
#include "store/compact.h"
#include "store/quantity.h"
#include "tui/edit_field.h"
#include "tui/primitives.h"

namespace stackard {

std::string CompleteEntryText(std::string_view text, int width, bool quantity_row) {
  std::string_view kept = text;
  if (text.empty() && quantity_row) {
    kept = "1";
  } else if (text.empty() || text == " " || text == "  ") {
    kept = "n/a";
  }
  std::string r(kept);
  // Pads only: a text longer than the width is kept whole.
  if (static_cast<int>(r.size()) < width) r.resize(static_cast<std::size_t>(width), ' ');
  return r;
}

bool RefusedAsMarked(Ui& ui, const CardRecord& card) {
  if (!IsMarked(card)) return false;
  static constexpr std::string_view kText =
      "Year and Company together may not begin \"Delete\"--   ";
  ErrorBuzz(ui);
  ClearMessageLine(ui);
  MessageWaitAnyKey(ui, kText);
  ClearMessageLine(ui);
  return true;
}

NextScreen AddItem(Ui& ui, InventoryFile& file, EntryDraft& draft) {
  DrawTitleBar(ui, "Add an Item to Inventory", Role::kEntryFrame);
  DrawEntryForm(ui);
  NoteHint(ui, 2, " F1 ", " Help      ");
  NoteHint(ui, 17, " Esc ", " Abort entry");

  // From here on Esc abandons the form through the Esc event; nothing is
  // written before the tenth field is done.
  ui.keyboard.SetEscape(TrapState::kArmed);

  std::int16_t add_quantity = 0;
  // A row pasted from a spreadsheet: its cells go into the fields in turn.
  PasteCarry paste;
  for (int k = 0; k < kFieldCount; ++k) {
    const FormRow& row = kFormLayout[static_cast<std::size_t>(k)];
    ui.help_topic_line = row.help_line;
    std::string text = draft.texts[static_cast<std::size_t>(k)];
    FormPlace place = PlaceOf(row);
    bool quantity_row = row.field == Field::kQuantity;
    for (;;) {
      ClearMessageLine(ui);
      Message(ui, {{row.prompt, Role::kPrompt}});
      EditField(ui, place.row, place.col, row.width, text, &paste);
      if (row.field != Field::kIssueCompany) break;
      // The company completes the first six bytes: typed again, as typed.
      CardRecord start;
      start.SetText(Field::kIssueYear, draft.texts[0]);
      start.SetText(Field::kIssueCompany, CompleteEntryText(text, row.width, false));
      if (!RefusedAsMarked(ui, start)) break;
      // The refusal ends the paste: its cells were for the fields after.
      paste = {};
    }
    text = CompleteEntryText(text, row.width, quantity_row);
    PrintAt(ui, place.row, place.col, text, Role::kValue);
    draft.texts[static_cast<std::size_t>(k)] = text;
    if (quantity_row) add_quantity = QuantityValue(text);
  }
  DropPasteRest(ui, paste);

  ui.keyboard.SetEscape(TrapState::kOff);

  int n = file.RecordCount() + 1;
  CardRecord card;
  for (int k = 0; k < kFieldCount; ++k) {
    const FormRow& row = kFormLayout[static_cast<std::size_t>(k)];
    if (row.field == Field::kQuantity) {
      card.SetQuantity(add_quantity);
    } else {
      card.SetText(row.field, draft.texts[static_cast<std::size_t>(k)]);
    }
  }
  file.Write(n, card);
  file.SetRecordCount(n);
  return NextScreen::kMainMenu;
}

}  // namespace stackard
