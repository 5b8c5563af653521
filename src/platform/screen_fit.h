#pragma once
// Where the 25 x 80 screen stands on a terminal of a given size.

#include "platform/text_screen.h"

namespace stackard {

// The smallest terminal that shows the screen: on 24 rows the title bar's
// lower rule (row 24, which holds nothing else) is left out.
inline constexpr int kMinTermRows = kRows - 1;

struct ScreenFit {
  bool fits = false;
  bool short_by_one = false;  // 24 rows: row 24 left out, row 25 on the last
  int top = 0;                // terminal row (from 0) of screen row 1
  int left = 0;               // terminal column (from 0) of screen column 1

  // The terminal row (from 0) screen row `row` is drawn on; -1 for none.
  int TermRow(int row) const {
    if (!short_by_one || row < kRows - 1) return top + row - 1;
    return row == kRows ? top + kRows - 2 : -1;
  }
  // The terminal row of the cursor: on row 24 it goes with the message line.
  int CursorTermRow(int row) const {
    return short_by_one && row == kRows - 1 ? TermRow(kRows) : TermRow(row);
  }
};

// Bigger terminals show the screen centred.
constexpr ScreenFit FitScreen(int term_rows, int term_cols) {
  ScreenFit f;
  if (term_rows < kMinTermRows || term_cols < kCols) return f;
  f.fits = true;
  f.short_by_one = term_rows == kMinTermRows;
  f.top = f.short_by_one ? 0 : (term_rows - kRows) / 2;
  f.left = (term_cols - kCols) / 2;
  return f;
}

}  // namespace stackard
