// The smallest ncursesw program, the floor for start-up, memory and bytes
// per keystroke.
//   minimal_curses            a title line and "Press any key...", one key, end
//   minimal_curses SCREENS    shows the first of the screens in the file, the
//                             next one at every key, ends at the key after the last
// A screen is 25 x 80 cells, each a line "CODEPOINT FG BG FLAGS" (colours as
// palette indexes, -1 the default; flags 1 bold, 2 blink, 4 reverse).

#include <curses.h>
#include <locale.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

struct Cell {
  unsigned ch;
  int fg, bg, flags;
};

short PairFor(int fg, int bg) {
  static std::map<std::pair<int, int>, short> pairs;
  auto it = pairs.find({fg, bg});
  if (it != pairs.end()) return it->second;
  short n = static_cast<short>(pairs.size() + 1);
  init_pair(n, static_cast<short>(fg), static_cast<short>(bg));
  pairs[{fg, bg}] = n;
  return n;
}

void Draw(const std::vector<Cell>& screen) {
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const Cell& x = screen[static_cast<std::size_t>(r * 80 + c)];
      attr_t a = A_NORMAL;
      if (x.flags & 1) a |= A_BOLD;
      if (x.flags & 2) a |= A_BLINK;
      if (x.flags & 4) a |= A_REVERSE;
      wchar_t w[2] = {static_cast<wchar_t>(x.ch), 0};
      cchar_t cc;
      setcchar(&cc, w, a, PairFor(x.fg, x.bg), nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setlocale(LC_ALL, "");
  std::vector<std::vector<Cell>> screens;
  if (argc > 1) {
    FILE* f = std::fopen(argv[1], "r");
    if (!f) return 2;
    std::vector<Cell> s;
    Cell x{};
    while (std::fscanf(f, "%u %d %d %d", &x.ch, &x.fg, &x.bg, &x.flags) == 4) {
      s.push_back(x);
      if (s.size() == 2000) screens.push_back(std::move(s)), s.clear();
    }
    std::fclose(f);
    if (screens.empty()) return 2;
  }
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  use_default_colors();
  if (screens.empty()) {
    mvaddstr(0, 1, "Minimal");
    mvaddstr(19, 32, "Press any key...");
    refresh();
    getch();
  } else {
    for (const auto& s : screens) {
      Draw(s);
      refresh();
      getch();
    }
  }
  endwin();
  return 0;
}
