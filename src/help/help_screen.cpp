#include "help/help_screen.h"

#include "tui/primitives.h"

namespace stackard {

namespace {

constexpr int kTopMax = kHelpLines - 15 + 1;  // line 220 is then the last one shown

void DrawFrame(Ui& ui) {
  DrawBox(ui, 3, 10, 23, 70, Role::kWindowFrame);
  for (int row : {5, 21}) {
    ui.screen.Repeat(row, 10, cp::kTeeLeft, 1);
    ui.screen.Repeat(row, 11, cp::kHoriz, 59);
    ui.screen.Repeat(row, 70, cp::kTeeRight, 1);
  }
  PrintAt(ui, 4, 12, "Help Screen ", Role::kWindowTitle);
}

void MissingNotice(Ui& ui) {
  DrawBox(ui, 8, 25, 17, 55, Role::kEntryFrame);
  PrintAt(ui, 10, 34, "Cannot locate", Role::kLabel);
  PrintAt(ui, 12, 34, kHelpFileName, Role::kHeading);
  PrintAt(ui, 14, 38, "file", Role::kLabel);
  PrintAt(ui, 22, 12, "Press any key-", Role::kWindowHint);
  WaitAnyKey(ui);
}

void DrawText(Ui& ui, const HelpText& help, int t) {
  UseColours(ui, Role::kText);
  for (int row = 6; row <= 20; ++row) {
    int n = t + row - 6;
    std::string line = (n >= 1 && n <= kHelpLines) ? help.Line(n) : std::string();
    line.resize(kHelpWidth, ' ');
    ui.screen.Print(row, 12, line);
  }
}

void Browse(Ui& ui, const HelpText& help) {
  PrintHint(ui, 22, 12, cp::kUpDownArrows, " Browse");
  PrintHint(ui, 22, 57, " Esc ", " Return");
  int& t = ui.help_topic_line;
  for (;;) {
    DrawText(ui, help, t);
    if (t < 1) t = 1;
    const RawKey key = GetKey(ui);
    if (key == key::kEsc) return;
    // Space is Down here: the text does not wrap round.
    ScrollStep(ui, key == key::kSpace ? key::kDown : key, t, kTopMax, 15);
  }
}

}  // namespace

void HelpScreen(Ui& ui, const HelpText& help) {
  TextScreen& s = ui.screen;
  // What the help changes goes back as it was: the Esc event, the cursor
  // of an entry, the colours. F1 is armed again, as it was to open the help.
  const TrapState escape_was = ui.keyboard.Escape();
  const bool cursor_was = s.CursorVisible();
  s.ShowCursor(false);
  ui.keyboard.SetHelp(TrapState::kOff);
  ui.keyboard.SetEscape(TrapState::kOff);
  SaveScreen(ui, ScreenSlot::kUnderHelp);
  int row = s.CursorRow(), col = s.CursorCol();
  std::uint8_t attr = s.At(row, col).attr;
  ClearMessageLine(ui);
  DrawFrame(ui);
  if (help.missing) {
    MissingNotice(ui);
  } else {
    Browse(ui, help);
  }
  FlushKeys(ui);
  RestoreScreen(ui, ScreenSlot::kUnderHelp);
  ui.keyboard.SetHelp(TrapState::kArmed);
  ui.keyboard.SetEscape(escape_was);
  // An entry with Esc armed (add, search) shows its cursor again at once;
  // elsewhere (the modify screen's field) it comes back with the field
  // editor's next key.
  s.ShowCursor(cursor_was && escape_was == TrapState::kArmed);
  s.Locate(row, col);
  // The colours of the cell under the cursor, without its blinking.
  UseColours(ui, {AttrFg(attr) & 15, AttrBg(attr)});
}

}  // namespace stackard
