#pragma once
// The entry form: ten labelled rows and two boxes on which a card is typed,
// shown and changed.

#include <array>

#include "store/card_record.h"
#include "tui/ui.h"

namespace stackard {

struct FormRow {
  int row;        // screen row of the label
  int width;      // most characters the user can type
  int help_line;  // help_topic_line while the row is current
  const char* label;
  const char* prompt;
  Field field;
  bool boxed;  // typed in a box of its own, below the label
};

// The rows in record order, from the field table.
inline constexpr std::array<FormRow, kFieldCount> kFormLayout = [] {
  std::array<FormRow, kFieldCount> rows{};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const CardField& f = kCardFields[k];
    rows[k] = {f.form_row, f.form_width, f.help_line, f.label, f.prompt, f.field, f.boxed};
  }
  return rows;
}();

// Where a row's text stands: column 17 of its row, or for a boxed row
// inside its box, which spans the three rows below the label.
struct FormPlace {
  int row, col;
};
constexpr FormPlace PlaceOf(const FormRow& r) {
  return r.boxed ? FormPlace{r.row + 2, 4} : FormPlace{r.row, 17};
}
constexpr int BoxTopOf(const FormRow& r) {
  return r.row + 1;
}

// Draws the ten labels and the two boxes, not the texts.
void DrawEntryForm(Ui& ui);

}  // namespace stackard
