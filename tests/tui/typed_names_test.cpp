// Names as collectors type them: accented letters, pound and fraction signs
// arrive as their code page 437 bytes and are found by the search in either
// case (the editor's cases for them are in edit_field_test).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "listing/match.h"
#include "platform/key_decoder.h"
#include "support/test_app.h"
#include "support/test_helpers.h"

namespace stackard {

namespace testing {
namespace {

// A terminal that sends Latin-1 bytes rather than UTF-8.
const KeyDecoderOptions kLatin1 = [] {
  KeyDecoderOptions o;
  o.utf8 = false;
  return o;
}();

TEST(TypedNames, UnicodeLettersArriveAsTheirCodePage437Bytes) {
  struct C {
    const char* typed;
    std::vector<RawKey> keys;
  } table[] = {
      {"R\xC3\xA9n\xC3\xA9", {CharKey('R'), CharKey(130), CharKey('n'), CharKey(130)}},  // Réné
      {"Pe\xC3\xB1"
       "a",
       {CharKey('P'), CharKey('e'), CharKey(164), CharKey('a')}},                        // Peña
      {"\xC3\x91\xC3\x89\xC3\x87", {CharKey(165), CharKey(144), CharKey(128)}},          // ÑÉÇ
      {"\xC2\xA3\xC2\xBD\xC2\xBC", {CharKey(156), CharKey(171), CharKey(172)}},          // £½¼
      {"\xE2\x95\x9A\xE2\x96\x91\xCE\xB1", {CharKey(200), CharKey(176), CharKey(224)}},  // ╚░α
      {"\xC2\xA0", {CharKey(255)}},  // no-break space
      // No code page 437 form: one refusable key each, nothing dropped.
      {"\xE2\x82\xAC", {kForeignChar}},  // €
      {"\xE4\xB8\xAD", {kForeignChar}},  // a Chinese letter
      {"\xF0\x9F\x98\x80"
       "a",
       {kForeignChar, CharKey('a')}},  // an emoji
      // Glyphs 437 has only for control codes are no control keys: "→" is
      // not Ctrl+Z, "◘" not Backspace, "♥" not Ctrl+C, "⌂" not Delete.
      {"\xE2\x86\x92\xE2\x97\x98\xE2\x99\xA5\xE2\x8C\x82",
       {kForeignChar, kForeignChar, kForeignChar, kForeignChar}},
      // Alt with one keeps the Alt.
      {"\x1b\xC3\xB1", {CharKey(164, kModAlt)}},
  };
  for (const C& c : table) EXPECT_EQ(DecodeKeys(c.typed), c.keys) << c.typed;
}

TEST(TypedNames, Latin1TerminalsToo) {
  EXPECT_EQ(DecodeKeys("R\xE9n\xE9", kLatin1),
            (std::vector<RawKey>{CharKey('R'), CharKey(130), CharKey('n'), CharKey(130)}));
  EXPECT_EQ(DecodeKeys("\xF1\xA3\xBD", kLatin1),
            (std::vector<RawKey>{CharKey(164), CharKey(156), CharKey(171)}));
  // C1 controls and letters 437 lacks.
  EXPECT_EQ(DecodeKeys("\x85\xC3", kLatin1), (std::vector<RawKey>{kForeignChar, kForeignChar}));
}

TEST(TypedNames, SearchingInSmallLettersFindsCapitalsWithAccents) {
  auto params = [](const std::string& player) {
    std::array<std::string, kFieldCount> e;
    e[5] = player;  // Player's Name
    return MakeSearchParameters(e);
  };
  auto card = [](const std::string& player) {
    CardValues v;
    v.player = player;
    return MakeCard(v);
  };
  SearchParameters pena = params(
      "pe\xA4"
      "a");  // peña
  EXPECT_EQ(pena.text[5],
            "PE\xA5"
            "A");
  EXPECT_TRUE(Matches(pena, card("PE\xA5"
                                 "A, TONY")));  // PEÑA
  EXPECT_TRUE(Matches(pena, card("Pe\xA4"
                                 "a, Tony")));  // Peña
  EXPECT_FALSE(Matches(pena, card("Pena, Tony")));
  EXPECT_TRUE(Matches(params("r\x82n\x82"), card("R\x90N\x90 ARNOUX")));  // réné, RÉNÉ
  EXPECT_TRUE(Matches(params("mu\xA4oz"), card("Mu\xA4oz, Pedro")));      // muñoz
  EXPECT_TRUE(Matches(params("m\x81LLER"), card("M\x9Aller")));           // mÜLLER, Müller
  // Letters 437 has no capital for match as typed: sánchez, Sánchez.
  EXPECT_TRUE(Matches(params("s\xA0nchez"), card("S\xA0nchez, Rey")));
}

}  // namespace
}  // namespace testing
}  // namespace stackard
