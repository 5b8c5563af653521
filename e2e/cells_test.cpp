// Every cell the real terminal shows against the display memory: the program
// in a pty under libvterm, and the same program in-process on a scripted
// terminal, given the same data file and the same keys. After each key the
// emulator must come to show exactly what the display memory holds: glyph,
// colours, blinking, and the cursor.

#include <algorithm>
#include <sstream>
#include <string_view>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "session.h"
#include "support/form_keys.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

using e2e::Ansi;
using e2e::Session;

// A key as the terminal sends it and as the program reads it.
struct Step {
  std::string typed;
  RawKey key;
};

const Step kEnter{e2e::kEnter, key::kEnter};
const Step kEsc{e2e::kEsc, key::kEsc};
const Step kDown{e2e::kDown, key::kDown};
const Step kLeft{"\x1b[D", key::kLeft};
const Step kIns{e2e::kIns, key::kIns};
const Step kPgDn{e2e::kPgDn, key::kPgDn};
const Step kF1{e2e::kF1, key::kF1};
const Step kF2{e2e::kF2, key::kF2};
const Step kF8{e2e::kF8, key::kF8};

class Keys {
 public:
  Keys& Then(const Step& s, int times = 1) {
    for (int i = 0; i < times; ++i) steps.push_back(s);
    return *this;
  }
  // Text typed key by key: CP437 bytes above 127 arrive from the terminal as UTF-8.
  Keys& Type(std::string_view bytes) {
    for (char c : bytes) {
      auto b = static_cast<std::uint8_t>(c);
      steps.push_back({e2e::Utf8(cp437::ToUnicode(b)), CharKey(b)});
    }
    return *this;
  }
  std::vector<Step> steps;
};

// Cards with accents, box and block characters, Greek letters, and every
// control byte, spread over fields shown in different colours.
std::string Collection() {
  return FileOf({
      MakeCard({.year = "1989",
                .company = "Topps",
                .type_set = "Standard Issue",
                .number = "1",
                .quantity = 12,
                .player = "Aaron, Hank",
                .team = "Atlanta Braves",
                .position = "Right Field",
                .phrases = "home runs \x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F",
                .comments = "signed \x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E"
                            "\x1F\x7F"}),
      MakeCard(
          {.year = "1990",
           .company = "Topps \x8E\x99\x9A",
           .type_set = "Traded \x80\x81\x82\x83\x84\x85\x86\x87",
           .number = "12\xF8",
           .quantity = 3,
           .player = "M\x81ller, J\x94rg",
           .team = "Braves \x90t\x82",
           .position = "Catcher \xA8\xAD",
           .phrases = "\x9B\x9C\x9D\x9E\x9F \xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7 \xAA\xAB\xAC\xAE\xAF",
           .comments = "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
                       "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"}),
      MakeCard({.year = "1991",
                .company = "Donruss",
                .number = "31",
                .quantity = 5,
                .player = "Maddux, Greg",
                .team = "BRAVES",
                .position = "Pitcher"}),
      MakeCard({.year = "1992",
                .company = "Fleer \xE0\xE1\xE2\xE3",
                .type_set = "Update",
                .number = "7",
                .quantity = 2,
                .player = "\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF",
                .team = "Chicago Cubs",
                .position = "Shortstop",
                .phrases = "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF",
                .comments = "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"}),
  });
}

