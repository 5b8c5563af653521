/*
 * Turns a captured text screen into readable text and back, and describes how two screens differ.
 * GoldenText and ParseGolden are the two sides of one format, so a change to the layout has to be
 * made in both. MatchesGoldenFile parses the stored file and hands both shots to GoldenDiff, so it
 * is cells and cursor that are compared, not the text; comment lines and the choice of colour keys
 * do not matter. Under the update switch it writes the file instead, and a static map remembers
 * the text first seen for each path during the run.
 */
#include "support/golden.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace stackard::testing {
namespace {

// One character stands for one colour, which keeps a colour row exactly as wide as the screen row
// it describes. There are 62 keys, handed out from the left.
constexpr std::string_view kKeys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Byte 0 shows as a blank on screen, but is not the blank byte.
constexpr char32_t kZeroGlyph = U'\u2400';

// As DosColor names them.
constexpr std::array<const char*, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light gray",    "dark gray", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

// The foreground runs from 0 to 31: 16 and up means blinking, and the low four bits pick the name.
// So 31 on 1 reads "blinking white on blue".
std::string ColourName(std::uint8_t attr) {
  const int fg = AttrFg(attr);
  std::string s = fg >= 16 ? "blinking " : "";
  return s + kColourNames[static_cast<std::size_t>(fg & 15)] + " on " +
         kColourNames[static_cast<std::size_t>(AttrBg(attr))];
}

std::string AttrText(std::uint8_t attr) {
  return std::to_string(AttrFg(attr)) + " on " + std::to_string(AttrBg(attr));
}

// The result may take several bytes of UTF-8, so the length of a row in bytes is not its number of
// cells.
std::string Glyph(std::uint8_t byte) {
  return utf8::Encode(byte == 0 ? kZeroGlyph : cp437::ToUnicode(byte));
}

// Pads to two digits so that rows 1 to 9 line up with the rest. The bar at the end is the opening
// bar that Framed looks for.
std::string RowLabel(int row) {
  std::string label = row < 10 ? " " : "";
  return label.append(std::to_string(row)).append("|");
}

// GoldenDiff cuts the first seven characters, "cursor ", off this text, so both forms must begin
// with that word.
std::string CursorText(const ScreenShot& s) {
  if (!s.cursor_visible) return "cursor hidden";
  return "cursor " + std::to_string(s.cursor_row) + " " + std::to_string(s.cursor_col) +
         (s.shape == CursorShape::kUnderline ? " underline" : " half-block");
}

// Rows and columns count from 1, the cells from 0 row after row: row 2, column 1 is index 80.
const Cell& At(const ScreenShot& s, int row, int col) {
  return s.cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

std::string RowGlyphs(const ScreenShot& s, int row) {
  std::string out;
  for (int col = 1; col <= kCols; ++col) out += Glyph(At(s, row, col).ch);
  return out;
}

// The text between a row's first and last bar, or nothing.
std::optional<std::string_view> Framed(std::string_view line) {
  // Searching from both ends lets a bar that is itself on the screen survive: " 1|a|b|" gives
  // "a|b". With a single bar both searches find the same place, and the result is nothing.
  const std::size_t open = line.find('|');
  const std::size_t close = line.rfind('|');
  if (open == std::string_view::npos || close <= open) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

ScreenShot ShotOf(const TextScreen& screen) {
  ScreenShot s;
  s.cells = screen.Cells();
  s.cursor_visible = screen.CursorVisible();
  s.cursor_row = screen.CursorRow();
  s.cursor_col = screen.CursorCol();
  s.shape = screen.Shape();
  return s;
}

// The cursor keeps its default, hidden, so two shots made this way can differ only in their cells.
ScreenShot ShotOf(const ScreenCells& cells) {
  ScreenShot s;
  s.cells = cells;
  return s;
}

std::string GoldenText(const ScreenShot& shot) {
  std::string out = "screen\n";
  for (int row = 1; row <= kRows; ++row) out += RowLabel(row) + RowGlyphs(shot, row) + "|\n";

  std::map<std::uint8_t, char> keys;
  // The map is sorted by attribute; this list keeps the order of first appearance, which makes the
  // legend run a, b, c.
  std::vector<std::uint8_t> order;
  std::string layer;
  for (int row = 1; row <= kRows; ++row) {
    layer += RowLabel(row);
    for (int col = 1; col <= kCols; ++col) {
      const std::uint8_t attr = At(shot, row, col).attr;
      auto [it, added] = keys.try_emplace(attr, '?');
      // Only a colour not met before gets here. The size of the list before the push is the index
      // of its key: 0 gives 'a' for the first colour, 1 gives 'b' for the second.
      if (added) {
        it->second = order.size() < kKeys.size() ? kKeys[order.size()] : '?';
        order.push_back(attr);
      }
      layer += it->second;
    }
    layer += "|\n";
  }
  out += "colours\n" + layer;
  for (std::uint8_t attr : order) {
    out += std::string(1, keys[attr]) + " = " + AttrText(attr) + "  " + ColourName(attr) + "\n";
  }
  return out + CursorText(shot) + "\n";
}

std::optional<ScreenShot> ParseGolden(std::string_view text, std::string* error) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Comment lines vanish before any line is counted, so they may stand anywhere. A screen row
    // cannot be mistaken for one, since it starts with its label even when its first glyph is '#'.
    if (!line.starts_with('#')) lines.push_back(line);
    at = end + 1;
  }
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (lines.size() < 2 * kRows + 3 || lines[0] != "screen" || lines[kRows + 1] != "colours")
    return fail("not a golden: want \"screen\", 25 rows, \"colours\", 25 rows, keys, cursor");

  ScreenShot shot;
  for (int row = 1; row <= kRows; ++row) {
    auto glyphs = Framed(lines[static_cast<std::size_t>(row)]);
    // Decoding comes before counting, so the width is checked in characters. A row without its
    // bars becomes an empty string and fails the same check.
    const std::u32string chars = glyphs ? utf8::Decode(*glyphs) : std::u32string();
    if (chars.size() != kCols)
      return fail("screen row " + std::to_string(row) + " is not 80 cells");
    for (int col = 1; col <= kCols; ++col) {
      const char32_t c = chars[static_cast<std::size_t>(col - 1)];
      std::optional<std::uint8_t> byte =
          c == kZeroGlyph ? std::optional<std::uint8_t>(0) : cp437::FromUnicode(c);
      if (!byte) return fail("row " + std::to_string(row) + " holds a glyph 437 lacks");
      shot.cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))].ch = *byte;
    }
  }

  std::map<char, std::uint8_t> legend;
  std::size_t i = 2 * kRows + 2;
  // Stops at the first line not shaped like "a = ...", which must then be the cursor line.
  for (; i < lines.size() && lines[i].size() > 4 && lines[i].substr(1, 3) == " = "; ++i) {
    int fg = -1, bg = -1;
    std::istringstream in{std::string(lines[i].substr(4))};
    std::string on;
    in >> fg >> on >> bg;
    // 32 foregrounds and 8 backgrounds make up the 256 attributes a byte can hold. The colour name
    // after the numbers is there for the reader and is not checked.
    if (on != "on" || fg < 0 || fg > 31 || bg < 0 || bg > 7)
      return fail("bad colour key: " + std::string(lines[i]));
    legend[lines[i][0]] = MakeAttr(fg, bg);
  }
  for (int row = 1; row <= kRows; ++row) {
    auto keys = Framed(lines[static_cast<std::size_t>(kRows + 1 + row)]);
    // Keys are single bytes, so this length needs no decoding.
    if (!keys || keys->size() != kCols)
      return fail("colour row " + std::to_string(row) + " is not 80 cells");
    for (int col = 1; col <= kCols; ++col) {
      auto it = legend.find((*keys)[static_cast<std::size_t>(col - 1)]);
      if (it == legend.end())
        return fail("colour row " + std::to_string(row) + " uses a key without a colour");
      shot.cells[static_cast<std::size_t>((row - 1) * kCols + (col - 1))].attr = it->second;
    }
  }

  if (i >= lines.size()) return fail("no cursor line");
  std::istringstream cursor{std::string(lines[i])};
  std::string word, state;
  cursor >> word >> state;
  if (word != "cursor") return fail("no cursor line");
  // The second word is either "hidden" or already the row number; column and shape follow only in
  // the latter case.
  if (state != "hidden") {
    shot.cursor_visible = true;
    std::string shape;
    shot.cursor_row = std::atoi(state.c_str());
    cursor >> shot.cursor_col >> shape;
    if (shape != "underline" && shape != "half-block") return fail("bad cursor line");
    shot.shape = shape == "underline" ? CursorShape::kUnderline : CursorShape::kHalfBlock;
  }
  return shot;
}

