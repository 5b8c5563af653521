/*
 * Checks the deletion of the card on screen by calling DeleteItem directly with scripted keys. A
 * test writes numbered cards to a data file, builds a listing of record numbers over them, queues
 * its keys and runs the screen. Afterwards it compares things that have to agree: the compacted
 * file, the renumbered listing with its position, and the next screen returned. Keys must be
 * queued before the run, because a script that runs dry throws InputClosed; some tests use that on
 * purpose to look at a screen that is still waiting.
 */
#include <gtest/gtest.h>

#include "cards/delete_item.h"
#include "store/compact.h"
#include "support/direct_ui.h"
#include "support/run_command.h"

namespace stackard::testing {
namespace {

CardRecord Marked() {
  CardRecord r;
  MarkDeleted(r);
  return r;
}

// The players' names of the records in the data file, in file order.
std::vector<std::string> Names(const std::string& data) {
  std::vector<std::string> names;
  // A trailing piece shorter than a record is not read, and an empty file gives an empty list.
  for (std::size_t at = 0; at + kRecordSize <= data.size(); at += kRecordSize) {
    std::string name = data.substr(at + 59, 30);
    // The field is padded with blanks to 30 characters. For a name of blanks alone
    // find_last_not_of returns npos, npos + 1 wraps to 0, and the erase leaves an empty string.
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// Sets up one deletion. The cards go to the file in the order given, records holds their record
// numbers in the order the listing shows them, and pos is the entry on screen, counted from 1. The
// listing may leave out cards that are in the file.
struct DeleteScreen : DirectUi {
  DeleteScreen(const std::vector<CardRecord>& cards, const std::vector<int>& records, int pos)
      : listing(ListingOf(records, pos)) {
    WriteCards(cards);
    before = DataFile();
  }
  NextScreen Run() { return DeleteItem(ui, file, listing); }
  // The name of the card at entry p, as the browser would show it.
  std::string NameAt(int p) {
    // Entries and record numbers count from 1, the vector from 0. The name is looked up through
    // the listing in the file as it is now, so a listing not renumbered after compaction would
    // show up as a wrong name.
    return Names(DataFile())[static_cast<std::size_t>(listing.RecordNo(p) - 1)];
  }

  Listing listing;
  std::string before;
};

TEST(Delete, AsksWithTwoBeepsAndWaitsSixteenTicks) {
  DeleteScreen d(Numbered(3), {1, 2, 3}, 2);
  d.clock.ms_per_reading = 0;  // time passes only in sleeps: the pause is all of it
  // No key is queued, so the run ends while the question waits and the screen still shows it.
  EXPECT_THROW(d.Run(), InputClosed);
  EXPECT_EQ(d.Row(25, 2, 57), "DELETE- Are you sure you want to delete this item?   y/n");
  EXPECT_EQ(d.Fg(25, 2), kBlink | kYellow);  // blinking yellow
  EXPECT_EQ(d.Fg(25, 10), kLightRed);
  EXPECT_EQ(d.Fg(25, 55), kLightGreen);
  // The durations are in 1/32 of a tick: 4.5 * 32 = 144 and 3.5 * 32 = 112.
  EXPECT_EQ(d.tones.tones,
            (std::vector<Tone>{{800, 144}, {32000, 112}, {800, 144}}));  // 4.5, 3.5, 4.5 ticks
  EXPECT_EQ(d.clock.slept_ms, 879);                                      // 16 ticks
}

TEST(Delete, OnlyYOrNAnswerTheQuestion) {
  struct Case {
    std::vector<RawKey> keys;
    bool deleted;
  };
  const Case cases[] = {
      {{key::Char('n')}, false},
      {{key::Char('N')}, false},
      {{key::kEsc, key::kEnter, key::Char('x'), key::kF8, key::Char('n')}, false},
      {{key::Char('Y')}, true},
      {{key::kEsc, key::kSpace, key::Char('y')}, true},
      // Chords are keys of their own: Alt+Y, Ctrl+Y, Alt+2 (scan code 121).
      {{key::Char('y').With(kModAlt), key::Char('Y').With(kModAlt), CharKey(25), ExtKey(121),
        key::Char('n')},
       false},
      {{key::Char('n').With(kModAlt), ExtKey(110), key::Char('y')}, true},
  };
  for (const Case& c : cases) {
    DeleteScreen d(Numbered(3), {1, 2, 3}, 2);
    for (RawKey k : c.keys) d.term.Press(k);
    EXPECT_EQ(d.Run(), NextScreen::kResumeBrowser);
    EXPECT_EQ(d.listing.count, c.deleted ? 2 : 3);
    EXPECT_EQ(Names(d.DataFile()).size(), c.deleted ? 2u : 3u);
    if (!c.deleted) {
      EXPECT_EQ(d.DataFile(), d.before);
      EXPECT_EQ(d.listing.pos, 2);
    }
  }
  DeleteScreen d(Numbered(3), {1, 2, 3}, 2);
  d.term.Press(key::kEsc).Press(key::kEnter).Press(key::Char('q'));
  EXPECT_THROW(d.Run(), InputClosed);
  EXPECT_EQ(d.Row(25, 2, 57), "DELETE- Are you sure you want to delete this item?   y/n");
}

TEST(Delete, GoesOnAtTheEntryBeforeTheDeletedOne) {
  struct Case {
    int pos;
    int new_pos;
    std::string shown;
  };
  // With records 1, 2, 3 listed, deleting entry 3 goes on at entry 2. Deleting entry 1 has no
  // entry before it, so the position stays 1, where Card 2 has moved up. Card 4 is in the file but
  // not listed, which is why the listing drops to 2 while the file drops to 3.
  const Case cases[] = {{1, 1, "Card 2"}, {2, 1, "Card 1"}, {3, 2, "Card 2"}};
  for (const Case& c : cases) {
    DeleteScreen d(Numbered(4), {1, 2, 3}, c.pos);
    d.listing.modified = true;
    d.term.Press(key::Char('y'));
    EXPECT_EQ(d.Run(), NextScreen::kResumeBrowser) << c.pos;
    EXPECT_EQ(d.listing.count, 2);
    EXPECT_EQ(d.listing.pos, c.new_pos);
    EXPECT_EQ(d.NameAt(d.listing.pos), c.shown);
    EXPECT_TRUE(d.listing.modified);  // the note about the order stays
    EXPECT_EQ(d.file.RecordCount(), 3);
    EXPECT_FALSE(d.dir.Exists("Temp.Dat"));
    EXPECT_EQ(d.Row(25, 2, 35), "Resorting the file--   Stand by...");
    EXPECT_EQ(d.Fg(25, 2), kYellow);
    EXPECT_EQ(d.Fg(25, 25), kBrown);
  }
}

TEST(Delete, SortedListingFollowsTheCompactedFile) {
  // Entry 2 is record 3. Once it is gone, record numbers above 3 go down by one and the order of
  // the listing stays: 5, 1, 4, 2 becomes 4, 1, 3, 2. The keys lose "c" at the same place, so each
  // key still stands beside its own card.
  DeleteScreen d(Numbered(5), {5, 3, 1, 4, 2}, 2);
  d.listing.key = {"e", "c", "a", "d", "b"};
  d.term.Press(key::Char('y'));
  EXPECT_EQ(d.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(Names(d.DataFile()),
            (std::vector<std::string>{"Card 1", "Card 2", "Card 4", "Card 5"}));
  ASSERT_EQ(d.listing.count, 4);
  // Only the first count elements are compared; what may follow them is not part of the listing.
  std::vector<int> records(d.listing.record_no.begin(), d.listing.record_no.begin() + 4);
  EXPECT_EQ(records, (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(std::vector<std::string>(d.listing.key.begin(), d.listing.key.begin() + 4),
            (std::vector<std::string>{"e", "a", "d", "b"}));
  std::vector<std::string> shown;
  for (int p = 1; p <= 4; ++p) shown.push_back(d.NameAt(p));
  EXPECT_EQ(shown, (std::vector<std::string>{"Card 5", "Card 1", "Card 4", "Card 2"}));
  EXPECT_EQ(d.listing.pos, 1);
}

TEST(Delete, DropsARecordLeftMarkedByAnEarlierCompaction) {
  std::vector<CardRecord> cards = Numbered(5);
  cards[1] = Marked();
  // Record 2 is already marked and record 4 is deleted here, so one compaction drops both. Records
  // 1, 3 and 5 become 1, 2 and 3, and the listing loses the marked card's entry as well.
  DeleteScreen d(cards, {1, 2, 3, 4, 5}, 4);
  d.term.Press(key::Char('y'));
  EXPECT_EQ(d.Run(), NextScreen::kResumeBrowser);
  EXPECT_EQ(Names(d.DataFile()), (std::vector<std::string>{"Card 1", "Card 3", "Card 5"}));
  ASSERT_EQ(d.listing.count, 3);
  EXPECT_EQ(d.NameAt(1), "Card 1");
  EXPECT_EQ(d.NameAt(2), "Card 3");
  EXPECT_EQ(d.NameAt(3), "Card 5");
  EXPECT_EQ(d.listing.pos, 3);
}

TEST(Delete, TheOnlyCardOfTheListingLeadsToTheMainMenu) {
  // The file holds three cards but the listing just one. The listing runs empty while the file
  // does not, which is what separates this case from the emptied file in the next test.
  DeleteScreen d(Numbered(3), {2}, 1);
  d.listing.from_search = true;
  d.term.Press(key::Char('y'));
  EXPECT_EQ(d.Run(), NextScreen::kMainMenu);
  EXPECT_EQ(d.listing.count, 0);
  EXPECT_FALSE(d.listing.from_search);
  EXPECT_EQ(Names(d.DataFile()), (std::vector<std::string>{"Card 1", "Card 3"}));
  EXPECT_EQ(d.file.RecordCount(), 2);
}

TEST(Delete, TheOnlyCardOfTheFileEmptiesItAndLeadsToTheAddScreen) {
  // With no key after the answer the run stops at the notice. The checks below therefore show that
  // the file is already empty, and still exists, before the key is pressed.
  DeleteScreen waiting(Numbered(1), {1}, 1);
  waiting.term.Press(key::Char('y'));
  EXPECT_THROW(waiting.Run(), InputClosed);
  EXPECT_EQ(waiting.Row(25, 2, 58), "The Inventory Data File is now empty--   Press any key...");
  EXPECT_EQ(waiting.Fg(25, 2), kLightRed);
  EXPECT_EQ(waiting.Fg(25, 43), kBrown);
  EXPECT_TRUE(waiting.dir.Exists("Stackard.Dat"));
  EXPECT_EQ(waiting.DataFile(), "");
  EXPECT_FALSE(waiting.dir.Exists("Temp.Dat"));

  DeleteScreen d(Numbered(1), {1}, 1);
  d.listing.from_search = true;
  d.term.Press(key::Char('y')).Press(key::kSpace);
  EXPECT_EQ(d.Run(), NextScreen::kAddItem);
  EXPECT_EQ(d.file.RecordCount(), 0);
  EXPECT_TRUE(d.file.IsOpen());
  EXPECT_FALSE(d.listing.from_search);
  EXPECT_EQ(d.DataFile(), "");
}

// Compacted, the file keeps the old one's access control list; where the
// list cannot be copied, the new file has less access, and the collector
// is told before the browser goes on.
TEST(Delete, ANewFileWithNarrowerAccessIsSaidToHaveIt) {
  struct NoLists : FileOps {
    // Fails as a file system without access control lists would, setting errno as the system call
    // does.
    int FSetAcl(int, acl_t) override {
      errno = EOPNOTSUPP;
      return -1;
    }
  } no_lists;
  for (bool answered : {false, true}) {
    DeleteScreen d(Numbered(3), {1, 2, 3}, 2);
    const std::string data = (d.dir / "Stackard.Dat").string();
    // Gives the data file a list with a named user, so that there is one to copy. The output is
    // exactly "ok" when setfacl succeeds without printing anything.
    if (ShellOutput("setfacl -m u:65534:rw '" + data + "' 2>&1 && echo ok") != "ok\n") {
      GTEST_SKIP() << "the file system has no access control lists (or setfacl is missing)";
    }
    d.term.Press(key::Char('y'));
    if (!answered) {
      EXPECT_THROW(DeleteItem(d.ui, d.file, d.listing, no_lists), InputClosed);
      EXPECT_EQ(d.Row(25, 2, 66),
                "The file now has narrower access than before--   Press any key...");
      EXPECT_EQ(d.Fg(25, 2), kLightRed);
      EXPECT_EQ(d.Fg(25, 51), kBrown);
      continue;
    }
    d.term.Press(key::kSpace);
    EXPECT_EQ(DeleteItem(d.ui, d.file, d.listing, no_lists), NextScreen::kResumeBrowser);
    EXPECT_EQ(Names(d.DataFile()), (std::vector<std::string>{"Card 1", "Card 3"}));
    // Setting the named user's rw raises the mask, which the group bits of the file mode then
    // show. The expected r-- is the owning group's own entry, so the mask must not turn into
    // access for the group.
    EXPECT_EQ(ShellOutput("getfacl -n -p --omit-header '" + data + "'"),
              "user::rw-\ngroup::r--\nother::r--\n\n");
  }
}

TEST(Delete, KeepsACapitalDosFileName) {
  // Uses DirectUi itself because DeleteScreen writes its cards without choosing a file name. On a
  // case-sensitive file system the later checks show that compaction replaced the file under the
  // name it was opened by.
  DirectUi d;
  d.WriteCards(Numbered(3), "STACKARD.DAT");
  Listing listing = ListingOf({1, 2, 3}, 1);
  d.term.Press(key::Char('y'));
  EXPECT_EQ(DeleteItem(d.ui, d.file, listing), NextScreen::kResumeBrowser);
  EXPECT_EQ(Names(d.dir.Read("STACKARD.DAT")), (std::vector<std::string>{"Card 2", "Card 3"}));
  EXPECT_FALSE(d.dir.Exists("Stackard.Dat"));
  EXPECT_FALSE(d.dir.Exists("Temp.Dat"));
}

}  // namespace
}  // namespace stackard::testing
