/*
 * Paints labels from kFormLayout, with the box positions fixed here.
 */
#include "cards/entry_form.h"

#include "tui/primitives.h"

namespace stackard {

void DrawEntryForm(Ui& ui) {
  ui.screen.SetForeground(kBrown);
  for (const FormRow& r : kFormLayout) ui.screen.Print(r.row, 2, r.label);
  // Encloses text row 16, which PlaceOf derives as 14 + 2.
  DrawBox(ui, 15, 2, 17, 79, kCyan, kBlack);
  DrawBox(ui, 20, 2, 22, 79, kCyan, kBlack);
}

}  // namespace stackard