std::string GoldenDiff(const ScreenShot& expected, const ScreenShot& actual) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string marks;
    bool differs = false;
    for (int col = 1; col <= kCols; ++col) {
      const bool d = At(expected, row, col).ch != At(actual, row, col).ch;
      marks += d ? '^' : ' ';
      differs = differs || d;
    }
    if (!differs) continue;
    // The row differs, so at least one '^' is present and only the blanks after the last one go.
    marks.erase(marks.find_last_not_of(' ') + 1);
    out += "row " + std::to_string(row) + " text\n  expected |" + RowGlyphs(expected, row) +
           "|\n  actual   |" + RowGlyphs(actual, row) + "|\n            " + marks + "\n";
  }
  for (int row = 1; row <= kRows; ++row) {
    // The step is at the foot of the loop, as a run of cells with the same wrong colour is
    // reported once. If columns 5 to 8 all want 15 on 1 and have 7 on 0, one line says "columns
    // 5-8" and the search goes on at 9.
    for (int col = 1; col <= kCols;) {
      const std::uint8_t want = At(expected, row, col).attr, got = At(actual, row, col).attr;
      int last = col;
      if (want != got) {
        while (last < kCols && At(expected, row, last + 1).attr == want &&
               At(actual, row, last + 1).attr == got)
          ++last;
        out += "row " + std::to_string(row) +
               (last == col ? " column " + std::to_string(col)
                            : " columns " + std::to_string(col) + "-" + std::to_string(last)) +
               " colour: expected " + AttrText(want) + " (" + ColourName(want) + "), actual " +
               AttrText(got) + " (" + ColourName(got) + ")\n";
      }
      col = last + 1;
    }
  }
  // Two hidden cursors are equal wherever they stand, since the text form does not keep the place
  // of a hidden one.
  const bool cursor_same = expected.cursor_visible == actual.cursor_visible &&
                           (!expected.cursor_visible || (expected.cursor_row == actual.cursor_row &&
                                                         expected.cursor_col == actual.cursor_col &&
                                                         expected.shape == actual.shape));
  if (!cursor_same) {
    out += "cursor: expected " + CursorText(expected).substr(7) + ", actual " +
           CursorText(actual).substr(7) + "\n";
  }
  return out;
}

