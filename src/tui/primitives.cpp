/*
 * Draws the parts that screens share and reads the keys that drive them. Text goes through PrintAt
 * in a role's colours, and the message and note lines are fixed rows built on the same piecewise
 * printing. Menus, yes/no questions and waits flush first and then read through WaitNotPasted, so
 * keys typed ahead and pastes do not answer them. Menu and scroll steps change a position, counted
 * from 1, that the caller owns. AbandonEntry leaves by exception, with the cursor and the Esc trap
 * reset.
 */
#include "tui/primitives.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437_case.h"

namespace stackard {

void DrawBox(Ui& ui, int top, int left, int bottom, int right, Colours colours) {
  TextScreen& s = ui.screen;
  s.SetColor(colours.fg, colours.bg);
  // The corners lie on the given rows and columns, so a box from column 1 to 80 has 78 cells
  // between its sides.
  int inner = right - left - 1;
  for (int r = top + 1; r <= bottom - 1; ++r) s.Repeat(r, left + 1, ' ', inner);
  s.Repeat(top, left, cp::kTopLeft, 1);
  s.Repeat(bottom, left, cp::kBottomLeft, 1);
  s.Repeat(top, right, cp::kTopRight, 1);
  s.Repeat(bottom, right, cp::kBottomRight, 1);
  s.Repeat(top, left + 1, cp::kHoriz, inner);
  s.Repeat(bottom, left + 1, cp::kHoriz, inner);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    s.Repeat(r, left, cp::kVert, 1);
    s.Repeat(r, right, cp::kVert, 1);
  }
}

std::string ShortDate(const DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month % 100, d.day % 100, d.year % 100);
  return buf;
}

void DrawTitleBar(Ui& ui, std::string_view title, Colours rule) {
  TextScreen& s = ui.screen;
  s.SetBackground(PaletteOf(Role::kBlank).bg);
  s.Clear();
  PrintAt(ui, 1, 2, std::string(kProgramName) + " ", Role::kTitleName);
  PrintAt(ui, 1, 11, kVersionText, Role::kTitleDetail);
  // A title of 20 characters starts at column 30 and ends at 49, about the middle of the row.
  PrintAt(ui, 1, 40 - static_cast<int>(title.size() / 2), title, Role::kHeading);
  PrintAt(ui, 1, 72, ShortDate(ui.clock.Now()), Role::kTitleDetail);
  // Only the foreground of `rule` is used; the rules stand on the blank ground.
  UseColours(ui, {rule.fg, PaletteOf(Role::kBlank).bg});
  s.Repeat(2, 2, cp::kHoriz, 78);
  s.Repeat(kMessageRow - 1, 2, cp::kHoriz, 78);
}

void UseColours(Ui& ui, Colours colours) {
  ui.screen.SetColor(colours.fg, colours.bg);
}

void PrintAt(Ui& ui, int row, int col, std::string_view text, Colours colours) {
  ui.screen.Print(row, col, text, colours.fg, colours.bg);
}

int PrintPieces(Ui& ui, int row, int col, std::initializer_list<Piece> pieces) {
  for (const Piece& p : pieces) {
    PrintAt(ui, row, col, p.text, p.colours);
    col += static_cast<int>(p.text.size());
  }
  // The column just behind the last piece lets a caller print on from there, as Note does after
  // its lead.
  return col;
}

void PrintHint(Ui& ui, int row, int col, std::string_view key, std::string_view label) {
  PrintPieces(ui, row, col, {{key, Role::kKeyCap}, {label, Role::kHint}});
}

void ClearMessageLine(Ui& ui) {
  ui.screen.SetBackground(PaletteOf(Role::kBlank).bg);
  ui.screen.Repeat(kMessageRow, 2, ' ', 78);
}

void Message(Ui& ui, std::initializer_list<Piece> pieces, int col) {
  PrintPieces(ui, kMessageRow, col, pieces);
}

void MessageHint(Ui& ui, int col, std::string_view key, std::string_view label) {
  PrintHint(ui, kMessageRow, col, key, label);
}

void MessageWaitAnyKey(Ui& ui, std::string_view text, Colours colours, int col) {
  Message(ui, {{text, colours}, {"Press any key...", Role::kHint}}, col);
  WaitAnyKey(ui);
}

void ClearNoteLine(Ui& ui) {
  UseColours(ui, Role::kBlank);
  ui.screen.Repeat(kNoteRow, 2, ' ', 78);
}

void Note(Ui& ui, std::initializer_list<Piece> pieces) {
  ClearNoteLine(ui);
  const int col = PrintPieces(ui, kNoteRow, kNoteCol, {{"Note:  ", Role::kHeading}});
  PrintPieces(ui, kNoteRow, col, pieces);
}

void NoteLine(Ui& ui, std::initializer_list<Piece> pieces, int col) {
  PrintPieces(ui, kNoteRow, col, pieces);
}

void NoteHint(Ui& ui, int col, std::string_view key, std::string_view label) {
  PrintHint(ui, kNoteRow, col, key, label);
}

void KeyClick(Ui& ui) {
  ui.speaker.Play(MakeTone(4000, 0.01));
}

void ErrorClick(Ui& ui) {
  ui.speaker.Play(MakeTone(400, 0.2));
}

