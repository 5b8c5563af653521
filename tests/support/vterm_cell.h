#pragma once
// One cell of a libvterm screen as the tests and benchmarks compare it.

#include <vterm.h>

#include <cstdint>

namespace stackard::testing {

struct CellView {
  std::uint32_t ch = ' ';
  int fg = -1;  // palette index; -1 the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  bool operator==(const CellView&) const = default;
};

// Rows and columns count from 1, as on the program's screen.
inline CellView CellAt(VTermScreen* screen, int row, int col) {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
  CellView v;
  v.ch = c.chars[0] ? c.chars[0] : ' ';
  if (VTERM_COLOR_IS_INDEXED(&c.fg)) v.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg)) v.bg = c.bg.indexed.idx;
  v.bold = c.attrs.bold;
  v.blink = c.attrs.blink;
  v.reverse = c.attrs.reverse;
  return v;
}

}  // namespace stackard::testing
