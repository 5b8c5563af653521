#pragma once
// What the screens share: frames, title bar, message line, hints, tones,
// key reading, the menu, the y/n question, the scroll walk, screen slots,
// number forms. Colours are named by role (tui/palette.h).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_table.h"
#include "platform/version.h"
#include "tui/palette.h"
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

void DrawBox(Ui& ui, int top, int left, int bottom, int right, Colours colours);
// The title bar and the rules below it and above the message line, in `rule`.
void DrawTitleBar(Ui& ui, std::string_view title, Colours rule);

// Sets the colours the next plain writes use.
void UseColours(Ui& ui, Colours colours);
// Writes text at (row, col); the colours stay set.
void PrintAt(Ui& ui, int row, int col, std::string_view text, Colours colours);

// A text in its colours; pieces are written one after another.
struct Piece {
  std::string_view text;
  Colours colours;
};
// Writes the pieces from (row, col) on; the column after the last.
int PrintPieces(Ui& ui, int row, int col, std::initializer_list<Piece> pieces);

// A key hint: the key's name, then what it does.
void PrintHint(Ui& ui, int row, int col, std::string_view key, std::string_view label);

// The message line, below the lower rule: a screen's prompts, refusals,
// notices and hints. Its texts begin in column 2 unless placed otherwise.
inline constexpr int kMessageRow = 25;
inline constexpr int kMessageCol = 2;
// Blanks the message line in the foreground already set.
void ClearMessageLine(Ui& ui);
// Writes on the message line; what is beyond the pieces stays.
void Message(Ui& ui, std::initializer_list<Piece> pieces, int col = kMessageCol);
// A key hint on the message line.
void MessageHint(Ui& ui, int col, std::string_view key, std::string_view label);
// The text with "Press any key..." right after it on the message line,
// then waits for a key.
void MessageWaitAnyKey(Ui& ui, std::string_view text, Colours colours = Role::kRefusal,
                       int col = kMessageCol);

// The note line, above the lower rule: a listing's "Note:" and the hints
// or the prompt a screen keeps there while the message line changes.
inline constexpr int kNoteRow = kMessageRow - 2;
inline constexpr int kNoteCol = 6;
// Blanks the note line.
void ClearNoteLine(Ui& ui);
// A note in place of what the line held: "Note:  ", then the pieces.
void Note(Ui& ui, std::initializer_list<Piece> pieces);
// Writes on the note line; what is beyond the pieces stays.
void NoteLine(Ui& ui, std::initializer_list<Piece> pieces, int col);
// A key hint on the note line.
void NoteHint(Ui& ui, int col, std::string_view key, std::string_view label);

void KeyClick(Ui& ui);
void ErrorClick(Ui& ui);
void ErrorBuzz(Ui& ui);

// What the Esc event does: leaves any entry screen (Esc an ordinary key
// again, the cursor hidden and normal) and throws AbandonToMainMenu.
[[noreturn]] void AbandonEntry(Ui& ui);

void FlushKeys(Ui& ui);
// Waits for a fresh key and discards it; a paste is ignored.
void WaitAnyKey(Ui& ui);
// Waits for a fresh key (type-ahead thrown away) and clicks: a letter as
// its small letter, modifiers kept, so that Alt+Y is no "y"; a key whose
// row of the key table reads it as another key as that one ("<" as F2).
// A paste is no key: it is ignored whole, unheard.
RawKey GetKey(Ui& ui);

// Waits for y or n (any other key is read and ignored); true for y.
bool AnswerYes(Ui& ui);

// The walk through a menu of `lines` lines: Down and Space move `line` to
// the next one, Up to the one before, both wrapping round. False for any
// other key, which the menu handles itself.
bool MenuStep(RawKey k, int& line, int lines);

// One line of a menu: where it stands, its text, and the help line F1
// opens while it is chosen (0: the screen's topic stays).
struct MenuLine {
  int row, col;
  std::string_view text;
  int help_line = 0;
};
struct MenuKeys {
  bool esc_leaves = true;  // Esc ends the menu with nothing chosen
  bool sideways = false;   // Right and Left walk too: a menu across a line
};
void DrawMenuLine(Ui& ui, const MenuLine& line, bool chosen);
// Draws the menu with line `chosen` (from 1) highlighted and walks it
// until Enter (true) or, where it leaves, Esc (false); other keys do
// nothing.
bool ChooseFromMenu(Ui& ui, std::span<const MenuLine> lines, int& chosen, MenuKeys keys = {});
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
