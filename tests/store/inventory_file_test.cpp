/*
 * Checks the on-disk card format and the file layer above it against literal bytes and offsets, so
 * a layout change fails here even if reading and writing still agree with each other. The record
 * tests need no disk. The file tests put bytes in a temporary directory, call Open, then compare
 * what the object reports with what the directory holds. Open comes first because it fixes the
 * path and the record count that later loads and writes rely on. The last tests cover the lock
 * that keeps a directory to one holder.
 */
#include "store/inventory_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/fatal_error.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

TEST(CardRecord, FieldOffsetsAndWidthsCoverAllThreeHundredBytes) {
  struct Case {
    Field field;
    int offset, width;
  };
  const Case cases[] = {
      {Field::kIssueYear, 0, 4},   {Field::kIssueCompany, 4, 22}, {Field::kTypeSet, 26, 25},
      {Field::kCardNumber, 51, 6}, {Field::kQuantity, 57, 2},     {Field::kPlayerName, 59, 30},
      {Field::kTeam, 89, 38},      {Field::kPosition, 127, 25},   {Field::kKeyPhrases, 152, 74},
      {Field::kComments, 226, 74},
  };
  // Carries the end of one field to the start of the next, so a gap or overlap fails at the field
  // where it begins: company starts at 4 and is 22 wide, so the type set must start at 26.
  int next = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(RecordSpanOf(c.field).offset, c.offset);
    EXPECT_EQ(RecordSpanOf(c.field).width, c.width);
    EXPECT_EQ(c.offset, next);
    next = c.offset + c.width;
  }
  EXPECT_EQ(next, kRecordSize);
}

TEST(CardRecord, TextFieldsLandAtTheirBytes) {
  CardRecord r = MakeCard({.year = "1989", .company = "Topps", .player = "Ripken, Cal"});
  std::string_view all = r.Whole();
  EXPECT_EQ(all.substr(0, 4), "1989");
  EXPECT_EQ(all.substr(4, 22), "Topps" + std::string(17, ' '));
  EXPECT_EQ(all.substr(59, 30), "Ripken, Cal" + std::string(19, ' '));
  EXPECT_EQ(static_cast<unsigned char>(all[57]), 1);
  EXPECT_EQ(static_cast<unsigned char>(all[58]), 0);
}

TEST(CardRecord, TextIsPaddedOrCutToItsWidth) {
  CardRecord r;
  r.SetText(Field::kIssueCompany, "Topps");
  EXPECT_EQ(r.Text(Field::kIssueCompany), "Topps" + std::string(17, ' '));
  std::string forty = "0123456789012345678901234567890123456789";
  r.SetText(Field::kTeam, forty);
  EXPECT_EQ(r.Text(Field::kTeam), forty.substr(0, 38));
  // The neighbours are untouched.
  EXPECT_EQ(r.bytes()[127], 0);
  // Team fills bytes 89 to 126, so 88 and 127 are the bytes on either side. They are still zero
  // from the new record, and would show it if the 40 characters spilled past the 38 allowed.
  EXPECT_EQ(r.bytes()[88], 0);
  // Empty text must still overwrite the whole width, or the old team would remain.
  r.SetText(Field::kTeam, "");
  EXPECT_EQ(r.Text(Field::kTeam), std::string(38, ' '));
}

TEST(CardRecord, QuantityIsSignedLowByteFirst) {
  struct Case {
    std::uint8_t lo, hi;
    int value;
  };
  // The pairs include both ends of the signed 16-bit range. Two space bytes read as 32 + 32 * 256
  // = 8224, and 0, 128 gives 32768, which wraps to -32768.
  for (Case c : {Case{5, 0, 5}, Case{255, 255, -1}, Case{32, 32, 8224}, Case{0, 128, -32768},
                 Case{255, 127, 32767}, Case{0, 1, 256}}) {
    CardRecord r;
    r.bytes()[57] = c.lo;
    r.bytes()[58] = c.hi;
    EXPECT_EQ(r.Quantity(), c.value);
    CardRecord w;
    w.SetQuantity(static_cast<std::int16_t>(c.value));
    EXPECT_EQ(w.bytes()[57], c.lo);
    EXPECT_EQ(w.bytes()[58], c.hi);
  }
}

class InventoryFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because it is built from dir's path; it is also destroyed first, before the
  // directory object.
  InventoryFile file{dir.path()};
};

TEST_F(InventoryFileTest, CreatesAnEmptyFileWhenAbsent) {
  file.Open();
  EXPECT_TRUE(dir.Exists("Stackard.Dat"));
  EXPECT_EQ(file.RecordCount(), 0);
  EXPECT_EQ(file.SizeBytes(), 0);
}

TEST_F(InventoryFileTest, ShortTailIsNotCountedAndTheNextAppendOverwritesIt) {
  std::string bytes = FileOf({MakeCard({.number = "1"}), MakeCard({.number = "2"})});
  bytes += std::string(50, 'z');
  dir.Write("Stackard.Dat", bytes);
  file.Open();
  EXPECT_EQ(file.RecordCount(), 2);
  // Records are numbered from 1, so record 3 starts at byte 600, where the tail begins. Its 300
  // bytes cover the 50 stray ones, and the file ends at exactly 900.
  file.Write(file.RecordCount() + 1, MakeCard({.number = "3"}));
  file.SetRecordCount(3);
  std::string after = dir.Read("Stackard.Dat");
  ASSERT_EQ(after.size(), 900u);
  EXPECT_EQ(after.substr(600), MakeCard({.number = "3"}).Whole());
  EXPECT_EQ(after.substr(0, 600), bytes.substr(0, 600));
  // Opening again takes the count from the file's length, not from the value set above.
  file.Open();
  EXPECT_EQ(file.RecordCount(), 3);
}

TEST_F(InventoryFileTest, LoadReadsRecordNAndZerosPastTheEnd) {
  dir.Write("Stackard.Dat",
            FileOf({MakeCard({.number = "1"}), MakeCard({.number = "2"})}) + std::string(50, 'z'));
  file.Open();
  EXPECT_EQ(file.Load(2).Text(Field::kCardNumber), "2     ");
  EXPECT_EQ(file.Load(1).Text(Field::kCardNumber), "1     ");
  // Record 3 is partly there: 50 bytes, then zeros.
  const CardRecord partial = file.Load(3);
  EXPECT_EQ(partial.Whole().substr(0, 50), std::string(50, 'z'));
  EXPECT_EQ(partial.Whole().substr(50), std::string(250, '\0'));
  // Record 4 would start at byte 900, well past the end at 650, so not one byte of it comes from
  // the file.
  EXPECT_EQ(file.Load(4).Whole(), std::string(300, '\0'));
}

TEST_F(InventoryFileTest, LoadPastTheEndOfAWholeFileGivesZeros) {
  dir.Write("Stackard.Dat", FileOf({MakeCard({})}));
  file.Open();
  EXPECT_EQ(file.Load(file.RecordCount() + 1).Whole(), std::string(300, '\0'));
}

TEST_F(InventoryFileTest, WriteInPlaceChangesOnlyThatRecord) {
  dir.Write("Stackard.Dat", FileOf({MakeCard({.number = "1"}), MakeCard({.number = "2"})}));
  file.Open();
  CardRecord card = file.Load(1);
  card.SetText(Field::kTeam, "Boston Red Sox");
  file.Write(1, card);
  std::string after = dir.Read("Stackard.Dat");
  EXPECT_EQ(after.size(), 600u);
  EXPECT_EQ(after.substr(89, 14), "Boston Red Sox");
  EXPECT_EQ(after.substr(300), MakeCard({.number = "2"}).Whole());
}

TEST_F(InventoryFileTest, FindsADosNameInCapitals) {
  dir.Write("STACKARD.DAT", FileOf({MakeCard({}), MakeCard({})}));
  file.Open();
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(file.Path().filename(), "STACKARD.DAT");
  // Holds only on a file system that tells case apart; elsewhere both names would find the same
  // file.
  EXPECT_FALSE(dir.Exists("Stackard.Dat"));
}

