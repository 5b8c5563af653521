// The sets still to complete and the spares, through the built commands: a
// set half held with blanks and case differences in the card numbers, a type
// set given and not, the want list to the byte, bad checklists refused with
// their lines, and the progress on the web page; a table of which records
// make a spare, and one of what is owned by its quantity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

// Runs the built import, summary and export commands as child processes and holds their exit
// status, standard output and standard error to expected text. A test first has the import command
// turn CSV cards into an inventory in a temporary directory, then hands summary or export a
// checklist over that inventory, or asks summary for its spares. The Checklists fixture gives its
// tests the same starting inventory and checklist; the two plain tests build their own and walk a
// table of cases. A status of 0 means the work was done, 1 that an input was refused and 2 that
// the options were used wrongly.
const std::string kExport = STACKARD_EXPORT;
const std::string kImport = STACKARD_IMPORT;
const std::string kSummary = STACKARD_SUMMARY;

// Card 2 is stored with other capitals and a leading blank in its number,
// card 3's number in small letters; 4T is of another type set; U7 is held
// twice, in two records.
const std::string kCards =
    "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName,Team,Position,KeyPhrases,"
    "Comments\n"
    "1989,Topps,Standard Issue,1,1,\"Ripken, Cal\",Orioles,,,\n"
    "1989,TOPPS,standard issue, 2,3,\"Boggs, Wade\",Red Sox,,,\n"
    "1989,Topps,Standard Issue,3a,1,\"Puckett, Kirby\",Twins,,,\n"
    "1989,Topps,Traded,4T,1,\"Smith, Lee\",Red Sox,,,\n"
    "1990,Fleer,Update,U7,2,\"Weiß, Hans\",Cubs,,,\n"
    "1990,Fleer,Update,u7,1,\"Weiß, Hans\",Cubs,,,\n"
    "1991,Score,Standard Issue,9,-1,\"Neg, Ned\",,,,\n";

// A byte order mark, CR LF line ends, blanks around a number, a quoted name.
const std::string kHeader = "\xEF\xBB\xBFIssueYear,IssueCompany,TypeSet,CardNumber,PlayerName\r\n";
// Each row carries its own line ending, so an expected want list can be made by joining the
// untouched strings. The order matters: entries 0 to 2 are held under kCards, entries 3 to 5 are
// the missing cards 4, 5 and 6, and the tests pick them by index. The last row ends without a line
// break and must still count as a row.
const std::vector<std::string> kRows = {
    "1989,Topps,Standard Issue,1,\"Ripken, Cal\"\r\n",
    "1989,Topps,Standard Issue, 2 ,\"Boggs, Wade\"\r\n",
    "1989,Topps,Standard Issue,3A,\"Puckett, Kirby\"\r\n",
    "1989,Topps,Standard Issue,4,\"Smith, Lee\"\r\n",
    "1989,Topps,Standard Issue,5,\"Gwynn, Tony\"\r\n",
    "1989,Topps,Standard Issue,6,\"Sandberg, \"\"Ryno\"\"\"\r\n",
    "1989,Topps,,4t,\"Smith, Lee\"\r\n",
    "1990,FLEER,Update,U7,\"Weiß, Hans\"",
};

