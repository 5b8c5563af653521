// Keys written to the real program one at a time, at moments after the
// screen shows it busy: during the delete warning's pause and while a slow
// printer is asked for its state; at once as it starts; and keys held with
// Alt, Ctrl or Shift as xterm sends them.

#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <thread>

#include "session.h"
#include "support/cards.h"
#include "support/private_cups.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

using e2e::Session;
namespace fs = std::filesystem;

constexpr int kDeletePauseMs = 879;

std::string ThreeCards() {
  std::vector<CardRecord> cards;
  for (const char* name : {"Zorn, Al", "Maddux, Greg", "Aaron, Hank"}) {
    CardValues v;
    v.player = name;
    cards.push_back(MakeCard(v));
  }
  return FileOf(cards);
}

std::string Screen(const Session& s) {
  std::string out;
  for (int r = 1; r <= 25; ++r) out += s.Text(r, 1, 80) + "\n";
  return out;
}

// From the title page to the listing sorted by Team.
void ToBrowser(Session& s, const std::string& counter) {
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  // A person waits for each menu before the next key.
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("All items"); }));
  s.PumpFor(100);
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Sort by:"); }));
  for (int i = 0; i < 4; ++i) {
    s.PumpFor(100);
    s.Type(e2e::kDown);
  }
  s.PumpFor(100);
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitForText(1, 68, counter)) << Screen(s);
}

// The next line of the menu chosen, a key at a time.
void DownAndEnter(Session& s) {
  s.PumpFor(100);
  s.Type(e2e::kDown);
  s.PumpFor(100);
  s.Type(e2e::kEnter);
}

std::uintmax_t Cards(const Session& s) {
  return fs::file_size(s.Dir() / "Stackard.Dat") / kRecordSize;
}

TEST(TypeAheadEndToEnd, AKeyStruckAsTheProgramStartsDoesNotLeaveTheTitlePage) {
  Session s(80, 25);
  s.Type(" ");  // before the program has even read the terminal
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.PumpFor(500);
  EXPECT_TRUE(s.Shows("Title Page")) << Screen(s);
  EXPECT_FALSE(s.Shows("Main Menu"));
  s.Type(" ");
  EXPECT_TRUE(s.WaitForText(1, 36, "Main Menu"));
}

// Held with Ctrl or Alt, a key is a key of its own that no screen acts on:
// it moves no card, answers no question and types nothing. Shift with an
// arrow is the arrow.
TEST(TypeAheadEndToEnd, ChordsNeitherMoveTheBrowserNorAnswerNorType) {
  Session s(80, 25, {}, {}, {{"Stackard.Dat", ThreeCards()}});
  ToBrowser(s, "   1 of    3");
  struct Chord {
    const char* what;
    const char* bytes;
  };
  for (const Chord& c : {Chord{"Ctrl+End", "\x1b[1;5F"}, Chord{"Alt+End", "\x1b[1;3F"},
                         Chord{"Ctrl+Down", "\x1b[1;5B"}, Chord{"Alt+Down", "\x1b[1;3B"},
                         Chord{"Ctrl+PgDn", "\x1b[6;5~"}, Chord{"Alt+Space", "\x1b "},
                         Chord{"Meta+Down", "\x1b[1;9B"}, Chord{"Meta+End", "\x1b[1;9F"},
                         Chord{"Meta+Shift+Down", "\x1b[1;10B"}}) {
    SCOPED_TRACE(c.what);
    s.PumpFor(100);
    s.Type(c.bytes);
    s.PumpFor(200);
    EXPECT_EQ(s.Text(1, 68, 79), "   1 of    3");
  }
  s.Type("\x1b[1;2B");  // Shift+Down
  EXPECT_TRUE(s.WaitForText(1, 68, "   2 of    3"));
  s.PumpFor(100);
  s.Type(e2e::kEsc);
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));

  // The add form's first field: Alt+A types no "a".
  DownAndEnter(s);
  ASSERT_TRUE(s.WaitForText(1, 28, "Add an Item to Inventory"));
  s.PumpFor(100);
  for (const char* k : {"\x1b"
                        "a",
                        "1",
                        "\x1b"
                        "A",
                        "9"}) {
    s.Type(k);
    s.PumpFor(100);
  }
  EXPECT_EQ(s.Text(4, 17, 20), "19  ");
  s.Type(e2e::kEsc);
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));

  // "Are you sure?": Alt+Y and Alt+N answer nothing.
  DownAndEnter(s);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  for (const char* k : {"\x1by", "\x1bY", "\x1bn"}) {
    SCOPED_TRACE(k + 1);
    s.PumpFor(100);
    s.Type(k);
    s.PumpFor(200);
    EXPECT_FALSE(s.Exited());
    EXPECT_TRUE(s.Shows("Are you sure?   y/n"));
  }
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
  EXPECT_EQ(Cards(s), 3u);
}

