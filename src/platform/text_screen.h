#pragma once
// The display memory: 25 x 80 cells of {CP437 byte, attribute}, the cursor
// and the current colours. Every drawing routine writes here and only here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace stackard {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink

  friend bool operator==(const Cell&, const Cell&) = default;
};

// The sixteen colours of the colour text screen by their DOS numbers; a
// foreground plus kBlink blinks. Backgrounds are the first eight.
enum DosColor : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGray,
  kDarkGray,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
  kBlink = 16,
};

// Foreground 0-31 (16-31 blinking) and background 0-7 as one attribute byte.
constexpr std::uint8_t MakeAttr(int fg, int bg) {
  return static_cast<std::uint8_t>((fg & 15) | ((bg & 7) << 4) | ((fg & 16) ? 0x80 : 0));
}
constexpr int AttrFg(std::uint8_t a) {
  return (a & 15) | ((a & 0x80) ? 16 : 0);
}
constexpr int AttrBg(std::uint8_t a) {
  return (a >> 4) & 7;
}

enum class CursorShape { kUnderline, kHalfBlock };

using ScreenCells = std::array<Cell, kRows * kCols>;

class TextScreen {
 public:
  TextScreen();

  // Rows and columns count from 1.
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const ScreenCells& Cells() const { return cells_; }
  void SetCells(const ScreenCells& cells) { cells_ = cells; }

  void SetColor(int fg, int bg) {
    fg_ = fg;
    bg_ = bg;
  }
  void SetForeground(int fg) { fg_ = fg; }
  void SetBackground(int bg) { bg_ = bg; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Writes CP437 bytes from (row, col) in the current colours; what would
  // pass column 80 is dropped. The cursor ends after the text.
  void Print(int row, int col, std::string_view text);
  void Print(int row, int col, std::string_view text, int fg, int bg);
  // `count` copies of `ch` from (row, col).
  void Repeat(int row, int col, std::uint8_t ch, int count);
  // Fills the whole screen with blanks in the current colours.
  void Clear();

  void Locate(int row, int col) {
    row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
    col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
  }
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  void ShowCursor(bool visible) { cursor_visible_ = visible; }
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorShape(CursorShape s) { shape_ = s; }
  CursorShape Shape() const { return shape_; }

  // The text of a row, columns from..to inclusive, as CP437 bytes.
  std::string RowText(int row, int from = 1, int to = kCols) const;

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }

  ScreenCells cells_{};
  int fg_ = 7, bg_ = 0;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = false;
  CursorShape shape_ = CursorShape::kUnderline;
};

}  // namespace stackard