// GoogleTest builds a new fixture object for each test, so a test may overwrite list.csv or add
// files without touching its neighbours. The inventory and the checklists lie in the same
// directory, which the commands get either as their last argument or as their current directory.
class Checklists : public ::testing::Test {
 protected:
  // A failed import is a fatal failure here, and GoogleTest then skips the test's body, so no test
  // reports on an inventory that was not made.
  void SetUp() override {
    dir.Write("cards.csv", kCards);
    CommandResult r = RunCommand({kImport, (dir / "cards.csv").string(), dir.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Empty lines between rows are no rows, and no part of the want list.
    std::string list = kHeader + "\r\n";
    // The address comparison finds the row at index 3, which works because `row` is a reference
    // into kRows; a copy would match nothing. After that row come one empty line ended by LF and
    // one ended by CR LF, besides the one already placed under the header.
    for (const std::string& row : kRows) list += row + (&row == &kRows[3] ? "\n\r\n" : "");
    dir.Write("list.csv", list);
  }
  // Puts the command's path in front and the inventory directory at the end, so callers pass the
  // options alone. `args` is taken by value because it is changed here.
  CommandResult Summary(std::vector<std::string> args) {
    args.insert(args.begin(), kSummary);
    args.push_back(dir.path().string());
    return RunCommand(args);
  }
  std::string List() const { return (dir / "list.csv").string(); }
  TempDir dir;
};

// Rows are grouped into a set by year, company and type set, and the sets come out in the order
// the checklist first names them, headed with the checklist's spelling (FLEER, though the
// inventory holds Fleer).
TEST_F(Checklists, EachSetWithItsCardsOwnedAndMissing) {
  CommandResult r = Summary({"--checklist", List()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Cards 1, 2 and 3A of the first set are found in spite of blanks and capitals, so 3 of 6 gives
  // 50%. The row 4t names no type set, which lets it match the card 4T of the Traded set, and its
  // heading then leaves the type set out.
  EXPECT_EQ(r.out,
            "Set: 1989, Topps, Standard Issue\n"
            "Cards listed: 6, owned: 3, complete: 50%\n"
            "Missing: 3 cards\n"
            "  Card #  Player's Name\n"
            "  4       Smith, Lee\n"
            "  5       Gwynn, Tony\n"
            "  6       Sandberg, \"Ryno\"\n"
            "\n"
            "Set: 1989, Topps\n"
            "Cards listed: 1, owned: 1, complete: 100%\n"
            "Missing: none\n"
            "\n"
            "Set: 1990, FLEER, Update\n"
            "Cards listed: 1, owned: 1, complete: 100%\n"
            "Missing: none\n");
  // The byte order mark, the empty lines and the missing final line break are accepted without any
  // remark.
  EXPECT_EQ(r.err, "");
}

// The want list has to be usable as a checklist itself, so its rows are passed through as bytes
// and not written anew: quoting, line endings and the header's byte order mark must survive.
TEST_F(Checklists, TheWantListIsTheRowsNotHeldByteForByte) {
  CommandResult r = Summary({"--checklist", List(), "--wants"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Rows 3, 4 and 5 are the cards without a record. The empty lines placed after row 3 must be
  // gone from the result, and the doubled quotes in row 5 must still be doubled.
  EXPECT_EQ(r.out, kHeader + kRows[3] + kRows[4] + kRows[5]);

  // Without a type set column, from standard input, with LF line ends; the
  // percentage is rounded down, so only a complete set shows 100%.
  const std::string plain =
      "CardNumber,IssueCompany,IssueYear\n3A,topps,1989\n99,Topps,1989\n"
      "1,Topps,1989\n4T,Topps,1989\n U7,Fleer,1990\n";
  // The file name "-" makes the checklist come from standard input, which RunCommand fills from
  // its second argument. The columns stand in another order than before, so they have to be found
  // by the header's names.
  CommandResult wants =
      RunCommand({kSummary, "--checklist", "-", "--wants", dir.path().string()}, plain);
  ASSERT_EQ(wants.status, 0) << wants.err;
  // 3A, 1, 4T and U7 are held; without a type set column even 4T matches its Traded record. That
  // leaves 99, written back with the LF it came with.
  EXPECT_EQ(wants.out, "CardNumber,IssueCompany,IssueYear\n99,Topps,1989\n");
  // Empty lines across the point where the checklist is read in two pieces.
  std::string held = "CardNumber,IssueCompany,IssueYear\n";
  while (held.size() < 65528) held += "1,Topps,1989\n";
  // The header is 34 bytes and a row 13, so the loop stops after 5038 rows at exactly 65528 bytes.
  // The 20 empty lines then fill bytes 65528 to 65547 and lie across the 64 KiB mark at 65536.
  // Changing the header or the row moves that point, and the test would no longer cover the
  // boundary.
  dir.Write("long.csv", held + std::string(20, '\n') + "99,Topps,1989\n");
  CommandResult long_wants = Summary({"--checklist", (dir / "long.csv").string(), "--wants"});
  EXPECT_EQ(long_wants.out, "CardNumber,IssueCompany,IssueYear\n99,Topps,1989\n");
  // The same rows as a report: four belong to 1989 Topps and 99 is the one missing, so 3 of 4
  // gives 75%. The Fleer row forms a set of its own and does not enter that count.
  CommandResult report = RunCommand({kSummary, "--checklist", "-", dir.path().string()}, plain);
  EXPECT_NE(report.out.find("Cards listed: 4, owned: 3, complete: 75%\n"), std::string::npos)
      << report.out;
}

// A spare is a copy beyond the first. The records of one card are added up before the first copy
// is taken off, so a card can have spares though it is spread over several records.
TEST_F(Checklists, SparesAsTextAndCsv) {
  CommandResult text = Summary({"--spares"});
  ASSERT_EQ(text.status, 0) << text.err;
  // Card 2 has 3 copies and so 2 spares; U7 has 2 copies in one record and 1 in another, 3
  // together, and so 2 spares as well, which makes 4 spares of 2 cards. The merged card is shown
  // as its first record spells it, U7 and not u7.
  EXPECT_EQ(text.out,
            "4 spares of 2 cards\n"
            "\n"
            "Issue year  Issue company  Type set        Card #  Player's name  Team     Position  "
            "Spares\n"
            "1989        TOPPS          standard issue   2      Boggs, Wade    Red Sox            "
            "2\n"
            "1990        Fleer          Update          U7      Weiß, Hans     Cubs               "
            "2\n");
  CommandResult csv = Summary({"--spares", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Quantity in the trade list is the number of spares, not of copies held. The text is given as
  // stored, so the blank in front of card number 2 stays.
  EXPECT_EQ(csv.out,
            "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,Quantity\r\n"
            "1989,TOPPS,standard issue, 2,\"Boggs, Wade\",Red Sox,,2\r\n"
            "1990,Fleer,Update,U7,\"Weiß, Hans\",Cubs,,2\r\n");
  // The trade list is itself a checklist another collector can use.
  dir.Write("spares.csv", csv.out);
  // A card with spares is also owned, so used as a checklist against the same inventory the trade
  // list leaves nothing but its header. The further columns Team, Position and Quantity must be
  // accepted in a checklist for this to work.
  CommandResult back = Summary({"--checklist", (dir / "spares.csv").string(), "--wants"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out,
            "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,"
            "Quantity\r\n");
}

// Records are one card only when the number names one and the player
// agrees; only quantities of 1 or more are copies.
TEST(Spares, OnlyCardsHeldTwiceAreOffered) {
  // The imported cards have no Team or Position column while the trade list does, which is why the
  // expected rows show empty fields between the player and the quantity.
  const std::string head = "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName\n";
  const std::string spares_head =
      "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,Quantity\r\n";
  struct Case {
    const char* what;
    std::string cards;   // after the header
    std::string spares;  // the CSV trade list after its header
  };
  // A trade row has to fit a quantity field, whose largest value is 32767. Three records of 32767
  // make 98301 copies and 98300 spares, split into rows of 32767, 32767 and 32766. With quantities
  // -3 and 2 the negative one is left out, not subtracted: 2 copies, 1 spare.
  const Case cases[] = {
      {"one record of 3 copies", "1989,Topps,Standard,7,3,\"Ruth, Babe\"\n",
       "1989,Topps,Standard,7,\"Ruth, Babe\",,,2\r\n"},
      {"n/a numbers, two players",
       "1989,Topps,Standard,n/a,1,\"Ruth, Babe\"\n1989,Topps,Standard,n/a,1,\"Mantle, Mickey\"\n",
       ""},
      {"n/a in capitals, one player",
       "1989,Topps,Standard,N/A,1,\"Ruth, Babe\"\n1989,Topps,Standard, n/A ,1,\"Ruth, Babe\"\n",
       ""},
      {"an n/a record of 2 copies", "1989,Topps,Standard,n/a,2,\"Ruth, Babe\"\n", ""},
      {"blank numbers",
       "1989,Topps,Standard,,1,\"Ruth, Babe\"\n1989,Topps,Standard,  ,1,\"Mantle, Mickey\"\n", ""},
      {"one number, two players",
       "1989,Topps,Standard,7,1,\"Ruth, Babe\"\n1989,Topps,Standard,7,1,\"Mantle, Mickey\"\n", ""},
      {"case and blanks at the ends differ",
       "1989,Topps,Standard,7a,1,\"Ruth, Babe\"\n1989,TOPPS,standard, 7A ,1,\" RUTH, BABE \"\n",
       "1989,Topps,Standard,7a,\"Ruth, Babe\",,,1\r\n"},
      {"case of accented letters",
       "1990,Fleer,Update,5,1,\"Müñoz, José\"\n1990,Fleer,Update,5,1,\"MÜÑOZ, JOSÉ\"\n",
       "1990,Fleer,Update,5,\"Müñoz, José\",,,1\r\n"},
      {"one type set and another",
       "1990,Fleer,Standard Issue,5,1,\"Ruth, Babe\"\n1990,Fleer,Update,5,1,\"Ruth, Babe\"\n", ""},
      {"a negative quantity beside 2",
       "1989,Topps,Standard,7,-3,\"Ruth, Babe\"\n1989,Topps,Standard,7,2,\"Ruth, Babe\"\n",
       "1989,Topps,Standard,7,\"Ruth, Babe\",,,1\r\n"},
      {"quantity 0 beside 1",
       "1989,Topps,Standard,7,0,\"Ruth, Babe\"\n1989,Topps,Standard,7,1,\"Ruth, Babe\"\n", ""},
      {"as many spares as a quantity holds",
       "1989,Topps,Standard,7,32767,Ruth\n1989,Topps,Standard,7,1,Ruth\n",
       "1989,Topps,Standard,7,Ruth,,,32767\r\n"},
      {"more spares than a quantity holds, on further rows",
       "1989,Topps,Standard,7,32767,Ruth\n1989,Topps,Standard,7,32767,Ruth\n"
       "1989,Topps,Standard,7,32767,Ruth\n",
       "1989,Topps,Standard,7,Ruth,,,32767\r\n1989,Topps,Standard,7,Ruth,,,32767\r\n"
       "1989,Topps,Standard,7,Ruth,,,32766\r\n"},
  };
  // Import adds to what is there, so each case needs a directory of its own; in a shared one the
  // records of earlier cases would turn into further spares.
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("cards.csv", head + c.cards);
    CommandResult imported = RunCommand({kImport, "cards.csv"}, {}, dir.path());
    ASSERT_EQ(imported.status, 0) << c.what << ": " << imported.err;
    // No directory is named, so the command works on its current one, set by the third argument of
    // RunCommand.
    CommandResult r = RunCommand({kSummary, "--spares", "--format", "csv"}, {}, dir.path());
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out, spares_head + c.spares) << c.what;
    // The trade list imports.
    TempDir other;
    // The list goes into a second directory, as a trading partner would take it. This is what the
    // split at 32767 is for, and a list with no spares, a bare header, must import with status 0
    // too.
    other.Write("trade.csv", r.out);
    CommandResult traded = RunCommand({kImport, "trade.csv"}, {}, other.path());
    EXPECT_EQ(traded.status, 0) << c.what << ": " << traded.err;
    // With nothing to offer, the text form is the count line alone, without a table under it.
    CommandResult text = RunCommand({kSummary, "--spares"}, {}, dir.path());
    if (c.spares.empty()) {
      EXPECT_EQ(text.out, "0 spares of 0 cards\n") << c.what;
    }
  }
}

// Owned means a quantity of 1 or more, in the checklist, the want list and
// the page alike; a row that names its type set needs that type set.
TEST(Owned, ByQuantityInTheChecklistTheWantListAndThePage) {
  // Card 4 has two records, one of quantity 0 and one of 2: a record without copies must not hide
  // another that has some.
  const std::string cards =
      "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity\n"
      "1989,Topps,Standard Issue,1,1\n"
      "1989,Topps,Standard Issue,2,0\n"
      "1989,Topps,Standard Issue,3,-1\n"
      "1989,Topps,Standard Issue,4,0\n"
      "1989,Topps,Standard Issue,4,2\n"
      "1989,Topps,Standard Issue,5,1\n";
  const std::string head = "IssueYear,IssueCompany,TypeSet,CardNumber\n";
  // An empty type set leaves the field blank, as in "1989,Topps,,1", which is how a row says that
  // any type set will do.
  auto row = [](const std::string& type_set, int number) {
    return "1989,Topps," + type_set + "," + std::to_string(number) + "\n";
  };
  const std::string held = row("Standard Issue", 1), sold = row("Standard Issue", 2);
  std::string held_199;
  // One card is repeated 199 times because the counts go by rows and not by distinct cards. With
  // one unowned row added, 199 of 200 is 99.5%, which has to show as 99.
  for (int i = 0; i < 199; ++i) held_199 += held;
  struct Case {
    const char* what;
    std::string rows;  // after the header
    int listed, owned, percent;
    std::string wants;  // after the header
  };
  // Two owned of three is 66.67% and must be cut to 66. A card held as Standard Issue does not
  // satisfy a row that asks for Traded, but does satisfy one with a blank type set.
  const Case cases[] = {
      {"quantity 1", held, 1, 1, 100, ""},
      {"quantity 0", sold, 1, 0, 0, sold},
      {"quantity below 0", row("Standard Issue", 3), 1, 0, 0, row("Standard Issue", 3)},
      {"records of 0 and 2", row("Standard Issue", 4), 1, 1, 100, ""},
      {"held only in another type set", row("Traded", 1), 1, 0, 0, row("Traded", 1)},
      {"no type set given", row("", 1), 1, 1, 100, ""},
      {"2 of 3 rounded down", held + sold + row("Standard Issue", 5), 3, 2, 66, sold},
      {"199 of 200 is not complete", held_199 + sold, 200, 199, 99, sold},
  };
  // One inventory serves the whole table, since the commands below just read it; list.csv is
  // written anew for each case.
  TempDir dir;
  dir.Write("cards.csv", cards);
  CommandResult imported = RunCommand({kImport, "cards.csv"}, {}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  for (const Case& c : cases) {
    dir.Write("list.csv", head + c.rows);
    const std::string n = std::to_string(c.listed), o = std::to_string(c.owned),
                      p = std::to_string(c.percent);
    CommandResult report = RunCommand({kSummary, "--checklist", "list.csv"}, {}, dir.path());
    EXPECT_EQ(report.status, 0) << c.what << ": " << report.err;
    // The count line is searched for instead of comparing the whole report, because the missing
    // cards listed below it differ from case to case.
    EXPECT_NE(report.out.find("Cards listed: " + n + ", owned: " + o + ", complete: " + p + "%\n"),
              std::string::npos)
        << c.what << ":\n"
        << report.out;
    CommandResult wants =
        RunCommand({kSummary, "--checklist", "list.csv", "--wants"}, {}, dir.path());
    EXPECT_EQ(wants.out, head + c.wants) << c.what;
    CommandResult page =
        RunCommand({kExport, "--format", "html", "--checklist", "list.csv"}, {}, dir.path());
    // Each case lists cards of a single set, so its heading has the id set-1. The `max` and
    // `value` of the progress bar must carry the same counts as the words before it, and one card
    // takes the singular.
    EXPECT_NE(page.out.find((c.listed == 1 ? "1 card listed, " : n + " cards listed, ") + o +
                            " owned, " + p + "% complete <progress max=\"" + n + "\" value=\"" + o +
                            "\" aria-labelledby=\"set-1\">"),
              std::string::npos)
        << c.what;
  }
}

// A checklist is used whole or not at all: a single bad row is enough to get status 1 and an empty
// standard output, also when other rows are good.
TEST_F(Checklists, BadChecklistsAreRefusedWithTheirLines) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> lines;  // after "stackard-summary: list.csv:"
  };
  const std::string h = "IssueYear,IssueCompany,CardNumber\n";
  std::string million = h, sets = h;
  for (int i = 0; i <= 1000000; ++i) million += "1989,Topps,1\n";
  for (int i = 0; i <= 10000; ++i) sets += "1989,Co " + std::to_string(i) + ",1\n";
  const std::vector<Case> cases = {
      {"empty",
       "",
       {"1: no header row: the first line must name the columns (IssueYear, "
        "IssueCompany, TypeSet, CardNumber, Quantity, PlayerName, Team, Position, "
        "KeyPhrases, Comments)"}},
      {"no rows", h, {"1: the checklist lists no card: one row per card follows the header"}},
      {"missing column",
       "IssueYear,CardNumber\n1989,1\n",
       {"1: no IssueCompany column: a checklist names IssueYear, IssueCompany and CardNumber "
        "at least"}},
      {"unknown column",
       "IssueYear,IssueCompany,CardNumber,Price\n1989,Topps,1,5\n",
       {"1: unknown column \"Price\" (the columns are IssueYear, IssueCompany, TypeSet, "
        "CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments)"}},
      {"rows that do not parse",
       h + "1989,Topps\n1989,Topps,1\n1989,To\"pps,2\n1989,\"Topps,3\n",
       {"2: the row has 2 fields; the header names 3",
        "4: a quote inside the unquoted field 2 (quote the whole field and double the quote)",
        "5: unbalanced quotes: the quoted field 2 opened on line 5 is never closed"}},
      {"no code page 437 form",
       h + "1989,Topps,1\n1989,Topps €,2\n",
       {"3: IssueCompany: \"€\" (U+20AC) at character 7 has no code page 437 form"}},
      {"one field", h + "1989\n", {"2: the row has 1 field; the header names 3"}},
      {"UTF-16",
       std::string("\xFF\xFEI\0", 4),
       {"1: the file is UTF-16 text (a spreadsheet's \"Unicode text\"); save it as CSV in UTF-8 "
        "and give that as the checklist"}},
      {"too long, or missing a number",
       h + "1989,Topps,1234567\n1989,Topps,  \n",
       {"2: CardNumber is 7 characters long; the field holds 6", "3: no CardNumber given"}},
      {"a row past its bound ends the reading",
       h + "1989,Topps,1\n1989," + std::string(70000, 'x') + ",2\n1989,To\"pps,2\n",
       {"3: the row is longer than 65536 bytes; the file is read no further"}},
      {"more cards than a checklist holds",
       million,
       {"1000002: the checklist lists more than 1000000 cards"}},
      {"more sets than a checklist holds",
       sets,
       {"10002: the checklist names more than 10000 sets"}},
  };
  for (const Case& c : cases) {
    dir.Write("list.csv", c.csv);
    // The file is named by its relative name from inside the directory, since the messages repeat
    // the name as it was typed.
    CommandResult r = RunCommand({kSummary, "--checklist", "list.csv", "."}, {}, dir.path());
    std::string want;
    for (const std::string& line : c.lines) want += "stackard-summary: list.csv:" + line + "\n";
    // The closing line counts the lines reported before it, in the singular for one, and says that
    // the checklist is not used.
    want += "stackard-summary: list.csv: " + std::to_string(c.lines.size()) +
            (c.lines.size() == 1 ? " row" : " rows") + " refused; the checklist is not used\n";
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, want) << c.what;
    // The want list and the page refuse it alike and write nothing.
    CommandResult wants =
        RunCommand({kSummary, "--checklist", "list.csv", "--wants"}, {}, dir.path());
    EXPECT_EQ(wants.status, 1) << c.what;
    EXPECT_EQ(wants.out, "") << c.what;
    CommandResult page =
        RunCommand({kExport, "--format", "html", "--checklist", "list.csv", "."}, {}, dir.path());
    // Export must refuse before it writes any of the page, or half a page would remain in the file
    // it was sent to.
    EXPECT_EQ(page.status, 1) << c.what;
    EXPECT_EQ(page.out, "") << c.what;
  }
}

TEST_F(Checklists, ThePageShowsEachSetsProgress) {
  CommandResult page =
      RunCommand({kExport, "--format", "html", "--checklist", List(), dir.path().string()});
  ASSERT_EQ(page.status, 0) << page.err;
  // The quotes in the player's name have to arrive escaped as HTML, and `aria-labelledby` must
  // name the id of the heading, so that the progress bar is read out under its set's name.
  for (const char* part :
       {"<h2>Sets to complete</h2>", "<h3 id=\"set-1\">1989, Topps, Standard Issue</h3>",
        "6 cards listed, 3 owned, 50% complete <progress max=\"6\" value=\"3\" "
        "aria-labelledby=\"set-1\"></progress>",
        "<tr><td>6<td>Sandberg, &quot;Ryno&quot;</tr>", "1990, FLEER, Update</h3>"}) {
    EXPECT_NE(page.out.find(part), std::string::npos) << part;
  }
  // Without a checklist the section is left out altogether, its heading included.
  CommandResult without = RunCommand({kExport, "--format", "html", dir.path().string()});
  EXPECT_EQ(without.out.find("Sets to complete"), std::string::npos);
}

// Missing cards in the order collectors read their numbers, in the text
// report and on the page alike; two rows of one number in checklist order.
TEST_F(Checklists, MissingCardsInCollectorsOrderEverywhere) {
  std::string list = "IssueYear,IssueCompany,CardNumber,PlayerName\n";
  // The rows are given out of order, and each player's name is made from the number, so a name
  // that came apart from its card in the sorting would show.
  for (const char* number : {"T10", "101", "12a", "2", "T1", "10", "1", "12", "T2"}) {
    list += std::string("1995,Pinnacle,") + number + ",P" + number + "\n";
  }
  list += "1995,Pinnacle,012,Second 12\n";
  dir.Write("order.csv", list);
  const std::string order = (dir / "order.csv").string();
  CommandResult r = Summary({"--checklist", order});
  ASSERT_EQ(r.status, 0) << r.err;
  // Digits compare by value, so 2 comes before 10 and 10 before 101; a trailing letter follows the
  // plain number, 12 then 12a; numbers that begin with a letter come after the plain ones, with T2
  // before T10.
  EXPECT_EQ(r.out,
            "Set: 1995, Pinnacle\n"
            "Cards listed: 10, owned: 0, complete: 0%\n"
            "Missing: 10 cards\n"
            "  Card #  Player's Name\n"
            "  1       P1\n"
            "  2       P2\n"
            "  10      P10\n"
            "  012     Second 12\n"
            "  12      P12\n"
            "  12a     P12a\n"
            "  101     P101\n"
            "  T1      PT1\n"
            "  T2      PT2\n"
            "  T10     PT10\n");
  CommandResult page =
      RunCommand({kExport, "--format", "html", "--checklist", order, dir.path().string()});
  ASSERT_EQ(page.status, 0) << page.err;
  // The same sequence of ten as in the text report, as table rows in one unbroken piece, so a row
  // out of place or an additional one fails the search.
  EXPECT_NE(page.out.find("<tbody>\n<tr><td>1<td>P1</tr>\n<tr><td>2<td>P2</tr>\n"
                          "<tr><td>10<td>P10</tr>\n<tr><td>012<td>Second 12</tr>\n"
                          "<tr><td>12<td>P12</tr>\n<tr><td>12a<td>P12a</tr>\n"
                          "<tr><td>101<td>P101</tr>\n<tr><td>T1<td>PT1</tr>\n"
                          "<tr><td>T2<td>PT2</tr>\n<tr><td>T10<td>PT10</tr>\n</tbody>"),
            std::string::npos);
}

// The want list to print: 62 lines a page at most, each headed, a form
// feed between two; a set's runs as ranges, a card by itself with its
// player, and its heading again on a page it continues on.
TEST_F(Checklists, TheWantSheetInPages) {
  const std::string head = "IssueYear,IssueCompany,CardNumber,PlayerName\n";
  // The head line fills 79 columns: 9 for "Want list", 6 for "Page 1" and 64 blanks between. With
  // the empty line under it, the head takes 2 of the page's 62 lines.
  auto page = [](int n) {
    const std::string number = "Page " + std::to_string(n);
    return "Want list" + std::string(79 - 9 - number.size(), ' ') + number + "\n\n";
  };
  // 540 cards of six digits, none in a run: nine to a line, 59 lines on the
  // first page, one on the next.
  std::string long_list = head, long_sheet = page(1) + "1995, Pinnacle: 540 missing\n";
  // Steps of 2 keep any two numbers from forming a run. A line of nine takes 1 + 9 * 8 = 73
  // columns with its commas, and a tenth number would pass the 79 of the page head. Page 1 is then
  // full: 2 lines of head, the set's heading and 59 lines of numbers make 62.
  for (int line = 0; line < 60; ++line) {
    if (line == 59) long_sheet += "\f" + page(2) + "1995, Pinnacle (continued)\n";
    long_sheet += " ";
    for (int k = 0; k < 9; ++k) {
      const std::string number = std::to_string(100000 + 2 * (line * 9 + k));
      long_list += "1995,Pinnacle," + number + ",\n";
      // A comma follows every number but the set's last, so page 1 ends in a comma although the
      // list goes on after the form feed.
      long_sheet += " " + number + (k < 8 ? "," : line < 59 ? ",\n" : "\n");
    }
  }
  // The inventory holds nothing of 1995 Pinnacle, so those rows are all missing. In the two-set
  // case Standard Issue 1 and 2 are held, while 3 is not, because the record 3a is another number;
  // the run therefore starts at 3 and reads 3-5.
  struct Case {
    const char* what;
    std::string csv;
    std::string sheet;
  } cases[] = {
      {"a run", head + "1995,Pinnacle,1,\n1995,Pinnacle,2,\n1995,Pinnacle,3,\n1995,Pinnacle,4,\n",
       page(1) + "1995, Pinnacle: 4 missing\n  1-4\n"},
      {"a single card", head + "1995,Pinnacle,7,\"Gwynn, Tony\"\n",
       page(1) + "1995, Pinnacle: 1 missing\n  7 (Gwynn, Tony)\n"},
      {"letters, in collectors' order",
       head + "1995,Pinnacle,T3,\n1995,Pinnacle,12a,Grace\n1995,Pinnacle,T1,\n"
              "1995,Pinnacle,T2,\n",
       page(1) + "1995, Pinnacle: 4 missing\n  12a (Grace), T1-T3\n"},
      {"cards held break a run; two sets",
       "IssueYear,IssueCompany,TypeSet,CardNumber\n"
       "1989,Topps,Standard Issue,1\n1989,Topps,Standard Issue,2\n"
       "1989,Topps,Standard Issue,3\n1989,Topps,Standard Issue,4\n"
       "1989,Topps,Standard Issue,5\n1990,Fleer,Update,U7\n1990,Fleer,Update,U8\n",
       page(1) + "1989, Topps, Standard Issue: 3 missing\n  3-5\n\n"
                 "1990, Fleer, Update: 1 missing\n  U8\n"},
      {"a set that continues on the next page", long_list, long_sheet},
      {"nothing missing", head + "1989,Topps,1,\n",
       page(1) + "Nothing is missing: every set of the checklist is complete.\n"},
  };
  for (const Case& c : cases) {
    dir.Write("sheet.csv", c.csv);
    // The format is given here in its "--format=sheet" spelling; other tests pass the value as an
    // argument of its own.
    CommandResult r =
        Summary({"--checklist", (dir / "sheet.csv").string(), "--wants", "--format=sheet"});
    EXPECT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(r.out, c.sheet) << c.what;
  }
}

// Sheet is a form of the want list, not of the spares or the report, and an export takes a
// checklist for the HTML page alone.
TEST_F(Checklists, OptionsThatDoNotGoTogetherAreUsageErrors) {
  // The first list is spelled with its type because the bare inner braces after it give the
  // compiler nothing to deduce the element type from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kSummary, "--wants"},
        {kSummary, "--spares", "--checklist", List()},
        {kSummary, "--format", "csv"},
        {kSummary, "--spares", "--format", "xml"},
        {kSummary, "--spares", "--format", "sheet"},
        {kSummary, "--checklist", List(), "--format", "sheet"},
        {kSummary, "--checklist", List(), "--wants", "--format", "text"},
        {kExport, "--checklist", List()},
        {kExport, "--format", "json", "--checklist", List()}}) {
    CommandResult r = RunCommand(args, {}, dir.path());
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "");
    // A usage error closes by pointing to the command's own --help, which the test looks for
    // instead of each full message.
    EXPECT_NE(r.err.find("--help)"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace stackard::testing
