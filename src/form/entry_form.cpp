/*
 * Paints labels and boxes at rows derived from kFormLayout.
 */
#include "form/entry_form.h"

#include "tui/primitives.h"

namespace stackard {

void DrawEntryForm(Ui& ui) {
  UseColours(ui, Role::kLabel);
  for (const FormRow& r : kFormLayout) ui.screen.Print(r.row, 2, r.label);
  for (const FormRow& r : kFormLayout) {
    // A label on row 14 gets box rows 15 to 17, around text row 16.
    if (r.boxed) DrawBox(ui, BoxTopOf(r), 2, BoxTopOf(r) + 2, 79, Role::kFormFrame);
  }
}

}  // namespace stackard
