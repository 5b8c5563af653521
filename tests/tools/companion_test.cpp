// The companion commands' rules, in process: texts between code page 437
// and UTF-8, CSV in and out, the import's checks, its crash-safe write and
// the directory lock, the summary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "store/compact.h"
#include "store/inventory_file.h"
#include "support/collection.h"
#include "support/faulty_ops.h"
#include "support/temp_dir.h"
#include "tools/companion/card_text.h"
#include "tools/companion/compact_text.h"
#include "tools/companion/csv.h"
#include "tools/companion/export.h"
#include "tools/companion/import.h"
#include "tools/companion/summary.h"
#include "tools/companion/want_sheet.h"

namespace stackard::testing {
namespace {

using namespace companion;

// The ten columns in the order the exporters write them, with the CRLF that ends a CSV row. The
// import tests feed the same text back in, so a change of column order must hold on both sides.
const std::string kHeader =
    "IssueYear,IssueCompany,TypeSet,CardNumber,Quantity,PlayerName,Team,Position,KeyPhrases,"
    "Comments\r\n";

// Texts are handed out in kAllFields order and Quantity takes none, so the fifth text lands in
// PlayerName although that is the sixth column. Fields past the end of the list read "n/a", while
// an empty string in the list stays empty.
CardRecord Card(std::vector<std::string> texts, std::int16_t quantity) {
  CardRecord r;
  std::size_t i = 0;
  for (Field f : kAllFields) {
    if (f == Field::kQuantity) {
      r.SetQuantity(quantity);
    } else {
      r.SetText(f, i < texts.size() ? texts[i++] : "n/a");
    }
  }
  return r;
}

// Joins the problems as "line: reason" rows, so that one string comparison checks their number,
// order, line numbers and wording together. An empty result means nothing was refused.
std::string Lines(const std::vector<ImportProblem>& problems) {
  std::string s;
  for (const ImportProblem& p : problems) s += std::to_string(p.line) + ": " + p.reason + "\n";
  return s;
}

TEST(CompanionText, EveryByteButZeroComesBackFromItsGlyph) {
  std::string all;
  // The counter is an int because a char would wrap before reaching 256 and the loop would not
  // end. Zero is left out of the round trip.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Cp437ToUtf8(all);
  Cp437Text back = Utf8ToCp437(utf8);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.bytes, all);
  // Bytes below 0x20 and 0x7F come out as their code page 437 glyphs: 0x01 is the smiling face and
  // 0x7F the house, not control codes.
  EXPECT_EQ(Cp437ToUtf8("M\x81ller \x01\x7F\x9C"), "Müller ☺⌂£");
  // No byte of a card reaches a terminal or a spreadsheet as a control
  // character: C0, DEL and C1 (C2 80 to C2 9F in UTF-8) never appear.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    EXPECT_FALSE(c < 0x20 || c == 0x7F) << "at " << i;
    // The lead byte C2 covers U+0080 to U+00BF, so only its second byte tells a C1 control from a
    // printable sign: C2 85 would be a control, C2 A3 is the pound sign.
    if (c == 0xC2 && i + 1 < utf8.size()) {
      EXPECT_GE(static_cast<unsigned char>(utf8[i + 1]), 0xA0) << "at " << i;
    }
  }
}

