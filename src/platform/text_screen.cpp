/*
 * Keeps cells, colours and cursor in step: writes take the current colours and are clipped to the
 * screen.
 */
#include "platform/text_screen.h"

namespace stackard {

TextScreen::TextScreen() {
  Clear();
}

void TextScreen::Print(int row, int col, std::string_view text) {
  if (row < 1 || row > kRows) return;
  std::uint8_t attr = MakeAttr(fg_, bg_);
  int c = col;
  for (char ch : text) {
    // Clipped characters still count a column: "abc" at column 79 fills 79 and 80, drops the c and
    // leaves the cursor at 80.
    if (c >= 1 && c <= kCols) cells_[Index(row, c)] = Cell{static_cast<std::uint8_t>(ch), attr};
    ++c;
  }
  row_ = row;
  col_ = c > kCols ? kCols : c;
}

void TextScreen::Print(int row, int col, std::string_view text, int fg, int bg) {
  SetColor(fg, bg);
  Print(row, col, text);
}

void TextScreen::Repeat(int row, int col, std::uint8_t ch, int count) {
  if (count > 0)
    Print(row, col, std::string(static_cast<std::size_t>(count), static_cast<char>(ch)));
}

void TextScreen::Clear() {
  std::uint8_t attr = MakeAttr(fg_, bg_);
  cells_.fill(Cell{' ', attr});
  row_ = col_ = 1;
}

std::string TextScreen::RowText(int row, int from, int to) const {
  std::string s;
  if (row < 1 || row > kRows) return s;
  if (from < 1) from = 1;
  if (to > kCols) to = kCols;
  // Gives an empty string when from is past to.
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(At(row, c).ch));
  return s;
}

}  // namespace stackard
