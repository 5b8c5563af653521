// The sets still to complete and the spares, through the built commands: a
// set half held with blanks and case differences in the card numbers, a type
// set given and not, the want list to the byte, bad checklists refused with
// their lines, and the progress on the web page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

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

class Checklists : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("cards.csv", kCards);
    CommandResult r = RunCommand({kImport, (dir / "cards.csv").string(), dir.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string list = kHeader;
    for (const std::string& row : kRows) list += row;
    dir.Write("list.csv", list);
  }
  CommandResult Summary(std::vector<std::string> args) {
    args.insert(args.begin(), kSummary);
    args.push_back(dir.path().string());
    return RunCommand(args);
  }
  std::string List() const { return (dir / "list.csv").string(); }
  TempDir dir;
};

TEST_F(Checklists, EachSetWithItsCardsOwnedAndMissing) {
  CommandResult r = Summary({"--checklist", List()});
  ASSERT_EQ(r.status, 0) << r.err;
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
  EXPECT_EQ(r.err, "");
}

TEST_F(Checklists, TheWantListIsTheRowsNotHeldByteForByte) {
  CommandResult r = Summary({"--checklist", List(), "--wants"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kHeader + kRows[3] + kRows[4] + kRows[5]);

  // Without a type set column, from standard input, with LF line ends; the
  // percentage is rounded down, so only a complete set shows 100%.
  const std::string plain =
      "CardNumber,IssueCompany,IssueYear\n3A,topps,1989\n99,Topps,1989\n"
      "1,Topps,1989\n4T,Topps,1989\n U7,Fleer,1990\n";
  CommandResult wants =
      RunCommand({kSummary, "--checklist", "-", "--wants", dir.path().string()}, plain);
  ASSERT_EQ(wants.status, 0) << wants.err;
  EXPECT_EQ(wants.out, "CardNumber,IssueCompany,IssueYear\n99,Topps,1989\n");
  CommandResult report = RunCommand({kSummary, "--checklist", "-", dir.path().string()}, plain);
  EXPECT_NE(report.out.find("Cards listed: 4, owned: 3, complete: 75%\n"), std::string::npos)
      << report.out;
}

TEST_F(Checklists, SparesAsTextAndCsv) {
  CommandResult text = Summary({"--spares"});
  ASSERT_EQ(text.status, 0) << text.err;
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
  EXPECT_EQ(csv.out,
            "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,Quantity\r\n"
            "1989,TOPPS,standard issue, 2,\"Boggs, Wade\",Red Sox,,2\r\n"
            "1990,Fleer,Update,U7,\"Weiß, Hans\",Cubs,,2\r\n");
  // The trade list is itself a checklist another collector can use.
  dir.Write("spares.csv", csv.out);
  CommandResult back = Summary({"--checklist", (dir / "spares.csv").string(), "--wants"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out,
            "IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName,Team,Position,"
            "Quantity\r\n");
}

TEST_F(Checklists, BadChecklistsAreRefusedWithTheirLines) {
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> lines;  // after "stackard-summary: list.csv:"
  };
  const std::string h = "IssueYear,IssueCompany,CardNumber\n";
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
  };
  for (const Case& c : cases) {
    dir.Write("list.csv", c.csv);
    CommandResult r = RunCommand({kSummary, "--checklist", "list.csv", "."}, {}, dir.path());
    std::string want;
    for (const std::string& line : c.lines) want += "stackard-summary: list.csv:" + line + "\n";
    want += "stackard-summary: list.csv: " + std::to_string(c.lines.size()) +
            (c.lines.size() == 1 ? " row" : " rows") + " refused; the checklist is not used\n";
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, want) << c.what;
    // The page refuses it alike and writes nothing.
    CommandResult page =
        RunCommand({kExport, "--format", "html", "--checklist", "list.csv", "."}, {}, dir.path());
    EXPECT_EQ(page.status, 1) << c.what;
    EXPECT_EQ(page.out, "") << c.what;
  }
}

TEST_F(Checklists, ThePageShowsEachSetsProgress) {
  CommandResult page =
      RunCommand({kExport, "--format", "html", "--checklist", List(), dir.path().string()});
  ASSERT_EQ(page.status, 0) << page.err;
  for (const char* part :
       {"<h2>Sets to complete</h2>", "<h3>1989, Topps, Standard Issue</h3>",
        "6 cards listed, 3 owned, 50% complete <progress max=\"6\" value=\"3\"></progress>",
        "<tr><td>6<td>Sandberg, &quot;Ryno&quot;</tr>", "<h3>1990, FLEER, Update</h3>"}) {
    EXPECT_NE(page.out.find(part), std::string::npos) << part;
  }
  CommandResult without = RunCommand({kExport, "--format", "html", dir.path().string()});
  EXPECT_EQ(without.out.find("Sets to complete"), std::string::npos);
}

TEST_F(Checklists, OptionsThatDoNotGoTogetherAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kSummary, "--wants"},
        {kSummary, "--spares", "--checklist", List()},
        {kSummary, "--format", "csv"},
        {kSummary, "--spares", "--format", "xml"},
        {kExport, "--checklist", List()},
        {kExport, "--format", "json", "--checklist", List()}}) {
    CommandResult r = RunCommand(args, {}, dir.path());
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--help)"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace stackard::testing