// Positions count from 1 and name the lead byte of a bad sequence, even when the fault shows in
// the byte after it: in "ab\xC3(" the bracket cannot continue C3, and the error points at C3,
// character 3.
TEST(CompanionText, RefusesWhatHasNoPlaceInAField) {
  struct Case {
    std::string utf8;
    std::string error;
  } cases[] = {
      {"ab\xC3(", "bad UTF-8 byte sequence (byte 0xC3 at character 3)"},
      {"\xC0\xAF", "bad UTF-8 byte sequence (byte 0xC0 at character 1)"},       // overlong
      {"x\xED\xA0\x80", "bad UTF-8 byte sequence (byte 0xED at character 2)"},  // surrogate
      {"caf\xC3", "bad UTF-8 byte sequence (byte 0xC3 at character 4)"},        // cut short
      {"a\tb", "control character U+0009 at character 2"},
      {"line\nbreak", "control character U+000A at character 5"},
      {"\x7F", "control character U+007F at character 1"},
      {"\xC2\x85", "control character U+0085 at character 1"},
      {"5 €", "\"€\" (U+20AC) at character 3 has no code page 437 form"},
      {"😀", "\"😀\" (U+1F600) at character 1 has no code page 437 form"},
  };
  for (const Case& c : cases) {
    Cp437Text t = Utf8ToCp437(c.utf8);
    EXPECT_EQ(t.error, c.error) << c.utf8;
  }
}

// Only letter case is forgiven: a blank inside the name makes it unknown, and so does an empty
// name.
TEST(CompanionText, ColumnNamesIgnoreLetterCase) {
  EXPECT_EQ(FieldNamed("PlayerName"), Field::kPlayerName);
  EXPECT_EQ(FieldNamed("playername"), Field::kPlayerName);
  EXPECT_EQ(FieldNamed("QUANTITY"), Field::kQuantity);
  EXPECT_EQ(FieldNamed("Player Name"), std::nullopt);
  EXPECT_EQ(FieldNamed(""), std::nullopt);
}

// A comma, a quote or a line break calls for quotes, and a quote inside is then doubled. Blanks at
// either end do not, so they go out bare.
TEST(Csv, QuotesOnlyWhatMustBeQuoted) {
  EXPECT_EQ(CsvField("Topps"), "Topps");
  EXPECT_EQ(CsvField(" lead and trail "), " lead and trail ");
  EXPECT_EQ(CsvField("Ripken, Cal"), "\"Ripken, Cal\"");
  EXPECT_EQ(CsvField("the \"Iron Man\""), "\"the \"\"Iron Man\"\"\"");
  EXPECT_EQ(CsvField("two\r\nlines"), "\"two\r\nlines\"");
  EXPECT_EQ(CsvField(""), "");
}

TEST(Csv, RowsKeepTheLineTheyBeginOn) {
  // The literal is split after the byte order mark because the escape \xBF would otherwise take
  // the "a" as one more hex digit. The mark itself must not become part of the first field. The
  // last row has no line break after it and still counts as a row.
  std::vector<CsvRow> rows = ParseCsv(
      "\xEF\xBB\xBF"
      "a,b\r\n\r\n\"x\ny\",\"q\"\"\"\n,\rlast,\"\"");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].line, 1);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rows[1].line, 3);  // the empty line 2 is skipped
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"x\ny", "q\""}));
  EXPECT_EQ(rows[2].line, 5);  // the quoted line break counted
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(rows[3].line, 6);  // a lone CR ends a line too
  EXPECT_EQ(rows[3].fields, (std::vector<std::string>{"last", ""}));
  for (const CsvRow& r : rows) EXPECT_EQ(r.error, "");
}

