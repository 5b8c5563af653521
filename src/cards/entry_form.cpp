#include "cards/entry_form.h"

#include "tui/primitives.h"

namespace stackard {

void DrawEntryForm(Ui& ui) {
  ui.screen.SetForeground(6);
  for (const FormRow& r : kFormLayout) ui.screen.Print(r.row, 2, r.label);
  DrawBox(ui, 15, 2, 17, 79, 3, 0);
  DrawBox(ui, 20, 2, 22, 79, 3, 0);
}

}  // namespace stackard
