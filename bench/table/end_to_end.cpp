// The real binary in a pseudo-terminal: each figure is taken from outside,
// from the key written to the last byte of the program's answer.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pty.h"
#include "sections.h"
#include "store/card_record.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/temp_dir.h"

namespace stackard::bench {
namespace {

constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kF4 = "\x1bOS";
constexpr const char* kF8 = "\x1b[19~";

// A directory holding the help file and an inventory.
struct Place {
  Place(const std::string& cards) {
    dir.Write(kDataFileName, cards);
    std::ifstream help(std::string(STACKARD_SOURCE_DIR) + "/Stackard.Hlp", std::ios::binary);
    dir.Write("Stackard.Hlp", std::string(std::istreambuf_iterator<char>(help), {}));
  }
  void Restore(const std::string& cards) const { dir.Write(kDataFileName, cards); }
  testing::TempDir dir{"bench"};
};

// The numbers in the counter at the top right: "   7 of 9999".
std::pair<int, int> CounterOf(const Pty& p) {
  std::string t = p.Text(1, 60, 79);
  std::size_t of = t.find(" of ");
  if (of == std::string::npos) return {0, 0};
  std::size_t from = t.find_last_of(' ', of - 1);
  return {std::atoi(t.c_str() + (from == std::string::npos ? 0 : from + 1)),
          std::atoi(t.c_str() + of + 4)};
}

bool Counter(const Pty& p, int pos, int count) {
  return CounterOf(p) == std::pair{pos, count};
}

class Stackard {
 public:
  Stackard(const Options& o, const Place& place) : p_(place.dir.path(), {o.stackard_binary}) {}

  Reply Start() {
    return p_.Started([this] { return p_.Text(20, 33, 48) == "Press any key..."; });
  }
  void ToMainMenu() {
    Start();
    MainMenu("x");
  }
  void MainMenu(const char* key) {
    p_.Press(key, [this] { return p_.Text(1, 36, 44) == "Main Menu" && p_.Shows("Quit program"); });
  }
  // From the main menu to the "Sort by:" menu on `line` (1-6).
  void SortMenuOn(int line) {
    p_.Press(kEnter, [this] { return p_.Shows("Certain items"); });
    p_.Press(kEnter, [this] { return p_.Shows("Sort by:"); });
    for (int k = 1; k < line; ++k) {
      p_.Press(kDown, [this, k] { return p_.At(12 + k, 32).bg == 7; });
    }
  }
  // Enter on the sort line until the first card of `count` is drawn.
  Reply SortEnter(int count) {
    return p_.Press(kEnter, [this, count] {
      return Counter(p_, 1, count) && p_.Shows(FieldOf(Field::kComments).label);
    });
  }
  // From the main menu: a search on the team "braves", the last Enter timed.
  Reply Search() {
    p_.Press(kEnter, [this] { return p_.Shows("Certain items"); });
    p_.Press(kDown);
    p_.Press(kEnter, [this] { return p_.Shows("the following parameters"); });
    for (int row = 1; row <= 6; ++row) p_.Press(kEnter);
    for (char c : std::string("braves")) p_.Press(std::string(1, c));
    for (int row = 7; row <= 9; ++row) p_.Press(kEnter);
    return p_.Press(kEnter, [this] {
      return p_.Text(1, 20, 59).find("Certain items") != std::string::npos && ShownCount() > 0 &&
             p_.Shows(FieldOf(Field::kComments).label);
    });
  }
  int ShownCount() const { return CounterOf(p_).second; }
  int ShownPos() const { return CounterOf(p_).first; }
  Reply Step(const char* key, int pos, int count) {
    return p_.Press(key, [this, pos, count] { return Counter(p_, pos, count); });
  }
  // F8 and "y" on the card shown; the time from "y" to the browser on one
  // card fewer.
  Reply Delete(int count) {
    p_.Press(kF8, [this] { return p_.Shows("y/n"); });
    // A key struck during the warning's beeps is thrown away: answer after them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return p_.Press("y", [this, count] {
      return ShownCount() == count - 1 && !p_.Shows("Stand by") && !p_.Shows("y/n");
    });
  }
  // F4 on the card shown: the issue year becomes 1990.
  void Modify() {
    p_.Press(kF4, [this] { return p_.Shows("Highlight the field"); });
    p_.Press(kEnter);
    for (char c : std::string("1990")) p_.Press(std::string(1, c));
    p_.Press(kEnter, [this] { return p_.Shows("may not be in correct order"); });
  }
  void Back() { MainMenu(kEsc); }
  // Quits from the main menu; the peak resident size of the whole run.
  long Quit() {
    p_.Press(kDown);
    p_.Press(kDown);
    p_.Press(kEnter, [this] { return p_.Shows("Are you sure?"); });
    long peak = p_.PeakKiB();
    p_.Press("y", [] { return true; });
    p_.AwaitEnd();
    return peak;
  }
  Pty& pty() { return p_; }
  const Pty& pty() const { return p_; }