// Empty lines count toward a text's bound of lines: no input is read for
// ever, and no line number passes what it can hold.
TEST(Csv, ATextEndsAtItsBoundOfLines) {
  struct Case {
    std::string text;
    std::vector<int> lines;  // of the rows given; the last past the bound, when it is
    bool past;
  } cases[] = {
      {"a\nb\nc\n", {1, 2, 3}, false},    {"a\n\n\n", {1}, false},
      {"a\n\n\nb\nc\n", {1, 4}, true},    {"\n\n\n\n\n", {4}, true},
      {"a\nb\nc\nd", {1, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    CsvReader reader(TextSource(c.text), 3);
    std::vector<int> lines;
    CsvRow row;
    bool past = false;
    while (reader.Next(row)) {
      lines.push_back(row.line);
      // Checked before `past` is updated, so the row that reports the bound passes and any row
      // after it fails.
      EXPECT_FALSE(past) << "a row after the bound";
      past = row.past_bound;
      if (past) {
        EXPECT_EQ(row.error, "the text has more than 3 lines; it is read no further");
      }
    }
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(past, c.past) << c.text;
  }
}

TEST(Csv, MalformedRowsSayWhy) {
  struct Case {
    std::string text;
    int line;
    std::string error;
  } cases[] = {
      {"a,b\n\"open,b\nc,d\n", 2,
       "unbalanced quotes: the quoted field 1 opened on line 2 is never closed"},
      {"a,b\nx,\"y\"z\n", 2, "text after the closing quote of field 2"},
      {"a,b\nx,y\"z\n", 2,
       "a quote inside the unquoted field 2 (quote the whole field and double the quote)"},
  };
  for (const Case& c : cases) {
    std::vector<CsvRow> rows = ParseCsv(c.text);
    // Only a minimum is asked for, enough to make rows[1] valid; whether rows follow a malformed
    // one is left open here.
    ASSERT_GE(rows.size(), 2u) << c.text;
    EXPECT_EQ(rows[1].line, c.line) << c.text;
    EXPECT_EQ(rows[1].error, c.error) << c.text;
  }
}

// Two cards that strain both exporters: a comma, quotes, an empty last field and a negative
// quantity in the first; code page 437 letters, leading blanks and the largest quantity in the
// second. The second gives seven texts, so KeyPhrases and Comments fall to "n/a".
std::vector<CardRecord> Fixture() {
  CardRecord blank = Card({"1987", "Topps", "Standard Issue", "650", "Ripken, Cal",
                           "Baltimore Orioles", "Shortstop", "the \"Iron Man\"", ""},
                          -3);
  return {blank, Card({"1991", "Fleer", "n/a", "1", "M\x81ller, J\x94rg", "", "  Pitcher"}, 32767)};
}

// The blanks that pad a stored field are gone from the output, while the two before "Pitcher"
// stay. An empty collection still gives the header, so the result can be imported.
TEST(Export, CsvHasTheHeaderThenOneRowPerCard) {
  EXPECT_EQ(ExportCsv(Fixture()),
            kHeader +
                "1987,Topps,Standard Issue,650,-3,\"Ripken, Cal\",Baltimore Orioles,Shortstop,"
                "\"the \"\"Iron Man\"\"\",\r\n"
                "1991,Fleer,n/a,1,32767,\"Müller, Jörg\",,  Pitcher,n/a,n/a\r\n");
  EXPECT_EQ(ExportCsv({}), kHeader);
}

// Quantity is a bare number and every other value a string, so the year 1987 is quoted. Without a
// header there is nothing to write for an empty collection.
TEST(Export, JsonLinesHaveTheSameKeys) {
  EXPECT_EQ(ExportJsonLines(Fixture()),
            "{\"IssueYear\":\"1987\",\"IssueCompany\":\"Topps\",\"TypeSet\":\"Standard Issue\","
            "\"CardNumber\":\"650\",\"Quantity\":-3,\"PlayerName\":\"Ripken, Cal\","
            "\"Team\":\"Baltimore Orioles\",\"Position\":\"Shortstop\","
            "\"KeyPhrases\":\"the \\\"Iron Man\\\"\",\"Comments\":\"\"}\n"
            "{\"IssueYear\":\"1991\",\"IssueCompany\":\"Fleer\",\"TypeSet\":\"n/a\","
            "\"CardNumber\":\"1\",\"Quantity\":32767,\"PlayerName\":\"Müller, Jörg\","
            "\"Team\":\"\",\"Position\":\"  Pitcher\",\"KeyPhrases\":\"n/a\","
            "\"Comments\":\"n/a\"}\n");
  EXPECT_EQ(ExportJsonLines({}), "");
  // The 19 characters reach just to the closing quote of the first value, where the single
  // backslash of the card has become two.
  EXPECT_EQ(ExportJsonLines({Card({"a\\b"}, 0)}).substr(0, 19), "{\"IssueYear\":\"a\\\\b\"");
}

TEST(RoundTrip, ExportThenImportGivesBackEveryByte) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    // The import refuses a row that reads as a card marked for deletion, so the cards exported
    // here must be free of that mark or the plan would hold problems instead of cards.
    std::vector<CardRecord> cards = Unmarked(GeneratedCollection(seed, 200));
    // The second argument is the number of cards the inventory already holds, which counts toward
    // the limit of 9999.
    ImportPlan plan = PlanImport(ExportCsv(cards), 0);
    ASSERT_EQ(Lines(plan.problems), "") << "seed " << seed;
    ASSERT_EQ(Bytes(plan.cards), Bytes(cards)) << "seed " << seed;
  }
}

