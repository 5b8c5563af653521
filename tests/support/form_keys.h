#pragma once
// The entry form and the search screen take the fields one row each, in
// record order. Tests that walk them count the rows from the field table,
// so that a field added or taken away fails only the tests about it.

#include "platform/key_table.h"
#include "store/card_fields.h"
#include "support/scripted_terminal.h"

namespace stackard::testing {

// The rows before field `f`'s.
constexpr int RowsBefore(Field f) {
  return static_cast<int>(f);
}
// Field `f`'s row and the rows after it.
constexpr int RowsFrom(Field f) {
  return kFieldCount - RowsBefore(f);
}

// Enter on `rows` rows, one key at a time.
inline ScriptedTerminal& PressEnters(ScriptedTerminal& term, int rows) {
  for (int i = 0; i < rows; ++i) term.Press(key::kEnter);
  return term;
}
// Enter on every row: the add form stores what it offers, the search
// screen is left with every row empty.
inline ScriptedTerminal& EnterEveryRow(ScriptedTerminal& term) {
  return PressEnters(term, kFieldCount);
}

}  // namespace stackard::testing