 private:
  Pty p_;
};

Reply MinimalStart(const Options& o, const Place& place, Pty*& keep) {
  keep = new Pty(place.dir.path(), {o.minimal_binary});
  return keep->Started([keep] { return keep->Text(20, 33, 48) == "Press any key..."; });
}

// The fewest bytes an xterm needs to turn `from` into `to`: for each changed
// cell the cursor move (absolute, or forward on the row, or the unchanged
// cells rewritten when that is shorter), the colour change, the character.
std::size_t FewestBytes(const Screen& from, const Screen& to) {
  auto digits = [](int n) { return std::to_string(n).size(); };
  auto utf8 = [](std::uint32_t c) -> std::size_t { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; };
  auto sgr = [&](const Cell* now, const Cell& want) -> std::size_t {
    std::vector<std::size_t> params;
    auto colour = [&](int c, int base) -> std::size_t {
      if (c < 0) return 2;                    // 39 / 49
      if (c < 8) return 2;                    // 3x / 4x
      if (c < 16) return base == 30 ? 2 : 3;  // 9x / 10x
      return 5 + digits(c);                   // 38;5;n
    };
    if (!now || now->fg != want.fg) params.push_back(colour(want.fg, 30));
    if (!now || now->bg != want.bg) params.push_back(colour(want.bg, 40));
    if (!now || now->bold != want.bold) params.push_back(want.bold ? 1 : 2);
    if (!now || now->blink != want.blink) params.push_back(want.blink ? 1 : 2);
    if (!now || now->reverse != want.reverse) params.push_back(want.reverse ? 1 : 2);
    if (params.empty()) return 0;
    std::size_t n = 3 + params.size() - 1;
    for (std::size_t p : params) n += p;
    return n;
  };
  std::size_t total = 0;
  int cur_r = -1, cur_c = -1;
  const Cell* attrs = nullptr;
  Cell last{};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      std::size_t i = static_cast<std::size_t>(r * kCols + c);
      if (from[i] == to[i]) continue;
      if (cur_r != r || cur_c != c) {
        std::size_t jump = 4 + digits(r + 1) + digits(c + 1);  // ESC [ r ; c H
        if (cur_r == r && cur_c < c) {
          jump = std::min(jump, 3 + digits(c - cur_c));  // ESC [ n C
          std::size_t rewrite = 0;
          bool same = true;
          for (int k = cur_c; k < c; ++k) {
            const Cell& x = to[static_cast<std::size_t>(r * kCols + k)];
            same = same && attrs && x.fg == last.fg && x.bg == last.bg && x.bold == last.bold &&
                   x.blink == last.blink && x.reverse == last.reverse;
            rewrite += utf8(x.ch);
          }
          if (same) jump = std::min(jump, rewrite);
        }
        total += jump;
      }
      total += sgr(attrs, to[i]);
      last = to[i];
      attrs = &last;
      total += utf8(to[i].ch);
      cur_r = r;
      cur_c = c + 1;
    }
  }
  return total;
}