TEST(Import, ColumnsInAnyOrderAndMissingOnesBlank) {
  ImportPlan plan = PlanImport(
      "team,PlayerName,Quantity\n"
      "Chicago Cubs,\"Sandberg, Ryne\",\n"
      "  Mets  ,Gooden, 2 \n",
      0);
  ASSERT_EQ(Lines(plan.problems), "");
  ASSERT_EQ(plan.cards.size(), 2u);
  const CardRecord& a = plan.cards[0];
  // Text() gives a field at its full stored width: "Chicago Cubs" is 12 characters and 26 blanks
  // fill Team to 38. In the same way "Sandberg, Ryne" is 14 of the 30 in PlayerName, and a column
  // the header leaves out is all blanks.
  EXPECT_EQ(a.Text(Field::kTeam), "Chicago Cubs" + std::string(26, ' '));
  EXPECT_EQ(a.Text(Field::kPlayerName), "Sandberg, Ryne" + std::string(16, ' '));
  EXPECT_EQ(a.Text(Field::kIssueYear), "    ");
  EXPECT_EQ(a.Text(Field::kComments), std::string(74, ' '));
  EXPECT_EQ(a.Quantity(), 1);  // empty is one copy
  // Leading blanks are part of the text and are kept; trailing ones merge with the padding, so "
  // Mets" takes 6 of the 38 characters.
  EXPECT_EQ(plan.cards[1].Text(Field::kTeam), "  Mets" + std::string(32, ' '));
  EXPECT_EQ(plan.cards[1].Quantity(), 2);  // blanks around the number are no matter
}

