// Placeholder backend: plain ASCII drawing, minimal keys.
#include "platform/ncurses_terminal.h"

#include <curses.h>

#include "tui/text_screen.h"

namespace stackard {

NcursesTerminal::NcursesTerminal() = default;
NcursesTerminal::~NcursesTerminal() { Shutdown(); }

void NcursesTerminal::Present(const TextScreen& screen) {
  if (!started_) {
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    started_ = true;
  }
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      unsigned ch = screen.At(r, c).ch;
      mvaddch(r - 1, c - 1, (ch >= 32 && ch < 127) ? ch : '#');
    }
  move(screen.CursorRow() - 1, screen.CursorCol() - 1);
  refresh();
}

std::optional<RawKey> NcursesTerminal::ReadKey(int timeout_ms) {
  timeout(timeout_ms);
  int ch = getch();
  if (ch == ERR) return std::nullopt;
  switch (ch) {
    case KEY_F(1): return ExtKey(scan::kF1);
    case KEY_UP: return ExtKey(scan::kUp);
    case KEY_DOWN: return ExtKey(scan::kDown);
    case KEY_ENTER: case '\n': return CharKey(13);
    default: return CharKey(static_cast<std::uint8_t>(ch));
  }
}

void NcursesTerminal::Bell() { beep(); }

void NcursesTerminal::Shutdown() {
  if (started_) endwin();
  started_ = false;
}

}  // namespace stackard
