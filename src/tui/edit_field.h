#pragma once
// The single-line field editor through which all text is typed.

#include <string>

#include "tui/ui.h"

namespace stackard {

// Edits `text` in a highlighted bar of `width` cells at (row, col) and
// returns when Enter is pressed. The text comes back exactly as edited.
void EditField(Ui& ui, int row, int col, int width, std::string& text);

}  // namespace stackard