// Unlike the entry form, which takes the leading number of any text, the
// import takes a whole number or refuses the row: it says what it stores.
TEST(Import, QuantityIsEmptyOrAWholeNumberInSixteenBits) {
  struct Case {
    std::string text;
    // Zero serves as the mark for refusal because the refused numbers, such as 99999, do not fit
    // the type. It is a legal quantity too, so the loop singles out the text "0".
    std::int16_t value;  // 0: refused
  } cases[] = {
      {"", 1},      {"12", 12}, {" 7 ", 7},       {"-3", -3},         {"+5", 5},
      {"007", 7},   {"0", 0},   {"32767", 32767}, {"-32768", -32768}, {"2 (one signed)", 0},
      {"1e9", 0},   {"abc", 0}, {"½", 0},         {"99999", 0},       {"-32769", 0},
      {"32768", 0}, {"2.5", 0}, {"  ", 0},        {"-", 0},           {"1 2", 0},
      {"n/a", 0}};
  for (const Case& c : cases) {
    // The quotes keep the empty text a row of its own: without them the line would be empty, and
    // the reader skips empty lines. Quoted blanks alone are not empty, so they are refused while
    // "" counts as one copy.
    ImportPlan plan = PlanImport("Quantity\n\"" + c.text + "\"\n", 0);
    const bool refused = c.value == 0 && c.text != "0";
    if (refused) {
      EXPECT_EQ(Lines(plan.problems),
                "2: Quantity \"" + c.text + "\" is not a whole number from -32768 to 32767\n");
      EXPECT_TRUE(plan.cards.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(Lines(plan.problems), "") << c.text;
    ASSERT_EQ(plan.cards.size(), 1u) << c.text;
    EXPECT_EQ(plan.cards[0].Quantity(), c.value) << "\"" << c.text << "\"";
  }
}

TEST(Import, ATextFitsUpToItsWidthAndTrailingBlanksDoNotCount) {
  std::string fits(30, 'x');
  // The second row is 36 characters but its last 6 are blanks, so it fits in 30. The third is 31
  // bytes of UTF-8 yet 30 characters, since Ç is one byte in code page 437: the width is measured
  // after conversion.
  ImportPlan ok = PlanImport(
      "PlayerName\n" + fits + "\n" + fits + "      \n\"Ç" + std::string(29, 'y') + "\"\n", 0);
  EXPECT_EQ(Lines(ok.problems), "");
  EXPECT_EQ(ok.cards.size(), 3u);
  ImportPlan long_one = PlanImport("PlayerName\n" + fits + "z\n", 0);
  EXPECT_EQ(Lines(long_one.problems), "2: PlayerName is 31 characters long; the field holds 30\n");
  EXPECT_TRUE(long_one.cards.empty());
}

TEST(Import, EveryWrongRowIsReportedAndNoCardKept) {
  ImportPlan plan = PlanImport(kHeader +
                                   "1987,Topps,,1,1,A,B,C,D,E\r\n"
                                   "1987,Topps,,1,1,A,B,C,D\r\n"
                                   "19870,Topps,,1,1,A,B,C,D,E\r\n"
                                   "1987,Top\tps,,1,1,A,B,C,D,\xFF\r\n"
                                   "1988,Fleer,,1,1,A,B,C,D,E\r\n",
                               0);
  EXPECT_EQ(Lines(plan.problems),
            "3: the row has 9 fields; the header names 10\n"
            "4: IssueYear is 5 characters long; the field holds 4\n"
            "5: IssueCompany: control character U+0009 at character 4\n"
            "5: Comments: bad UTF-8 byte sequence (byte 0xFF at character 1)\n");
  EXPECT_TRUE(plan.cards.empty());
}

TEST(Import, TheHeaderMustNameKnownColumnsOnce) {
  EXPECT_EQ(Lines(PlanImport("", 0).problems),
            "1: no header row: the first line must name the columns (IssueYear, IssueCompany, "
            "TypeSet, CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments)\n");
  EXPECT_EQ(Lines(PlanImport("Team,Colour\nx,y\n", 0).problems),
            "1: unknown column \"Colour\" (the columns are IssueYear, IssueCompany, TypeSet, "
            "CardNumber, Quantity, PlayerName, Team, Position, KeyPhrases, Comments)\n");
  // Names are compared without regard to case, so "Team" and "team" are the same column, reported
  // under its standard spelling.
  EXPECT_EQ(Lines(PlanImport("Team,team\nx,y\n", 0).problems),
            "1: the column Team is named twice\n");
}

TEST(Import, NeverPastNineThousandNineHundredNinetyNineCards) {
  EXPECT_EQ(Lines(PlanImport("Team\na\nb\nc\n", 9997).problems),
            "4: the inventory would pass 9999 cards (it holds 9997; this row is card 10000)\n");
  EXPECT_EQ(PlanImport("Team\na\nb\n", 9997).cards.size(), 2u);
  EXPECT_EQ(PlanImport("Team\n", 9999).problems.size(), 0u);
}

TEST(Import, AppendsThroughAWholeNewFileRenamedOverTheOld) {
  TempDir dir;
  std::string old = Bytes(GeneratedCollection(7, 3));
  dir.Write("Stackard.Dat", old + std::string(50, 'x'));  // a torn tail is not counted
  // The import replaces the file with a new one, which would not have these permissions by itself;
  // the check at the end shows they are carried over.
  chmod((dir / "Stackard.Dat").c_str(), 0600);
  FaultyOps ops;
  ImportOutcome outcome = ImportCsv(dir.path(), "Team,Quantity\nCubs,4\n", ops);
  EXPECT_EQ(Lines(outcome.problems), "");
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(outcome.total, 4);
  // The order matters: the data is synced before the rename, so the name does not point at
  // unwritten bytes after a crash. The second open and sync are for the directory, which makes the
  // rename itself last.
  EXPECT_EQ(ops.calls,
            (std::vector<std::string>{"open", "write", "sync", "close", "rename", "open", "sync"}));
  std::string now = dir.Read("Stackard.Dat");
  ASSERT_EQ(now.size(), 4u * kRecordSize);
  EXPECT_EQ(now.substr(0, old.size()), old);
  CardRecord added;
  // The new card follows the three old ones directly, so it begins where their bytes end; the torn
  // 50 bytes are gone and the file is exactly four records long.
  now.copy(reinterpret_cast<char*>(added.bytes().data()), kRecordSize, old.size());
  EXPECT_EQ(added.Text(Field::kTeam), "Cubs" + std::string(34, ' '));
  EXPECT_EQ(added.Quantity(), 4);
  EXPECT_FALSE(dir.Exists("Temp.Dat"));
  struct stat st {};
  ASSERT_EQ(stat((dir / "Stackard.Dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// On a file system that tells letter case apart, writing under the usual spelling would leave two
// inventories side by side. The total of 3 shows that the two cards under the upper-case name were
// found and counted.
TEST(Import, AFileFromDosKeepsItsName) {
  TempDir dir;
  dir.Write("STACKARD.DAT", Bytes(GeneratedCollection(3, 2)));
  ImportOutcome outcome = ImportCsv(dir.path(), "Team\nCubs\n");
  EXPECT_EQ(outcome.total, 3);
  EXPECT_EQ(dir.Read("STACKARD.DAT").size(), 3u * kRecordSize);
  EXPECT_FALSE(dir.Exists("Stackard.Dat"));
}

TEST(Import, AFailedStepLeavesTheInventoryAsItWas) {
  // Open, write, sync, close, and the rename, or for a replace the exchange
  // that keeps the old file as Stackard.Bak.
  for (ImportMode mode : {ImportMode::kAppend, ImportMode::kReplace}) {
    for (bool existed : {true, false}) {
      // Five is the last call whose failure can still leave the old inventory in place; later
      // failures are warnings, tested below. Each run gets its own directory, so no leftover hides
      // another.
      for (int fail_at = 1; fail_at <= 5; ++fail_at) {
        TempDir dir;
        std::string old = Bytes(GeneratedCollection(5, 4));
        if (existed) dir.Write("Stackard.Dat", old);
        FaultyOps ops;
        ops.fail_at = fail_at;
        // The exception's type is the promise to the caller that nothing changed. The checks after
        // it hold the import to that, including the removal of its temporary file.
        EXPECT_THROW(ImportCsv(dir.path(), "Team\nCubs\n", ops, {mode}), InventoryUnchanged)
            << "step " << fail_at;
        EXPECT_FALSE(dir.Exists("Temp.Dat")) << "step " << fail_at;
        EXPECT_FALSE(dir.Exists("Stackard.Bak")) << "step " << fail_at;
        if (existed) {
          EXPECT_EQ(dir.Read("Stackard.Dat"), old) << "step " << fail_at;
        } else {
          EXPECT_FALSE(dir.Exists("Stackard.Dat")) << "step " << fail_at;
        }
      }
    }
  }
}

// Once the new file is in place the import has succeeded: what fails after
// it is said, and the cards stay.
TEST(Import, AFailureOnceTheNewFileIsInPlaceIsAWarning) {
  struct Case {
    ImportMode mode;
    int fail_at;  // of the calls below
    std::string warning;
  } cases[] = {
      // open, write, sync, close, rename, open, sync (the directory)
      {ImportMode::kAppend, 7,
       "cannot sync the directory of \"Stackard.Dat\": Input/output error; the new inventory is "
       "in place, but a crash before the system writes the directory may bring back the old one"},
      // open, write, sync, close, exchange, rename (to Stackard.Bak), ...
      {ImportMode::kReplace, 6,
       "cannot rename the old inventory to \"Stackard.Bak\" (Input/output error); it is kept as "
       "\"Temp.Dat\", which the next deletion or import replaces"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string old = Bytes(GeneratedCollection(5, 4));
    dir.Write("Stackard.Dat", old);
    FaultyOps ops;
    ops.fail_at = c.fail_at;
    ImportOutcome o = ImportCsv(dir.path(), "Team\nCubs\n", ops, {c.mode});
    EXPECT_TRUE(o.written) << c.fail_at;
    EXPECT_EQ(o.warnings, std::vector<std::string>{c.warning}) << c.fail_at;
    // An append gives the 4 old cards and the new one, a replace just the new one: the import took
    // effect despite the failed call.
    EXPECT_EQ(dir.Read("Stackard.Dat").size(),
              (c.mode == ImportMode::kAppend ? 5u : 1u) * kRecordSize);
    // After the exchange the old inventory bears the name Temp.Dat. When its rename to
    // Stackard.Bak fails it must stay there, for it is the one copy of the old cards left.
    if (c.mode == ImportMode::kReplace) {
      EXPECT_EQ(dir.Read("Temp.Dat"), old);
    }
  }
}

TEST(Import, RefusedFilesAndLockedDirectoriesWriteNothing) {
  TempDir dir;
  std::string old = Bytes(GeneratedCollection(9, 2));
  dir.Write("Stackard.Dat", old);
  ImportOutcome refused = ImportCsv(dir.path(), "Team\n\"Cubs\n");
  EXPECT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(dir.Read("Stackard.Dat"), old);
  {
    // ImportCsv takes this lock itself, so holding it here makes the import report locked_out
    // instead of throwing. The lock goes at the end of the block, and the same import then
    // succeeds with 2 + 1 cards.
    InstanceLock running(dir.path());  // what a running Stackard holds
    ASSERT_TRUE(running.Acquired());
    ImportOutcome locked = ImportCsv(dir.path(), "Team\nCubs\n");
    EXPECT_TRUE(locked.locked_out);
    EXPECT_EQ(dir.Read("Stackard.Dat"), old);
  }
  EXPECT_EQ(ImportCsv(dir.path(), "Team\nCubs\n").total, 3);

  TempDir empty;
  // A refused file and a header without rows must both leave an empty directory empty: no
  // inventory, temporary file or lock file remains.
  EXPECT_EQ(ImportCsv(empty.path(), "Team\n\"Cubs\n").problems.size(), 1u);
  EXPECT_EQ(ImportCsv(empty.path(), "Team\n").added, 0);
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

// Negative quantities count into the sums: Topps has 2 - 1 + 10 = 11 and the Chicago Cubs 2 - 1 =
// 1. Cards without a team are grouped as "(blank)". Columns are aligned by characters, not bytes,
// so the é and the ¢ do not shift their rows.
TEST(Summary, CountsAndQuantitiesByYearCompanyAndTeam) {
  std::vector<CardRecord> cards = {
      Card({"1987", "Topps", "", "1", "A", "Chicago Cubs"}, 2),
      Card({"1987", "Fleer", "", "2", "B", "New York Mets"}, 1),
      Card({"1991", "Topps", "", "3", "C", "Chicago Cubs"}, -1),
      Card({"1987", "Topps", "", "4", "D", ""}, 10),
      Card({"1991", "Bowman \x9B", "", "5", "E", "Montr\202al Expos"},  // octal: hex takes the "a"
           100),
  };
  EXPECT_EQ(Summarize(cards),
            "Cards:             5\n"
            "Total quantity:  112\n"
            "\n"
            "Issue year  Cards  Quantity\n"
            "1987            3        13\n"
            "1991            2        99\n"
            "\n"
            "Issue company  Cards  Quantity\n"
            "Bowman ¢           1       100\n"
            "Fleer              1         1\n"
            "Topps              3        11\n"
            "\n"
            "Team            Cards  Quantity\n"
            "(blank)             1        10\n"
            "Chicago Cubs        2         1\n"
            "Montréal Expos      1       100\n"
            "New York Mets       1         1\n");
  // With no cards the three tables are left out altogether, headings included.
  EXPECT_EQ(Summarize({}), "Cards:           0\nTotal quantity:  0\n");
}

// A want list's numbers, in collectors' order, with their runs as ranges:
// the reference the page's printed list is held to.
TEST(WantList, RunsOfThreeOrMoreBecomeRanges) {
  // A run needs the same letters in front and numbers rising by one, so 9 does not join T10. A
  // repeated number ends the run and starts another: 3, 3, 4, 5 gives "3, 3-5". The numbers come
  // in already sorted.
  struct Case {
    const char* what;
    std::vector<std::string> numbers;
    std::string ranges;
  } cases[] = {
      {"runs, a single card, letters",
       {"1", "2", "3", "4", "7", "12a", "101", "102", "103", "104", "T1", "T2", "T3"},
       "1-4, 7, 12a, 101-104, T1-T3"},
      {"a single card", {"7"}, "7"},
      {"none", {}, ""},
      {"two in a row stay two", {"5", "6", "T8", "T9"}, "5, 6, T8, T9"},
      {"letters after the digits count up no run", {"12a", "12b", "12c"}, "12a, 12b, 12c"},
      {"a leading zero counts up no run", {"08", "09", "10", "11"}, "08, 09, 10, 11"},
      {"a run ends where the letters change", {"9", "T10", "T11", "T12", "U13"}, "9, T10-T12, U13"},
      {"a number listed twice", {"3", "3", "4", "5"}, "3, 3-5"},
      {"numbers past 99999", {"999998", "999999"}, "999998, 999999"},
  };
  for (const Case& c : cases) EXPECT_EQ(CardRanges(c.numbers), c.ranges) << c.what;
}

// Totals per text beyond their memory go to sorted runs of a temporary
// file and come back merged, each text once in byte order, as a map of
// every text would give them; read twice, the same.
TEST(CompactText, TotalsPastTheirBudgetComeBackMergedFromTheFile) {
  // The first budget is far above what 3000 short texts need, so all can stay in memory; 2000
  // bytes holds a part of them, and a single byte is less than almost any text here.
  for (const std::size_t budget : {std::size_t{1} << 30, std::size_t{2000}, std::size_t{1}}) {
    TextTotals totals(budget);
    std::map<std::string, std::pair<long long, long long>> want;
    // The texts repeat far apart, so one text's totals can be spread over several runs and must be
    // added up: i = 1 and i = 402 both give "Team 37". Quantities run from -1000 to 1999, so
    // negative sums are merged too.
    for (int i = 0; i < 3000; ++i) {
      // Repeated texts, the empty one, bytes above 127 and a long one.
      std::string text = i % 7 == 0   ? ""
                         : i % 5 == 0 ? std::string(200, static_cast<char>(0xE1))
                                      : "Team " + std::to_string((i * 37) % 401);
      totals.Add(text, 1, i - 1000);
      want[text].first += 1;
      want[text].second += i - 1000;
    }
    // The second pass shows that reading the totals does not use them up.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::pair<std::string, std::pair<long long, long long>>> got;
      totals.ForEach([&](std::string_view text, long long cards, long long quantity) {
        got.emplace_back(std::string(text), std::pair{cards, quantity});
      });
      // std::map orders strings by unsigned bytes, so the empty text comes first and the 0xE1 text
      // after every "Team". A merge comparing signed chars would put the 0xE1 text before them and
      // fail here.
      EXPECT_EQ(got, (std::vector<std::pair<std::string, std::pair<long long, long long>>>(
                         want.begin(), want.end())))
          << budget;
    }
  }
}

}  // namespace
}  // namespace stackard::testing
