/*
 * Checks that compaction drops the marked cards, keeps the others in order, and on a failure
 * leaves either the old file or the complete new one. The file tests write numbered cards into a
 * directory and compare the resulting bytes with a file built from the cards that should remain.
 * FaultyOps records the file calls, shortens writes or makes a chosen call fail. The failure test
 * goes through DeleteItem, so it also covers taking the mark back, while the last test adjusts a
 * listing in memory and needs no file.
 */
#include "store/compact.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "cards/delete_item.h"
#include "support/direct_ui.h"
#include "support/faulty_ops.h"

namespace stackard::testing {
namespace {

// Must give the same bytes as entry i of Numbered, because expected files are built from it.
CardRecord Card(int i) {
  return Named("Card " + std::to_string(i));
}

TEST(Compact, DropsEveryMarkedRecordAndKeepsTheOrder) {
  DirectUi d;
  std::vector<CardRecord> cards = Numbered(6);
  MarkDeleted(cards[1]);
  // The mark runs across two fields: "Dele" fills the four characters of the year and the company
  // begins with "te".
  cards[3].SetText(Field::kIssueYear, "Dele");
  cards[3].SetText(Field::kIssueCompany, "te, whatever follows");  // counts as marked
  d.WriteCards(cards);
  // The result holds the old record numbers, counted from 1, so cards[1] and cards[3] are reported
  // as 2 and 4.
  EXPECT_EQ(CompactInventory(d.file), (std::vector<int>{2, 4}));
  EXPECT_EQ(d.DataFile(), FileOf({Card(1), Card(3), Card(5), Card(6)}));
  EXPECT_EQ(d.file.RecordCount(), 4);
  EXPECT_TRUE(d.file.IsOpen());
  // The open file must already read the new data: old card 6 is now record 4, as two cards before
  // it went.
  EXPECT_EQ(d.file.Load(4).Whole(), Card(6).Whole());
  EXPECT_FALSE(d.dir.Exists("Temp.Dat"));
}

TEST(Compact, ReplacesAnOldScratchFileAndWritesInBlocks) {
  DirectUi d;
  const int n = 600;  // more than two blocks
  std::vector<CardRecord> cards = Numbered(n);
  MarkDeleted(cards[0]);
  d.WriteCards(cards);
  // This is longer than the 599 cards kept, so writing over it without emptying it first would
  // leave x's at the end and fail the byte comparison.
  d.dir.Write("Temp.Dat", std::string(1000 * kRecordSize, 'x'));
  FaultyOps ops;
  ops.max_write = 1000;  // short writes are carried on, not taken as failures
  EXPECT_EQ(CompactInventory(d.file, ops), std::vector<int>{1});
  std::vector<CardRecord> kept(cards.begin() + 1, cards.end());
  EXPECT_EQ(d.DataFile(), FileOf(kept));
  EXPECT_EQ(d.file.RecordCount(), n - 1);
  EXPECT_FALSE(d.dir.Exists("Temp.Dat"));
}

TEST(Compact, WritesSyncsAndRenamesThenSyncsTheDirectory) {
  DirectUi d;
  std::vector<CardRecord> cards = Numbered(500);
  MarkDeleted(cards[7]);
  d.WriteCards(cards);
  FaultyOps ops;
  CompactInventory(d.file, ops);
  // The sync before the rename puts the cards on the disk before they take over the file's name;
  // the last open and sync do the same for the rename itself.
  EXPECT_EQ(ops.calls, (std::vector<std::string>{"open", "write", "write", "write", "sync", "close",
                                                 "rename", "open", "sync"}));
}

TEST(Compact, ASymlinkNamedTempDatIsNotFollowed) {
  DirectUi d;
  std::vector<CardRecord> cards = Numbered(3);
  MarkDeleted(cards[1]);
  d.WriteCards(cards);
  // Taken after the marking, so the file must keep its mark: CompactInventory alone does not put a
  // card back, DeleteItem does.
  std::string before = d.DataFile();
  d.dir.Write("precious", "keep me");
  std::filesystem::create_symlink(d.dir / "precious", d.dir / "Temp.Dat");
  EXPECT_THROW(CompactInventory(d.file), InventoryUnchanged);
  EXPECT_EQ(d.dir.Read("precious"), "keep me");
  EXPECT_EQ(d.DataFile(), before);
}

// A failure at any call of the compaction of a deletion: before the rename
// the inventory file is left byte for byte, the card to delete included;
// after it (the directory sync) the complete new file is in place. The
// scratch file is gone either way.
TEST(Compact, AFailureAtAnyStepLosesNoCard) {
  struct Case {
    int cards;
    std::vector<std::string> calls;
  };
  // With a single card nothing is kept, so there is no write and the rename is call 4 instead of
  // call 7.
  const Case cases[] = {
      {500, {"open", "write", "write", "write", "sync", "close", "rename", "open", "sync"}},
      {1, {"open", "sync", "close", "rename", "open", "sync"}},  // the only card: emptied
  };
  for (const Case& c : cases) {
    for (std::size_t i = 1; i <= c.calls.size(); ++i) {
      DirectUi d;
      d.WriteCards(Numbered(c.cards));
      const std::string before = d.DataFile();
      // The card to delete is at position 2, or at 1 when it is the only one; the next line then
      // cuts the two entries down to one.
      Listing listing = ListingOf({1, 2}, c.cards == 1 ? 1 : 2);
      listing.count = std::min(listing.count, c.cards);
      FaultyOps ops;
      ops.fail_at = static_cast<int>(i);
      d.term.Press(key::Char('y'));
      std::string message;
      try {
        DeleteItem(d.ui, d.file, listing, ops);
      } catch (const FatalError& e) {
        message = e.what();
      }
      const std::string step = std::to_string(c.cards) + " cards, call " + std::to_string(i) +
                               " (" + c.calls[i - 1] + ")";
      // Nothing more may go through ops after the failed call: a fault at call 5 leaves exactly
      // five calls recorded.
      ASSERT_EQ(ops.calls.size(), i) << step;
      EXPECT_FALSE(message.empty()) << step;
      EXPECT_FALSE(d.dir.Exists("Temp.Dat")) << step;
      auto rename_at = std::find(c.calls.begin(), c.calls.end(), "rename") - c.calls.begin() + 1;
      // A rename that fails has replaced nothing, so it counts with the steps before it.
      if (static_cast<long>(i) <= rename_at) {
        EXPECT_TRUE(d.DataFile() == before) << step;
        EXPECT_NE(message.find("unchanged"), std::string::npos) << step << ": " << message;
        EXPECT_EQ(d.file.RecordCount(), c.cards) << step;
        EXPECT_TRUE(d.file.IsOpen()) << step;
      } else {
        std::vector<CardRecord> kept = Numbered(c.cards);
        if (c.cards > 1)
          kept.erase(kept.begin() + 1);
        else
          kept.clear();
        EXPECT_TRUE(d.DataFile() == FileOf(kept)) << step;
        EXPECT_NE(message.find("directory"), std::string::npos) << step << ": " << message;
      }
    }
  }
}

// A surviving number falls by the count of dropped numbers below it: with 2 and 4 dropped, 5
// becomes 3, 3 becomes 2 and 1 stays. Dropped records that the listing does not hold still count,
// so 7 and 9 become 4 and 6 when 1, 2 and 3 go.
TEST(Compact, ListingEntriesOfDroppedRecordsGoAndTheOthersAreRenumbered) {
  struct Case {
    std::vector<int> records;
    // In ascending order in each case, like the numbers CompactInventory returns in the tests
    // above.
    std::vector<int> dropped;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {3}, {1, 2, 3, 4}},
      {{5, 3, 1, 4, 2}, {3}, {4, 1, 3, 2}},
      {{5, 3, 1, 4, 2}, {2, 4}, {3, 2, 1}},
      {{7, 9}, {1, 2, 3}, {4, 6}},
      {{2}, {2}, {}},
      {{4, 6}, {}, {4, 6}},
  };
  for (const Case& c : cases) {
    Listing l = ListingOf(c.records);
    for (std::size_t i = 0; i < c.records.size(); ++i) l.key[i] = std::to_string(c.records[i]);
    AdjustListing(l, c.dropped);
    ASSERT_EQ(l.count, static_cast<int>(c.expected.size()));
    for (int p = 1; p <= l.count; ++p) {
      std::size_t i = static_cast<std::size_t>(p - 1);
      EXPECT_EQ(l.RecordNo(p), c.expected[i]);
      // The key stays with its card: it still names the card's old number.
      int old = std::stoi(l.key[i]);
      int lower = 0;
      // Each comparison adds 1 when true, so lower is the number of dropped records before the old
      // one.
      for (int x : c.dropped) lower += x < old;
      EXPECT_EQ(old - lower, c.expected[i]);
    }
  }
}

}  // namespace
}  // namespace stackard::testing