void WriteScreens(const std::string& path, const std::vector<Screen>& screens) {
  std::ofstream out(path);
  for (const Screen& s : screens) {
    for (const Cell& c : s) {
      out << c.ch << ' ' << c.fg << ' ' << c.bg << ' '
          << (c.bold ? 1 : 0) + (c.blink ? 2 : 0) + (c.reverse ? 4 : 0) << '\n';
    }
  }
}

struct Steps {
  std::vector<double> ms;
  std::vector<double> bytes;
  std::vector<double> fewest;
  std::vector<Screen> screens;  // before the first step, then after each
};

// `times` presses of `key` in a browser at entry 1 of `count`, moving `by`.
Steps Browse(Stackard& s, const char* key, int by, int count, int times, int& pos) {
  Steps st;
  st.screens.push_back(s.pty().Snapshot());
  for (int k = 0; k < times; ++k) {
    pos = std::min(count, pos + by);
    Reply r = s.Step(key, pos, count);
    st.screens.push_back(s.pty().Snapshot());
    st.ms.push_back(r.ms);
    st.bytes.push_back(static_cast<double>(r.bytes));
    st.fewest.push_back(
        static_cast<double>(FewestBytes(st.screens[st.screens.size() - 2], st.screens.back())));
  }
  return st;
}

// The minimal program shows the same screens one key after another; the
// bytes it writes per key.
double MinimalBytesPerKey(const Options& o, const Place& place, const std::vector<Screen>& screens,
                          bool& same_screens) {
  const std::string file = (place.dir.path() / "screens.txt").string();
  WriteScreens(file, screens);
  Pty p(place.dir.path(), {o.minimal_binary, file});
  p.Started([&p] { return p.Shows("Stackard"); });
  std::vector<double> bytes;
  same_screens = p.Snapshot() == screens[0];
  for (std::size_t k = 1; k < screens.size(); ++k) {
    Reply r = p.Press(" ");
    same_screens = same_screens && p.Snapshot() == screens[k];
    bytes.push_back(static_cast<double>(r.bytes));
  }
  return Median(bytes);
}

double Max(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

}  // namespace