// Waits for `text` in the add form's field on `row` (column 17 on).
bool FieldShows(Session& s, int row, const std::string& text) {
  return s.WaitForText(row, 17, text);
}

// A row copied from a spreadsheet, pasted into the add form: each cell in
// its field, the card stored as typed. Then, on the next card, a company
// pasted that is longer than its field, and a name holding a character
// code page 437 lacks: each typed as far as it goes.
TEST(TypeAheadEndToEnd, APastedRowFillsTheAddFormAndPastedNamesAreTypedAsFarAsTheyGo) {
  Session s(80, 25);
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.PumpFor(100);
  s.Type(e2e::kEnter);  // "Add item to inventory", the only choice on an empty inventory
  ASSERT_TRUE(s.WaitForText(1, 28, "Add an Item to Inventory"));
  s.PumpFor(100);
  s.Type(e2e::Pasted(
      "1989\tTopps\tStandard Issue\t311\t2\tGriffey, Ken\tSeattle Mariners\tOutfield\tRookie "
      "card\tNear mint\r\n"));
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  const CardValues first{.number = "311",
                         .quantity = 2,
                         .player = "Griffey, Ken",
                         .team = "Seattle Mariners",
                         .position = "Outfield",
                         .phrases = "Rookie card",
                         .comments = "Near mint"};
  EXPECT_EQ(ReadFile(s.Dir() / "Stackard.Dat"), FileOf({MakeCard(first)}));

  s.PumpFor(100);
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitForText(1, 28, "Add an Item to Inventory"));
  s.PumpFor(100);
  s.Type(e2e::kEnter);  // the year as offered
  s.PumpFor(100);
  s.Type(e2e::Pasted("Upper Deck Company Incorporated"));
  EXPECT_TRUE(FieldShows(s, 5, "Upper Deck Company Inc"));
  for (int k = 0; k < 4; ++k) {  // to Player's Name
    s.PumpFor(100);
    s.Type(e2e::kEnter);
  }
  s.PumpFor(100);
  s.Type(e2e::Pasted("Mu\u00f1oz\u20ac, Jos\u00e9"));
  EXPECT_TRUE(FieldShows(s, 10, "Mu\u00f1oz, Jos\u00e9 "));
  for (int k = 0; k < 5; ++k) {
    s.PumpFor(100);
    s.Type(e2e::kEnter);
  }
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  CardValues second = first;
  second.company = "Upper Deck Company Inc";
  second.player = "Mu\xa4oz, Jos\x82";
  EXPECT_EQ(ReadFile(s.Dir() / "Stackard.Dat"), FileOf({MakeCard(first), MakeCard(second)}));
}

// A paste is never a key where no field is typed: a pasted Space does not
// step the browser, a pasted "y" answers neither the delete question (while
// its warning beeps nor after) nor "Are you sure?".
TEST(TypeAheadEndToEnd, APasteNeverAnswers) {
  Session s(80, 25, {}, {}, {{"Stackard.Dat", ThreeCards()}});
  ToBrowser(s, "   1 of    3");
  s.Type(e2e::Pasted(" "));
  s.PumpFor(200);
  EXPECT_EQ(s.Text(1, 68, 79), "   1 of    3");
  s.Type(e2e::kF8);
  ASSERT_TRUE(s.WaitForText(25, 2, "DELETE- "));
  s.PumpFor(200);
  s.Type(e2e::Pasted("y"));  // during the warning beeps
  s.PumpFor(kDeletePauseMs + 200);
  EXPECT_EQ(Cards(s), 3u);
  s.Type(e2e::Pasted("y"));  // once the question waits
  s.Type(e2e::Pasted("yes\r"));
  s.PumpFor(300);
  EXPECT_EQ(Cards(s), 3u);
  EXPECT_TRUE(s.Shows("Are you sure you want to delete this item?"));
  s.Type("n");
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Shows("DELETE- "); })) << Screen(s);
  s.PumpFor(100);
  s.Type(e2e::kEsc);
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  s.PumpFor(100);
  s.Type(e2e::kDown);  // past "Add item to inventory" to "Quit program..."
  DownAndEnter(s);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  s.PumpFor(100);
  s.Type(e2e::Pasted("y"));
  s.PumpFor(300);
  EXPECT_FALSE(s.Exited());
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
  EXPECT_EQ(Cards(s), 3u);
}

