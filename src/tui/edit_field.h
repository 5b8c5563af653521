#pragma once
// The single-line field editor through which all text is typed.

#include <string>

#include "tui/ui.h"

namespace stackard {

// What a paste leaves after the tab or line end that ended a field: a
// spreadsheet row's next cells, for the next fields of a form.
struct PasteCarry {
  std::string rest;      // nothing left when empty
  bool clicked = false;  // the paste's one click for what it dropped has sounded
};

// Edits `text` in a highlighted bar of `width` cells at (row, col) and
// returns when Enter is pressed. The text comes back exactly as edited.
// A paste is typed at the cursor, up to the field's width; a tab or a line
// end in it ends the field as Enter does. What follows goes into `carry`,
// where there is one, for the next field, which takes it as its new value;
// without one it is dropped. What a paste drops (what does not fit, what
// code page 437 lacks) sounds one click for the whole paste.
void EditField(Ui& ui, int row, int col, int width, std::string& text, PasteCarry* carry = nullptr);

// The rest of a paste that has no field left to go into: dropped, with the
// paste's click if it has not sounded.
void DropPasteRest(Ui& ui, PasteCarry& carry);

}  // namespace stackard
