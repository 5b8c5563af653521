#pragma once
// What the screens share: frames, title bar, message line, hints, tones,
// key reading, menu and scroll walks, screen slots, case and number forms.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_table.h"
#include "platform/version.h"
#include "tui/ui.h"

namespace stackard {

inline constexpr const char* kProgramName = "Stackard";

// CP437 characters the screens use.
namespace cp {
inline constexpr std::uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200,
                              kBottomRight = 188, kHoriz = 205, kVert = 186;
inline constexpr std::uint8_t kArrowUp = 24, kArrowDown = 25, kDot = 250;
inline constexpr std::uint8_t kTeeLeft = 204, kTeeRight = 185;
// kArrowUp and kArrowDown: the key name of the scrolling hints.
inline constexpr std::string_view kUpDownArrows = "\x18\x19";
}  // namespace cp

void DrawBox(Ui& ui, int top, int left, int bottom, int right, int fg, int bg);
void DrawTitleBar(Ui& ui, std::string_view title, int colour);
void ClearMessageLine(Ui& ui);

// Writes text at (row, col) in fg on bg; the colours stay set.
void PrintAt(Ui& ui, int row, int col, std::string_view text, int fg, int bg = 0);
// A key hint: the key's name in 0 on 7, then its label in 6 on 0.
void PrintHint(Ui& ui, int row, int col, std::string_view key, std::string_view label);

void KeyClick(Ui& ui);
void ErrorClick(Ui& ui);
void ErrorBuzz(Ui& ui);

// What the Esc event does: leaves any entry screen (Esc an ordinary key
// again, no entry active, the cursor hidden and normal) and throws
// AbandonToMainMenu.
[[noreturn]] void AbandonEntry(Ui& ui);

void FlushKeys(Ui& ui);
void WaitAnyKey(Ui& ui);
// Waits for a fresh key (type-ahead thrown away) and clicks: a letter as
// its small letter, modifiers kept, so that Alt+Y is no "y"; a key whose
// row of the key table reads it as another key as that one ("<" as F2).
RawKey GetKey(Ui& ui);

// The walk through a menu of `lines` lines: Down and Space move `line` to
// the next one, Up to the one before, both wrapping round. False for any
// other key, which the menu handles itself.
bool MenuStep(RawKey k, int& line, int lines);
// The walk through positions 1..last: Down and Up by one, PgDn and PgUp by
// `page`, Home and End to the ends; an error click where `pos` cannot
// move. False for any other key.
bool ScrollStep(Ui& ui, RawKey k, int& pos, int last, int page);

void SaveScreen(Ui& ui, ScreenSlot slot);
void RestoreScreen(Ui& ui, ScreenSlot slot);

// Sign position (blank or "-"), the digits, one trailing blank.
std::string NumberForm(long value);

// mm-dd-yy for the title bar.
std::string ShortDate(const DateTime& d);

}  // namespace stackard