void EndToEndRows(const Options& o, const AddRow& add) {
  const int count = o.quick ? 2000 : kMaxRecords;
  const std::string cards = testing::CardFile(count, testing::CardKind::kVaried);
  const std::string n_cards = std::to_string(count) + " cards";
  Place place(cards);

  // Start-up, both programs in turn.
  if (o.Wants("start-up")) {
    Pty* minimal = nullptr;
    Paired p = Alternate(
        o.e2e_rounds,
        [&] {
          Stackard s(o, place);
          Reply r = s.Start();
          if (!s.pty().WaitingForKey()) throw std::runtime_error("not waiting after start-up");
          return r.ms;
        },
        [&] {
          Reply r = MinimalStart(o, place, minimal);
          bool waiting = minimal->WaitingForKey();
          delete minimal;
          if (!waiting) throw std::runtime_error("the minimal program is not waiting");
          return r.ms;
        });
    add(MakeRow("start-up: to the first wait for a key, " + n_cards, p, "minimal ncursesw program",
                "ms", 2.0));
  }

  // Sorting by Team, then browsing: time and bytes per key.
  if (o.WantsAny("sort", "keystroke", "compact")) {
    std::vector<double> enter_ms, enter_bytes;
    for (int k = 0; k < o.e2e_rounds; ++k) {
      Stackard s(o, place);
      s.ToMainMenu();
      s.SortMenuOn(5);
      Reply r = s.SortEnter(count);
      enter_ms.push_back(r.ms);
      enter_bytes.push_back(static_cast<double>(r.bytes));
    }
    add(BoundRow("sort: Enter on Team to the first card, end to end, " + n_cards, Median(enter_ms),
                 kFrameMs, kFrameName, "ms", 1.0));

    Stackard s(o, place);
    s.ToMainMenu();
    s.SortMenuOn(5);
    s.SortEnter(count);
    int pos = 1;
    const int times = o.quick ? 3 : 15;
    Steps down = Browse(s, kDown, 1, count, times, pos);
    Steps pgdn = Browse(s, kPgDn, 10, count, times, pos);
    add(BoundRow("keystroke: Down in the browser, end to end", Median(down.ms), kFrameMs,
                 kFrameName, "ms", 1.0));
    add(BoundRow("keystroke: PgDn in the browser, end to end", Median(pgdn.ms), kFrameMs,
                 kFrameName, "ms", 1.0));
    for (auto [name, st] : {std::pair{"Down", &down}, std::pair{"PgDn", &pgdn}}) {
      bool same = false;
      double peer = MinimalBytesPerKey(o, place, st->screens, same);
      add(BoundRow(std::string("keystroke: bytes per ") + name, Median(st->bytes), peer,
                   same ? "minimal ncursesw program, same screens"
                        : "minimal ncursesw program, same screens (colours differ)",
                   "bytes", 1.2));
      add(BoundRow(std::string("keystroke: bytes per ") + name, Median(st->bytes),
                   Median(st->fewest), "fewest bytes for the cells that changed", "bytes", 1.2));
      add(BoundRow(std::string("keystroke: most bytes for one ") + name, Max(st->bytes),
                   Median(enter_bytes), "the browser's first full screen", "bytes", 0.5));
    }
    // Deleting the card shown, compaction included.
    std::vector<double> delete_ms;
    int left = count;
    for (int k = 0; k < o.e2e_rounds; ++k) {
      Reply r = s.Delete(left);
      --left;
      pos = s.ShownPos();
      delete_ms.push_back(r.ms);
    }
    add(BoundRow("compact: y of a delete to the browser one card fewer, end to end, " + n_cards,
                 Median(delete_ms), kFrameMs, kFrameName, "ms", 1.0));
    place.Restore(cards);
  }

  // The sort's worst size, repeating keys sorted by Position.
  if (o.Wants("sort")) {
    const int worst = std::min(o.worst_sort_size, count);
    Place regular(testing::CardFile(worst, testing::CardKind::kRegular));
    std::vector<double> ms;
    for (int k = 0; k < o.e2e_rounds; ++k) {
      Stackard s(o, regular);
      s.ToMainMenu();
      s.SortMenuOn(6);
      ms.push_back(s.SortEnter(worst).ms);
    }
    add(BoundRow("sort: Enter on Position to the first card, end to end, repeating keys, " +
                     std::to_string(worst) + " cards",
                 Median(ms), kFrameMs, kFrameName, "ms", 1.0));
  }

  // A search on one field.
  if (o.Wants("search")) {
    std::vector<double> ms;
    for (int k = 0; k < o.e2e_rounds; ++k) {
      Stackard s(o, place);
      s.ToMainMenu();
      ms.push_back(s.Search().ms);
    }
    add(BoundRow("search: last Enter to the first card, end to end, 1 criterion, " + n_cards,
                 Median(ms), kFrameMs, kFrameName, "ms", 1.0));
  }

  // Peak resident size: sort, browse, search, modify, delete, quit; against
  // the minimal program started and ended by a key.
  if (o.Wants("memory")) {
    std::vector<double> ours, floor;
    for (int k = 0; k < (o.quick ? 1 : 3); ++k) {
      {
        Stackard s(o, place);
        s.ToMainMenu();
        s.SortMenuOn(5);
        s.SortEnter(count);
        int pos = 1;
        Browse(s, kDown, 1, count, 5, pos);
        Browse(s, kPgDn, 10, count, 5, pos);
        s.Back();
        s.Search();
        s.Modify();
        s.Delete(s.ShownCount());
        s.Back();
        ours.push_back(static_cast<double>(s.Quit()));
        place.Restore(cards);
      }
      Pty* minimal = nullptr;
      MinimalStart(o, place, minimal);
      floor.push_back(static_cast<double>(minimal->PeakKiB()));
      minimal->Press("x", [] { return true; });
      minimal->AwaitEnd();
      delete minimal;
    }
    add(BoundRow("memory: peak resident size, sort, browse, search, modify, delete, " + n_cards,
                 Median(ours), Median(floor), "minimal ncursesw program", "KiB", 2.0));
  }
}

}  // namespace stackard::bench