// A paste whose end marker never comes ends after a second of silence; what
// came of it is no key, and keys count again after it.
TEST(TypeAheadEndToEnd, APasteWithoutItsEndIsNoKeys) {
  Session s(80, 25, {}, {}, {{"Stackard.Dat", ThreeCards()}});
  ASSERT_TRUE(s.WaitForText(20, 33, "Press any key..."));
  s.Type(" ");
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  DownAndEnter(s);  // the add form
  ASSERT_TRUE(s.WaitForText(1, 28, "Add an Item to Inventory"));
  s.PumpFor(100);
  s.Type("\x1b[200~1991\tFle");
  s.PumpFor(300);
  s.Type("er");
  s.PumpFor(300);
  EXPECT_EQ(s.Text(4, 17, 20), "    ");  // not yet: the paste may go on
  // After the silence, the paste as it came.
  EXPECT_TRUE(FieldShows(s, 4, "1991"));
  EXPECT_TRUE(FieldShows(s, 5, "Fleer "));
  EXPECT_EQ(s.CursorPos(), std::make_pair(5, 22));
  s.Type(e2e::kEsc);
  ASSERT_TRUE(s.WaitForText(1, 36, "Main Menu"));
  DownAndEnter(s);
  ASSERT_TRUE(s.WaitForText(15, 30, "Are you sure?   y/n"));
  s.PumpFor(100);
  s.Type("\x1b[200~y");
  s.PumpFor(1500);
  EXPECT_FALSE(s.Exited());
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), std::optional<int>(0));
}

TEST(TypeAheadEndToEnd, AKeyStruckDuringTheDeleteBeepsIsNotTheAnswer) {
  Session s(80, 25, {}, {}, {{"Stackard.Dat", ThreeCards()}});
  ToBrowser(s, "   1 of    3");
  s.Type(e2e::kF8);
  ASSERT_TRUE(s.WaitForText(25, 2, "DELETE- "));
  s.PumpFor(200);
  s.Type("y");
  s.PumpFor(kDeletePauseMs + 400);
  EXPECT_EQ(Cards(s), 3u);
  EXPECT_TRUE(s.WaitForText(25, 10, "Are you sure you want to delete this item?"));
  s.Type("y");  // now the question is asked
  EXPECT_TRUE(s.WaitForText(1, 68, "   1 of    2"));
  EXPECT_EQ(Cards(s), 2u);
}

TEST(TypeAheadEndToEnd, HelpStruckDuringTheDeleteBeepsOpensBeforeTheQuestionWaits) {
  Session s(80, 25, {}, {}, {{"Stackard.Dat", ThreeCards()}});
  ToBrowser(s, "   1 of    3");
  s.Type(e2e::kF8);
  ASSERT_TRUE(s.WaitForText(25, 2, "DELETE- "));
  auto shown = std::chrono::steady_clock::now();
  s.PumpFor(100);
  s.Type(e2e::kF1);
  ASSERT_TRUE(s.WaitForText(4, 12, "Help Screen "));
  auto help = std::chrono::steady_clock::now();
  // Before the end of the pause, with room for a slow machine.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(help - shown).count(),
            kDeletePauseMs);
  s.Type(e2e::kEsc);
  ASSERT_TRUE(s.WaitForText(25, 2, "DELETE- "));
  s.PumpFor(kDeletePauseMs);
  s.Type("n");
  EXPECT_TRUE(s.WaitUntil([&] { return !s.Shows("DELETE- "); }));
  EXPECT_EQ(Cards(s), 3u);
}

