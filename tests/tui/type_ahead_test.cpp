// Keys struck while the program is busy, one at a time with a person's
// pauses: during the delete warning's beeps, a printer probe, a print job, a
// sort. Typed-ahead keys are thrown away where a screen empties the
// type-ahead; F1 is served as soon as it is struck.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

namespace stackard::testing {
namespace {

constexpr int kDeletePauseMs = 879;  // 16 ticks after the second beep begins

std::vector<CardRecord> ManyCards(int n) {
  std::vector<CardRecord> cards;
  for (int i = 1; i <= n; ++i) {
    CardValues v;
    v.player = "Player " + std::to_string(100000 + i);
    v.team = "Team " + std::to_string(i % 7);
    cards.push_back(MakeCard(v));
  }
  return cards;
}

// The application on `n` cards, the numbered help file, the title page left
// and the listing sorted by Team on screen.
struct Busy {
  explicit Busy(int n = 3) {
    t.WriteNumberedHelp();
    t.WriteCards(ManyCards(n));
    t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter);
    for (int i = 0; i < 4; ++i) t.term.Press(key::kDown);
    t.term.Press(key::kEnter);
  }
  std::string Counter() const { return t.Row(1, 68, 79); }
  std::size_t Cards() const { return t.DataFile().size() / kRecordSize; }

  TestApp t;
};

TEST(TypeAhead, KeysStruckDuringTheDeleteBeepsAreNotTheAnswer) {
  struct Case {
    int y_after_ms;
    bool deleted;
  };
  const Case cases[] = {
      {100, false},  // during the beeps: thrown away, the question waits
      {500, false},
      {kDeletePauseMs - 20, false},
      {kDeletePauseMs + 100, true},  // after the question: the answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y_after_ms);
    Busy b;
    b.t.term.Press(key::kF8).After(c.y_after_ms, key::Char('y'));
    EXPECT_EQ(b.t.Run(), RunResult::kInputClosed);
    EXPECT_EQ(b.Cards(), c.deleted ? 2u : 3u);
    if (!c.deleted) {
      EXPECT_EQ(b.t.Row(25, 2, 57), "DELETE- Are you sure you want to delete this item?   y/n");
    }
  }
}

TEST(TypeAhead, HelpStruckDuringTheDeleteBeepsOpensAtOnceAndTheQuestionGoesOn) {
  Busy b;
  b.t.term.Press(key::kF8).After(200, key::kF1).Press(key::kEsc).Press(key::Char('y'));
  EXPECT_EQ(b.t.Run(), RunResult::kInputClosed);
  const std::vector<std::int64_t>& at = b.t.term.taken_at;
  ASSERT_GE(at.size(), 4u);
  const std::size_t f8 = at.size() - 4, f1 = f8 + 1, esc = f8 + 2;
  EXPECT_LE(at[esc] - at[f1], 33);  // the help waited for Esc within a frame of F1
  EXPECT_LT(at[esc] - at[f8], kDeletePauseMs);
  EXPECT_EQ(b.Cards(), 2u);  // the question went on and took the y
}

TEST(TypeAhead, KeysStruckBeforeThePrinterProblemShowsDoNotDismissIt) {
  Busy b;
  b.t.printer.ready = false;
  b.t.printer.clock = &b.t.clock;
  b.t.printer.ready_ms = 300;  // a stopped printer is slow to answer
  b.t.term.Press(key::kF2).Press(key::kEnter).Press(key::kEnter).After(100, key::kEnter);
  EXPECT_EQ(b.t.Run(), RunResult::kInputClosed);
  EXPECT_EQ(b.t.Row(25, 15, 68), "There's a problem with the printer--  Press any key...");
}

TEST(TypeAhead, KeysStruckDuringAPrintJobDoNotMoveTheBrowser) {
  Busy b(3000);
  b.t.term.Press(key::kF2).Press(key::kEnter).Press(key::kEnter).After(100, key::kEnd);
  EXPECT_EQ(b.t.Run(), RunResult::kInputClosed);
  EXPECT_EQ(b.t.printer.jobs_ended, 1);
  EXPECT_EQ(b.Counter(), "   1 of 3000");
}

TEST(TypeAhead, HelpStruckDuringAPrintJobOpensBeforeTheJobEnds) {
  Busy b(3000);
  b.t.term.Press(key::kF2).Press(key::kEnter).Press(key::kEnter).After(100, key::kF1);
  EXPECT_EQ(b.t.Run(), RunResult::kInputClosed);  // ends in the help, mid-job
  EXPECT_EQ(b.t.printer.jobs_ended, 0);
  EXPECT_GT(b.t.printer.bytes.size(), 0u);
  EXPECT_LT(b.t.printer.bytes.size(), 3000u * 50);  // a few pages of about 1000 cards
  EXPECT_EQ(b.t.Row(6, 12, 16), "Line ");           // the help text on screen
}

TEST(TypeAhead, KeysTypedDuringTheSortDoNotMoveTheBrowser) {
  TestApp t;
  t.WriteNumberedHelp();
  t.WriteCards(ManyCards(3000));
  t.term.Press(key::kSpace).Press(key::kEnter).Press(key::kEnter);
  for (int i = 0; i < 4; ++i) t.term.Press(key::kDown);
  t.term.Press(key::kEnter).Ahead(key::kDown).Ahead(key::kDown);
  EXPECT_EQ(t.Run(), RunResult::kInputClosed);
  EXPECT_EQ(t.Row(1, 68, 79), "   1 of 3000");
}

}  // namespace
}  // namespace stackard::testing