// The shipped help text, for both runs.
std::string ShippedHelp() {
  std::ifstream in(std::filesystem::path(STACKARD_SOURCE_DIR) / "Stackard.Hlp", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The display memory where the in-process run waits after the first `n` keys.
TextScreen InProcess(const std::string& data, const std::vector<Step>& steps, std::size_t n) {
  TestApp t;
  t.dir.Write("Stackard.Dat", data);
  t.dir.Write("Stackard.Hlp", ShippedHelp());
  t.clock.now = SystemClock().Now();  // the real title bar shows today's date
  for (std::size_t i = 0; i < n; ++i) t.term.Press(steps[i].key);
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_TRUE(t.term.Empty()) << "a key was left over after " << n << " keys";
  return t.screen();
}

std::string Hex(std::uint32_t v) {
  std::ostringstream s;
  s << "U+" << std::hex << std::uppercase << v;
  return s.str();
}

// How the terminal should show a cell: black on black is drawn as a blank,
// and a blank may be drawn in any foreground.
std::string CellDifference(const Cell& want, const e2e::CellView& got) {
  int fg = want.attr & 15;
  int bg = (want.attr >> 4) & 7;
  bool blink = (want.attr & 0x80) != 0;
  std::uint8_t byte = want.ch;
  if (fg == 0 && bg == 0) byte = ' ';
  char32_t glyph = cp437::ToUnicode(byte);
  bool blank = glyph == U' ';
  bool same = got.ch == glyph && got.bg == Ansi(bg) &&
              (blank || (got.fg == Ansi(fg) && got.blink == blink && !got.bold && !got.reverse));
  if (same) return "";
  std::ostringstream s;
  s << "byte " << int{want.ch} << " fg " << fg << " bg " << bg << (blink ? " blink" : "")
    << " wants " << Hex(glyph) << " fg " << (blank ? "any" : std::to_string(Ansi(fg))) << " bg "
    << Ansi(bg) << (blink && !blank ? " blink" : "") << "; shown " << Hex(got.ch) << " fg "
    << got.fg << " bg " << got.bg << (got.blink ? " blink" : "") << (got.bold ? " bold" : "")
    << (got.reverse ? " reverse" : "");
  return s.str();
}

// All that differs between the emulator and the display memory; empty when
// they agree.
std::vector<std::string> Differences(const Session& s, const TextScreen& want) {
  std::vector<std::string> out;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      std::string d = CellDifference(want.At(r, c), s.Cell(r, c));
      if (!d.empty())
        out.push_back("row " + std::to_string(r) + " col " + std::to_string(c) + ": " + d);
    }
  }
  if (s.CursorVisible() != want.CursorVisible()) {
    out.push_back(std::string("cursor ") + (want.CursorVisible() ? "hidden" : "shown"));
  } else if (want.CursorVisible()) {
    auto [row, col] = s.CursorPos();
    if (row != want.CursorRow() || col != want.CursorCol()) {
      out.push_back("cursor at " + std::to_string(row) + "," + std::to_string(col) + " wants " +
                    std::to_string(want.CursorRow()) + "," + std::to_string(want.CursorCol()));
    }
    int shape = want.Shape() == CursorShape::kHalfBlock ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                        : VTERM_PROP_CURSORSHAPE_UNDERLINE;
    if (s.CursorShape() != shape) {
      out.push_back("cursor shape " + std::to_string(s.CursorShape()) + " wants " +
                    std::to_string(shape));
    }
  }
  return out;
}

// Waits until the emulator shows `want` and still does 100 ms later: the
// frame has arrived whole and the program is waiting for the next key.
std::vector<std::string> Settle(Session& s, const TextScreen& want) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + e2e::kPatience;
  std::optional<Clock::time_point> since;
  std::vector<std::string> diff;
  while (Clock::now() < give_up) {
    diff = Differences(s, want);
    if (!diff.empty()) {
      since.reset();
      if (s.Exited()) break;
    } else if (!since) {
      since = Clock::now();
    } else if (Clock::now() - *since >= std::chrono::milliseconds(100)) {
      break;
    }
    s.Pump(20);
  }
  return Differences(s, want);
}

// Both runs, key by key, every screen on the way compared in full.
void ExpectSameScreens(const Keys& keys) {
  const std::string data = Collection();
  Session s(80, 25, {}, {}, {{"Stackard.Dat", data}});
  for (std::size_t n = 0; n <= keys.steps.size(); ++n) {
    TextScreen want = InProcess(data, keys.steps, n);
    if (n > 0) s.Type(keys.steps[n - 1].typed);
    std::vector<std::string> diff = Settle(s, want);
    if (!diff.empty()) {
      std::ostringstream msg;
      msg << diff.size() << " differences after " << n << " keys";
      for (std::size_t i = 0; i < std::min<std::size_t>(diff.size(), 30); ++i) {
        msg << "\n  " << diff[i];
      }
      ADD_FAILURE() << msg.str();
      return;
    }
  }
}

TEST(EveryCell, TitlePageMainMenuAndHelpOverIt) {
  ExpectSameScreens(Keys().Type("x").Then(kF1).Then(kPgDn).Then(kEsc));
}

// Typed text with an accented letter, the insert-mode cursor, the cursor
// moved back inside the field.
TEST(EveryCell, AddFormWhileAFieldIsTyped) {
  ExpectSameScreens(Keys()
                        .Type("x")
                        .Then(kDown)
                        .Then(kEnter)
                        .Type("1992")
                        .Then(kEnter)
                        .Type("Fl\x82")
                        .Then(kIns)
                        .Type("er")
                        .Then(kLeft, 2)
                        .Then(kIns));
}

// All items sorted by team: the listing menus, three cards, the print choice.
TEST(EveryCell, SortedBrowserThenThePrintChoice) {
  ExpectSameScreens(
      Keys().Type("x").Then(kEnter).Then(kEnter).Then(kDown, 4).Then(kEnter).Then(kDown, 3).Then(
          kF2));
}

// Certain items: the rows typed and left as dots, the scan, the parameters
// shown with Ins, the delete question with its blinking "DELETE- ".
TEST(EveryCell, SearchEntryParametersAndTheDeleteQuestion) {
  ExpectSameScreens(Keys()
                        .Type("x")
                        .Then(kEnter)
                        .Then(kDown)
                        .Then(kEnter)
                        .Then(kEnter)
                        .Type("to")
                        .Then(kEnter, RowsBefore(Field::kTeam) - RowsBefore(Field::kIssueCompany))
                        .Type("braves")
                        .Then(kEnter, RowsFrom(Field::kTeam))
                        .Then(kIns)
                        .Type("q")
                        .Then(kDown)
                        .Then(kF8));
}

}  // namespace
}  // namespace stackard::testing
