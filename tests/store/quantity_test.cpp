/*
 * Checks how typed text is read as a quantity and how an entry is filled out to its field's width,
 * each from a table of literal cases run by one loop. The checks do not stop at a failure, so a
 * wrong row is reported with its text and the later rows still run.
 */
#include "store/quantity.h"

#include <gtest/gtest.h>

#include <string>

#include "cards/add_item.h"

namespace stackard {
namespace {

struct QuantityCase {
  const char* text;
  int value;
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is no tie and gives 3. A
// sign must touch its number, so "- 3" gives 0.
TEST(QuantityValue, TakesTheLeadingDecimalNumberRoundedHalfToEven) {
  const QuantityCase cases[] = {
      {"12", 12},
      {"12ab", 12},
      {" 7", 7},
      {"   7", 7},
      {"-3", -3},
      {"+4", 4},
      {"2.5", 2},
      {"3.5", 4},
      {"0.5", 0},
      {"1.5", 2},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.51", 3},
      {"2.49", 2},
      {"2.50", 2},
      {".5", 0},
      {".7", 1},
      {"-.7", -1},
      {"9999", 9999},
      {"0", 0},
      {"", 0},
      {"    ", 0},
      {"n/a ", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"- 3", 0},
      {"1 2", 1},
      {"1   ", 1},
      {"3.", 3},
      // Only plain decimal notation is a number.
      {"1e3", 1},
      {"1E3", 1},
      {"&H10", 0},
      {"&O7", 0},
      {"1d2", 1},
      // Values beyond 16 bits are clamped, never wrapped.
      {"32767", 32767},
      {"32768", 32767},
      {"99999999999", 32767},
      {"-32768", -32768},
      {"-40000", -32768},
      {"32767.5", 32767},
  };
  for (const QuantityCase& c : cases) {
    EXPECT_EQ(QuantityValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(CompleteEntryText, EmptyAndShortBlankTextsBecomeNaOrOne) {
  struct Case {
    const char* text;
    int width;
    bool quantity;
    std::string want;
  };
  // The number of blanks matters: two in a field of 6 become "n/a", three stay blank. Only an
  // empty quantity becomes 1.
  const Case cases[] = {
      {"", 4, false, "n/a "},
      {" ", 22, false, "n/a" + std::string(19, ' ')},
      {"  ", 6, false, "n/a   "},
      {"   ", 6, false, "      "},
      {"", 4, true, "1   "},
      {" ", 4, true, "n/a "},
      {"  ", 4, true, "n/a "},
      {"12", 4, true, "12  "},
      {"Topps", 22, false, "Topps" + std::string(17, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompleteEntryText(c.text, c.width, c.quantity), c.want) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace stackard
