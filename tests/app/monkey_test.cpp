// Random keys through the whole application, with a few hundred cards in a
// directory of its own. At every wait for a key the data file must be whole
// records, as many as the program counts, none left marked, and at most one
// card apart from what it was at the last wait; the listing position lies
// in the listing and the cursor on the screen. A quit starts the program
// again. Now and then a file call fails (STACKARD_MONKEY_FAULTS=0 for none):
// the run ends with one line and the file is as the checks want it. Seeded:
// a failure prints the seed and the last keys.
//
//   STACKARD_MONKEY_STEPS=1000000 STACKARD_MONKEY_SEED=7 ./stackard_app_tests
//   --gtest_filter=Monkey*

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/fatal_error.h"
#include "store/compact.h"
#include "support/capture_printer.h"
#include "support/direct_ui.h"
#include "support/fakes.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

long EnvOr(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct WeightedKey {
  RawKey key;
  int weight;
  const char* name;
};

// Weighted toward the keys the screens use.
const std::vector<WeightedKey> kKeys = {
    {key::kEnter, 14, "Enter"},
    {key::kEsc, 4, "Esc"},
    {key::kUp, 7, "Up"},
    {key::kDown, 9, "Down"},
    {key::kLeft, 3, "Left"},
    {key::kRight, 3, "Right"},
    {key::kPgUp, 3, "PgUp"},
    {key::kPgDn, 3, "PgDn"},
    {key::kHome, 2, "Home"},
    {key::kEnd, 2, "End"},
    {key::kIns, 2, "Ins"},
    {key::kDel, 3, "Del"},
    {key::kBackspace, 3, "Backspace"},
    {key::kF1, 2, "F1"},
    {key::kF2, 2, "F2"},
    {key::kF4, 4, "F4"},
    {key::kF8, 4, "F8"},
    {key::kF3, 1, "F3"},
    {key::kF10, 1, "F10"},
    {key::Char('y'), 6, "y"},
    {key::Char('n'), 3, "n"},
    {key::kSpace, 3, "Space"},
    {CharKey(9), 1, "Tab"},
};

// Hands the program random keys, each struck a random time after the one
// before was taken (on the test clock): mostly at once, now and then while
// the program is busy beeping, sorting or printing, which it sees when it
// looks; a wait lets the clock run up to the next key.
class MonkeyTerminal : public Terminal {
 public:
  MonkeyTerminal(unsigned seed, long steps, FixedClock& clock)
      : rng_(seed), steps_left_(steps), clock_(clock) {
    for (const WeightedKey& k : kKeys) total_weight_ += k.weight;
    PlanNext();
  }

  void Present(const TextScreen&) override {}
  void Bell() override {}
  std::optional<RawKey> ReadKey(int timeout_ms) override {
    if (timeout_ms < 0) {
      if (at_wait) at_wait();
      if (steps_left_ <= 0) throw InputClosed();
      clock_.ms = std::max(clock_.ms, next_at_);
      return Next();
    }
    if (steps_left_ <= 0 || clock_.ms < next_at_) return std::nullopt;
    return Next();
  }
  std::string TakePaste() override { return std::move(paste_); }
  std::string LastKeys() const {
    std::string s;
    for (const std::string& k : last_) s += k + " ";
    return s;
  }
  long StepsLeft() const { return steps_left_; }

  std::function<void()> at_wait;

 private:
  void PlanNext() {
    // A quick typist, a slow one, or a pause.
    const auto r = rng_() % 10;
    next_at_ = clock_.ms + static_cast<std::int64_t>(r < 6   ? rng_() % 20
                                                     : r < 9 ? rng_() % 400
                                                             : rng_() % 3000);
  }

  RawKey Next() {
    --steps_left_;
    PlanNext();
    RawKey k;
    std::string name;
    const auto pick = rng_() % 100;
    if (pick < 12) {
      // A digit or a letter, as typed into a field.
      const char* chars = "0123456789abcdefghijklmnopqrstuvwxyzABCXYZ ,.-";
      k = key::Char(chars[rng_() % 46]);
      name = std::string("'") + static_cast<char>(k.code) + "'";
    } else if (pick < 14) {
      k = CharKey(static_cast<std::uint8_t>(rng_() & 0xFF));
      name = "#" + std::to_string(k.code);
    } else if (pick < 16) {
      // A paste: letters, accents, cells apart by tabs, line ends, and now
      // and then a character 437 lacks.
      const char* chars = "0123456789abcdefghijklmnopqrstuvwxyzABC ,.-\t\t\r\r\x82";
      paste_.clear();
      for (auto n = rng_() % 90; n > 0; --n) paste_ += chars[rng_() % 48];
      if (rng_() % 4 == 0) paste_ += '\0';
      k = key::kPaste;
      name = "paste of " + std::to_string(paste_.size());
    } else {
      int w = static_cast<int>(rng_() % static_cast<unsigned>(total_weight_));
      for (const WeightedKey& c : kKeys) {
        if ((w -= c.weight) < 0) {
          k = c.key;
          name = c.name;
          break;
        }
      }
    }
    last_.push_back(name);
    if (last_.size() > 40) last_.pop_front();
    return k;
  }

  std::mt19937 rng_;
  long steps_left_;
  FixedClock& clock_;
  std::int64_t next_at_ = 0;
  int total_weight_ = 0;
  std::deque<std::string> last_;
  std::string paste_;
};

// The plain file calls, one of which fails now and then (a disk that
// breaks, fills up or runs out of handles), at a seeded random call.
class FlakyOps : public FileOps {
 public:
  explicit FlakyOps(unsigned seed) : rng_(seed) { Plan(); }

  int Open(const char* path, int flags, mode_t mode) override {
    return Fails({EACCES, EMFILE, ENOSPC}) ? -1 : FileOps::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return Fails({ENOSPC, EIO}) ? -1 : FileOps::Write(fd, data, size);
  }
  ssize_t PRead(int fd, void* data, std::size_t size, off_t at) override {
    return Fails({EIO}) ? -1 : FileOps::PRead(fd, data, size, at);
  }
  ssize_t PWrite(int fd, const void* data, std::size_t size, off_t at) override {
    return Fails({ENOSPC, EIO}) ? -1 : FileOps::PWrite(fd, data, size, at);
  }
  // Noted, not made: the monkey plays many changes on a shared disk.
  int Sync(int) override { return Fails({EIO}) ? -1 : 0; }
  int DataSync(int) override { return Fails({EIO}) ? -1 : 0; }
  int Truncate(int fd, off_t length) override {
    return Fails({EIO}) ? -1 : FileOps::Truncate(fd, length);
  }
  int Close(int fd) override {
    int r = FileOps::Close(fd);
    return Fails({EIO}) ? -1 : r;
  }
  int Rename(const char* from, const char* to) override {
    return Fails({EXDEV, EIO}) ? -1 : FileOps::Rename(from, to);
  }
  int Unlink(const char* path) override { return Fails({EACCES}) ? -1 : FileOps::Unlink(path); }

  bool enabled = true;
  long injected = 0;

 private:
  void Plan() { fail_at_ = calls_ + 1 + static_cast<long>(rng_() % 400); }
  bool Fails(std::initializer_list<int> errors) {
    if (!enabled || ++calls_ != fail_at_) return false;
    ++injected;
    errno = errors.begin()[rng_() % errors.size()];
    Plan();
    return true;
  }

  std::mt19937 rng_;
  long calls_ = 0;
  long fail_at_ = 0;
};

// The whole file in one read (a test helper reading byte by byte would be
// the slowest part of a long run).
std::string ReadWhole(const std::filesystem::path& path) {
  std::string data;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return data;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    data.resize(static_cast<std::size_t>(st.st_size));
    ssize_t got = ::pread(fd, data.data(), data.size(), 0);
    data.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return data;
}

std::string_view RecordAt(std::string_view data, std::size_t i) {
  return data.substr(i * kRecordSize, kRecordSize);
}

// How many records must go, come or change to turn file `a` into file `b`,
// counted up to 2: an add, a removal and a change in place each count one.
int Distance(std::string_view a, std::string_view b) {
  const std::size_t na = a.size() / kRecordSize, nb = b.size() / kRecordSize;
  if (na == nb) {
    int changed = 0;
    for (std::size_t i = 0; i < na && changed < 2; ++i) changed += RecordAt(a, i) != RecordAt(b, i);
    return changed;
  }
  std::string_view longer = na > nb ? a : b, shorter = na > nb ? b : a;
  const std::size_t nl = std::max(na, nb), ns = std::min(na, nb);
  if (nl - ns > 1) return 2;
  std::size_t i = 0;
  while (i < ns && RecordAt(shorter, i) == RecordAt(longer, i)) ++i;
  for (std::size_t j = i; j < ns; ++j) {
    if (RecordAt(shorter, j) != RecordAt(longer, j + 1)) return 2;
  }
  return 1;
}

TEST(Monkey, RandomKeysNeverBreakTheFileOrTheProgram) {
  const long steps = EnvOr("STACKARD_MONKEY_STEPS", 5000);
  const unsigned seed = static_cast<unsigned>(EnvOr("STACKARD_MONKEY_SEED", 20261222));
  const std::string where = "seed " + std::to_string(seed) + " (STACKARD_MONKEY_SEED)";
  FlakyOps ops(seed);
  ops.enabled = EnvOr("STACKARD_MONKEY_FAULTS", 1) != 0;

  TempDir dir;
  std::mt19937 card_rng(seed);
  // Cards to append to the file, told apart by player and team.
  auto more_cards = [&](int n) {
    const char* teams[] = {"Atlanta Braves", "Boston Red Sox", "Chicago Cubs", "Detroit Tigers"};
    std::vector<CardRecord> cards;
    for (int i = 1; i <= n; ++i) {
      CardValues v;
      v.player = "Player " + std::to_string(card_rng() % 1000);
      v.team = teams[card_rng() % 4];
      v.year = std::to_string(1950 + card_rng() % 40);
      v.quantity = static_cast<int>(card_rng() % 5);
      cards.push_back(MakeCard(v));
    }
    return FileOf(cards);
  };
  dir.Write("Stackard.Dat", more_cards(300));
  {
    std::string help;
    for (int i = 1; i <= 220; ++i) help += "Line " + std::to_string(i) + "\r\n";
    dir.Write("Stackard.Hlp", help);
  }

  ToneLog tones;
  FixedClock clock;
  MonkeyTerminal term(seed, steps, clock);
  CapturePrinter printer;
  AppConfig config;
  config.dir = dir.path();
  config.help_dirs = {dir.path()};
  config.file_ops = &ops;

  std::string last = ReadWhole(dir / "Stackard.Dat");
  Application* app = nullptr;
  long waits = 0, editing = 0, browsing = 0;
  std::string failure;
  // Only when a second failure kept a card from being put back does one
  // stay marked, and the run's last line said so.
  bool marked_told = false;
  // Likewise part of a card at the end, after an add whose cut-off failed.
  bool tail_told = false;
  term.at_wait = [&] {
    if (!failure.empty()) throw InputClosed();
    ++waits;
    std::ostringstream why;
    struct stat st {};
    const bool exists = ::stat((dir / "Stackard.Dat").c_str(), &st) == 0;
    const long long size = exists ? st.st_size : 0;
    if (size % kRecordSize != 0 && !tail_told) why << "file of " << size << " bytes; ";
    tail_told = tail_told && size % kRecordSize != 0;  // until an add writes over it
    if (app->file.IsOpen() &&
        app->file.RecordCount() * 1LL * kRecordSize != size - size % kRecordSize) {
      why << "counts " << app->file.RecordCount() << " records in " << size << " bytes; ";
    }
    std::string now = ReadWhole(dir / "Stackard.Dat");
    bool marked = false;
    for (std::size_t i = 0; i < now.size() / kRecordSize; ++i) {
      if (!RecordAt(now, i).starts_with(kDeleteMark)) continue;
      marked = true;
      if (!marked_told) why << "record " << i + 1 << " left marked; ";
    }
    marked_told = marked_told && marked;  // until a compaction takes it
    if (Distance(last, now) > 1) why << "more than one card changed at one key; ";
    last = std::move(now);
    const Listing& l = app->listing.current;
    if (l.count > 0 && (l.pos < 1 || l.pos > l.count)) {
      why << "listing at " << l.pos << " of " << l.count << "; ";
    }
    const TextScreen& s = app->ui.screen;
    editing += s.CursorVisible();
    browsing += s.RowText(25, 2, 3) == std::string{'\x18', '\x19'};
    if (s.CursorVisible() && (s.CursorRow() < 1 || s.CursorRow() > kRows || s.CursorCol() < 1 ||
                              s.CursorCol() > kCols)) {
      why << "cursor at " << s.CursorRow() << "," << s.CursorCol() << "; ";
    } else if (s.CursorVisible() && AttrBg(s.At(s.CursorRow(), s.CursorCol()).attr) != 7) {
      // Shown only in a field being edited, which is drawn as a light bar.
      why << "cursor at " << s.CursorRow() << "," << s.CursorCol() << " outside a field; ";
    }
    if (!why.str().empty()) {
      failure = why.str();
      throw InputClosed();
    }
    // Keep the logs of a long run small.
    if (printer.bytes.size() > (1u << 20)) printer.bytes.clear();
    if (tones.tones.size() > 10000) tones.Clear();
  };

  int runs = 0, fatal = 0;
  std::string last_fatal;
  while (term.StepsLeft() > 0 && failure.empty()) {
    // A long run deletes much; between runs the file is filled up again so
    // that the listings stay a few hundred cards long.
    if (std::string now = ReadWhole(dir / "Stackard.Dat"); now.size() / kRecordSize < 100 &&
                                                           now.size() % kRecordSize == 0 &&
                                                           Distance(last, now) <= 1) {
      last = now + more_cards(200);
      dir.Write("Stackard.Dat", last);
    }
    Application a(term, tones, clock, printer, config);
    app = &a;
    ++runs;
    try {
      a.Run();
    } catch (const FatalError& e) {
      // A failed file call ends the run with one line; then the program
      // starts again on what the disk holds.
      const std::string what = e.what();
      if (what.empty() || what.find('\n') != std::string::npos) {
        failure = "the program ended with no clear line: " + what;
      }
      ++fatal;
      last_fatal = what;
      if (what.find("it stays marked") != std::string::npos) marked_told = true;
      if (what.find("left at the end of the file") != std::string::npos) tail_told = true;
    } catch (const std::exception& e) {
      failure = std::string("the program ended with: ") + e.what();
    }
    app = nullptr;
  }
  EXPECT_EQ(failure, "") << where << ", after " << steps - term.StepsLeft()
                         << " keys; the last keys: " << term.LastKeys()
                         << "; the last run ended by a failed call: " << last_fatal;
  const std::string data = dir.Exists("Stackard.Dat") ? dir.Read("Stackard.Dat") : "";
  EXPECT_EQ(data.size() % kRecordSize, 0u) << where;
  EXPECT_FALSE(dir.Exists("Temp.Dat")) << where;
  std::printf(
      "%ld keys, %ld waits (%ld in a field, %ld in the browser), %d runs of the program, %ld file "
      "calls failed, %d runs ended by one, %zu cards at the end (%s)\n",
      steps - term.StepsLeft(), waits, editing, browsing, runs, ops.injected, fatal,
      data.size() / kRecordSize, where.c_str());
  // The keys reach the screens that change the file.
  EXPECT_GT(editing, waits / 20) << where;
  EXPECT_GT(browsing, waits / 50) << where;
}

}  // namespace
}  // namespace stackard::testing