TEST_F(InventoryFileTest, ExactNameWinsOverOtherCase) {
  dir.Write("STACKARD.DAT", FileOf({MakeCard({})}));
  // Left empty so that the count also tells which file was opened: 0 here, 1 for the capitals.
  dir.Write("Stackard.Dat", "");
  file.Open();
  EXPECT_EQ(file.Path().filename(), "Stackard.Dat");
  EXPECT_EQ(file.RecordCount(), 0);
}

// FAIL returns from this function only, which is why it must be void; a calling test goes on to
// its own checks.
void ExpectFatalNamingFile(InventoryFile& file) {
  try {
    file.Open();
    FAIL() << "no FatalError";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("Stackard.Dat"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(InventoryFileTest, ADirectoryOfThatNameIsFatalAndLeftAlone) {
  fs::create_directory(dir / "Stackard.Dat");
  ExpectFatalNamingFile(file);
  EXPECT_TRUE(fs::is_directory(dir / "Stackard.Dat"));
  EXPECT_TRUE(fs::is_empty(dir / "Stackard.Dat"));
}

TEST_F(InventoryFileTest, ADanglingLinkThatCannotBeCreatedIsFatal) {
  // Creating a file through the link fails because the target's parent directory does not exist.
  fs::create_symlink(dir / "no-such-dir" / "x", dir / "Stackard.Dat");
  ExpectFatalNamingFile(file);
  EXPECT_FALSE(fs::exists(dir / "no-such-dir"));
}

TEST(InventoryFile, AMissingDirectoryIsFatal) {
  TempDir dir;
  InventoryFile file(dir / "gone");
  ExpectFatalNamingFile(file);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(InventoryFileTest, AFifoIsFatal) {
  ASSERT_EQ(::mkfifo((dir / "Stackard.Dat").c_str(), 0644), 0);
  // Nothing holds the other end of the pipe, so an Open that waited for one would hang the test
  // instead of failing it.
  ExpectFatalNamingFile(file);
}

TEST_F(InventoryFileTest, MoreRecordsThanTheCountCanHoldIsFatalNotWrapped) {
  // A sparse file: its length counts, not its blocks.
  std::error_code ec;
  dir.Write("Stackard.Dat", "");
  // 700 GiB is about 2.5 billion records of 300 bytes, above the 2,147,483,647 a signed 32-bit
  // count can hold.
  fs::resize_file(dir / "Stackard.Dat", 700ULL << 30, ec);
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  ExpectFatalNamingFile(file);
  EXPECT_EQ(fs::file_size(dir / "Stackard.Dat"), 700ULL << 30);
}

TEST_F(InventoryFileTest, MoreThan9999RecordsAreAllCounted) {
  dir.Write("Stackard.Dat", std::string(10001 * 300, 'r'));
  file.Open();
  EXPECT_EQ(file.RecordCount(), 10001);
  EXPECT_EQ(file.Load(10001).Whole(), std::string(300, 'r'));
}

// Permissions cannot make a file unreadable for root, who runs these tests;
// the directory and link cases above stand for a file that cannot be opened.

TEST(InstanceLock, SecondLockOnTheSameDirectoryIsRefused) {
  TempDir dir;
  InstanceLock first(dir.path());
  EXPECT_TRUE(first.Acquired());
  {
    // Both locks are taken in one process, so the lock has to conflict there too; a POSIX fcntl
    // record lock would not.
    InstanceLock second(dir.path());
    EXPECT_FALSE(second.Acquired());
  }
  TempDir other;
  InstanceLock elsewhere(other.path());
  EXPECT_TRUE(elsewhere.Acquired());
}

TEST(InstanceLock, FreedWhenTheHolderEnds) {
  TempDir dir;
  { InstanceLock first(dir.path()); }
  InstanceLock again(dir.path());
  EXPECT_TRUE(again.Acquired());
}

}  // namespace
}  // namespace stackard::testing