bool StartJob(Session& s) {
  s.Type(e2e::kF2);
  if (!s.WaitUntil([&] { return s.Shows("Just the above item?"); })) return false;
  s.Type(e2e::kEnter);  // All
  if (!s.WaitForText(25, 2, "Ready your printer and press ")) return false;
  s.Type(e2e::kEnter);
  return s.WaitForText(25, 2, "Printing in progress--");
}

TEST(TypeAheadEndToEnd, KeysStruckDuringAPrintJobDoNotMoveTheBrowserAndHelpOpensAtOnce) {
  if (std::string why = PrivateCups::Unavailable(); !why.empty()) GTEST_SKIP() << why;
  PrivateCups cups;
  ASSERT_TRUE(cups.WaitUntilRunning()) << cups.Log();
  ASSERT_TRUE(cups.AddQueue("q")) << cups.Log();
  const std::string cards = VariedFile(3000);
  {
    SCOPED_TRACE("End during the job");
    Session s(80, 25, {{"PRINTER", "q"}}, {}, {{"Stackard.Dat", cards}});
    ToBrowser(s, "   1 of 3000");
    ASSERT_TRUE(StartJob(s));
    s.Type(e2e::kEnd);
    ASSERT_TRUE(Eventually([&] { return fs::exists(cups.Out("q")); })) << cups.Log();
    ASSERT_TRUE(s.WaitUntil([&] { return !s.Shows("Printing in progress--"); }));
    s.PumpFor(300);
    EXPECT_EQ(s.Text(1, 68, 79), "   1 of 3000");
  }
  fs::remove(cups.Out("q"));
  {
    SCOPED_TRACE("F1 during the job");
    Session s(80, 25, {{"PRINTER", "q"}}, {}, {{"Stackard.Dat", cards}});
    ToBrowser(s, "   1 of 3000");
    ASSERT_TRUE(StartJob(s));
    s.Type(e2e::kF1);
    ASSERT_TRUE(s.WaitForText(4, 12, "Help Screen "));
    // The job waits while the help is open: it has not reached the printer.
    s.PumpFor(500);
    EXPECT_FALSE(fs::exists(cups.Out("q")));
    s.Type(e2e::kEsc);
    EXPECT_TRUE(Eventually([&] { return fs::exists(cups.Out("q")); })) << cups.Log();
    EXPECT_NE(ReadFile(cups.Out("q")).find("End of Listing--"), std::string::npos);
  }
}

// A spooler that takes every connection and answers nothing for a while, then
// hangs up: a printer that is slow to say it is not there.
class SilentSpooler {
 public:
  explicit SilentSpooler(const fs::path& socket_path) : path_(socket_path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0) {
      throw std::runtime_error("cannot listen on " + path_.string());
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        for (int i = 0; i < 12 && !stop_; ++i) usleep(50'000);
        close(c);
      }
    });
  }
  ~SilentSpooler() {
    stop_ = true;
    thread_.join();
    close(fd_);
    std::error_code ec;
    fs::remove(path_, ec);
  }

 private:
  fs::path path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(TypeAheadEndToEnd, AKeyStruckWhileTheSlowPrinterIsAskedDoesNotDismissTheProblem) {
  fs::path sock = fs::temp_directory_path() / ("stackard-spool-" + std::to_string(getpid()));
  SilentSpooler spooler(sock);
  Session s(80, 25, {{"CUPS_SERVER", sock.string()}, {"PRINTER", "slow"}}, {},
            {{"Stackard.Dat", ThreeCards()}});
  ToBrowser(s, "   1 of    3");
  s.Type(e2e::kF2);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Shows("Just the above item?"); }));
  s.Type(e2e::kEnter);
  ASSERT_TRUE(s.WaitForText(25, 2, "Ready your printer and press "));
  s.Type(e2e::kEnter);
  s.PumpFor(100);
  ASSERT_FALSE(s.Shows("There's a problem with the printer--"));
  s.Type(e2e::kEnter);  // struck while the printer is asked
  ASSERT_TRUE(s.WaitForText(25, 15, "There's a problem with the printer--"));
  s.PumpFor(500);
  EXPECT_TRUE(s.Shows("There's a problem with the printer--"));
  s.Type(e2e::kEnter);
  EXPECT_TRUE(s.WaitUntil([&] { return !s.Shows("There's a problem with the printer--"); }));
}

}  // namespace
}  // namespace stackard::testing