void ErrorBuzz(Ui& ui) {
  if (!ui.speaker.Available()) ui.terminal.Bell();
  ui.speaker.Play(MakeTone(150, 1));
  ui.speaker.Play(MakeTone(32000, 2));
  ui.speaker.Play(MakeTone(110, 4));
}

void AbandonEntry(Ui& ui) {
  // Esc is turned off first, which also forgets a press held back, so that none acts while the
  // stack unwinds.
  ui.keyboard.SetEscape(TrapState::kOff);
  ui.screen.ShowCursor(false);
  ui.screen.SetCursorShape(CursorShape::kUnderline);
  throw AbandonToMainMenu{};
}

void FlushKeys(Ui& ui) {
  ui.keyboard.Flush();
}

namespace {

// The next key; a paste is no key and is ignored whole.
RawKey WaitNotPasted(Ui& ui) {
  for (;;) {
    const RawKey k = ui.keyboard.Wait();
    if (k != key::kPaste) return k;
    // Flush keeps pastes, so one can still arrive here; its text is taken and dropped.
    ui.keyboard.TakePaste();
  }
}

}  // namespace

void WaitAnyKey(Ui& ui) {
  FlushKeys(ui);
  WaitNotPasted(ui);
}

RawKey GetKey(Ui& ui) {
  FlushKeys(ui);
  RawKey k = WaitNotPasted(ui);
  // Capitals are folded so that callers test one case, as AnswerYes does with y and n; an extended
  // code is no character and stays as it is.
  if (!k.extended) k.code = cp437::LowerCase(k.code);
  KeyClick(ui);
  return ReadAs(k);
}

bool AnswerYes(Ui& ui) {
  for (;;) {
    const RawKey k = GetKey(ui);
    if (k == key::Char('y')) return true;
    if (k == key::Char('n')) return false;
  }
}

bool MenuStep(RawKey k, int& line, int lines) {
  if (k == key::kDown || k == key::kSpace) {
    // The remainder wraps the last line to the first: with 5 lines, 5 gives 1 and 2 gives 3.
    line = line % lines + 1;
  } else if (k == key::kUp) {
    line = line == 1 ? lines : line - 1;
  } else {
    return false;
  }
  return true;
}

void DrawMenuLine(Ui& ui, const MenuLine& line, bool chosen) {
  PrintAt(ui, line.row, line.col, line.text, chosen ? Role::kHighlight : Role::kMenuLine);
}

bool ChooseFromMenu(Ui& ui, std::span<const MenuLine> lines, int& chosen, MenuKeys keys) {
  const int count = static_cast<int>(lines.size());
  for (;;) {
    for (int k = 1; k <= count; ++k) {
      const MenuLine& line = lines[static_cast<std::size_t>(k - 1)];
      DrawMenuLine(ui, line, k == chosen);
      // A line whose help line is 0 leaves the earlier help topic in force.
      if (k == chosen && line.help_line != 0) ui.help_topic_line = line.help_line;
    }
    RawKey k = GetKey(ui);
    if (keys.sideways && k == key::kRight) k = key::kDown;
    if (keys.sideways && k == key::kLeft) k = key::kUp;
    if (MenuStep(k, chosen, count)) continue;
    if (k == key::kEnter) return true;
    // Leaving by Esc does not undo the moves: `chosen` stays on the line last highlighted.
    if (keys.esc_leaves && k == key::kEsc) return false;
  }
}

bool ScrollStep(Ui& ui, RawKey k, int& pos, int last, int page) {
  // Both tests hold for an empty list (pos 1, last 0), so every move is refused and `pos` stays
  // put.
  const bool at_top = pos <= 1, at_end = pos >= last;
  int to = pos;
  if (!k.extended || k.mods != 0) return false;  // Ctrl+End is no End
  switch (k.code) {
    case key::kDown.code:
      to = at_end ? pos : pos + 1;
      break;
    case key::kUp.code:
      to = at_top ? pos : pos - 1;
      break;
    case key::kPgDn.code:
      // The last page is cut short: from 15, with pages of 10 and 20 entries, it goes to 20.
      to = at_end ? pos : std::min(last, pos + page);
      break;
    case key::kPgUp.code:
      to = at_top ? pos : std::max(1, pos - page);
      break;
    case key::kHome.code:
      to = at_top ? pos : 1;
      break;
    case key::kEnd.code:
      to = at_end ? pos : last;
      break;
    default:
      return false;
  }
  if (to == pos) {
    ErrorClick(ui);
  } else {
    pos = to;
  }
  // True even when the move was refused, since the key was still a scrolling key and has been
  // dealt with.
  return true;
}

void SaveScreen(Ui& ui, ScreenSlot slot) {
  ui.slots.at(static_cast<std::size_t>(slot)) = ui.screen.Cells();
}

void RestoreScreen(Ui& ui, ScreenSlot slot) {
  ui.screen.SetCells(ui.Saved(slot));
}

std::string NumberForm(long value) {
  // The sign's place is a blank for zero and above, so 5 becomes " 5 " and -5 becomes "-5 ".
  std::string s = value < 0 ? "-" : " ";
  // Negated as unsigned, so that the smallest value has a magnitude too.
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  s += std::to_string(magnitude);
  s += ' ';
  return s;
}

}  // namespace stackard