std::string GoldenPath(const std::string& name) {
  return std::string(STACKARD_SOURCE_DIR) + "/tests/goldens/" + name + ".txt";
}

ScreenShot Golden(const std::string& name) {
  const std::string path = GoldenPath(name);
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error = "cannot read it";
  // Reading through the buffer iterators leaves the stream's state alone, so it tells here whether
  // the file opened. If not, the parser is skipped and the first error text stands.
  std::optional<ScreenShot> shot = in ? ParseGolden(text, &error) : std::nullopt;
  if (!shot) {
    ADD_FAILURE() << path << ": " << error;
    return {};
  }
  return *shot;
}

::testing::AssertionResult MatchesGoldenFile(const ScreenShot& actual, const std::string& path) {
  const char* update = std::getenv("STACKARD_UPDATE_GOLDENS");
  // Unset, empty and "0" all mean compare; another value, such as "1", means write.
  if (update != nullptr && *update != '\0' && std::string_view(update) != "0") {
    // A golden that two cases share must get one screen from both.
    static std::map<std::string, std::string> written;
    const std::string text = GoldenText(actual);
    // Keeps the first text for a path, so a later case is measured against that one. The map lives
    // as long as the process, so cases run in separate processes are not checked against each
    // other.
    auto [it, first] = written.try_emplace(path, text);
    if (!first && it->second != text) {
      return ::testing::AssertionFailure() << "two different screens for " << path << ":\n"
                                           << GoldenDiff(*ParseGolden(it->second, nullptr), actual);
    }
    // A golden that still holds this screen is left as it is, its comments
    // too: the diff afterwards shows only the screens that changed.
    std::ifstream old(path, std::ios::binary);
    if (old) {
      const std::string was{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
      std::optional<ScreenShot> kept = ParseGolden(was, nullptr);
      // A file that does not parse counts as changed and is written anew.
      if (kept && GoldenDiff(*kept, actual).empty()) return ::testing::AssertionSuccess();
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden " << path << " (run with STACKARD_UPDATE_GOLDENS=1 to write it); the "
           << "screen is:\n"
           << GoldenText(actual);
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  std::optional<ScreenShot> expected = ParseGolden(text, &error);
  if (!expected) return ::testing::AssertionFailure() << path << ": " << error;
  const std::string diff = GoldenDiff(*expected, actual);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the screen differs from " << path
         << " (STACKARD_UPDATE_GOLDENS=1 rewrites it when the change is meant):\n"
         << diff;
}

}  // namespace stackard::testing
