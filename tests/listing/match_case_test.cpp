// The search's case rule byte by byte: a card field matches a typed text
// exactly when both upper-case to the same bytes, for every pair of byte
// values, in the middle of a field and at its ends, with a byte above 127
// elsewhere in the field or not; and on random texts. The capitals are
// written out here, not taken from the program's table.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "listing/field_scan.h"
#include "listing/match.h"
#include "store/card_record.h"
#include "support/cards.h"

namespace stackard::testing {
namespace {

// a-z and the seven code page 437 letters (ä ö ü é ñ å ç) over their capitals.
const std::string kSmall = "abcdefghijklmnopqrstuvwxyz\x84\x94\x81\x82\xA4\x86\x87";
const std::string kCapital = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8E\x99\x9A\x90\xA5\x8F\x80";

std::string Capitals(std::string text) {
  for (char& c : text) {
    const std::size_t at = kSmall.find(c);
    if (at != std::string::npos) c = kCapital[at];
  }
  return text;
}

TEST(MatchCase, EveryPairOfBytesMatchesExactlyWhenTheirCapitalsAgree) {
  constexpr std::size_t kTeamRow = 6;
  ASSERT_EQ(kSearchLayout[kTeamRow].field, Field::kTeam);
  std::vector<SearchParameters> typed_as(256);
  std::vector<std::string> capital(256);
  for (int typed = 1; typed < 256; ++typed) {
    std::array<std::string, kFieldCount> entries;
    entries[kTeamRow] = std::string(1, static_cast<char>(typed));
    typed_as[static_cast<std::size_t>(typed)] = MakeSearchParameters(entries);
    capital[static_cast<std::size_t>(typed)] = Capitals(entries[kTeamRow]);
  }
  const std::string fills[] = {"ab", "\x84z"};  // plain, and with a CP437 small letter
  for (const std::string& fill : fills) {
    for (int stored = 1; stored < 256; ++stored) {
      // The byte first, in the middle and last of the 38 stored characters.
      for (std::size_t at : {std::size_t{0}, std::size_t{17}, std::size_t{37}}) {
        std::string team(38, '-');
        team.replace(at == 0 ? 1 : 0, fill.size(), fill);
        team[at] = static_cast<char>(stored);
        CardRecord card;
        card.SetText(Field::kTeam, team);
        const std::string team_capitals = Capitals(team);
        for (int typed = 1; typed < 256; ++typed) {
          const std::size_t t = static_cast<std::size_t>(typed);
          const bool want = team_capitals.find(capital[t]) != std::string::npos;
          ASSERT_EQ(Matches(typed_as[t], card), want)
              << "stored " << stored << " typed " << typed << " at " << at;
        }
      }
    }
  }
}

// Random teams over a few letters in both cases, code page 437 letters among
// them, searched for pieces of themselves and near misses: the match agrees
// with upper-casing both and looking for one in the other.
TEST(SearchMatch, AgreesWithUpperCasingBothOnRandomTexts) {
  constexpr std::size_t kTeamRow = 6;
  // ü Ü é É ñ Ñ ä Ä ç Ç, and ß, which has no capital
  const std::string letters = "aAzZ \x81\x9A\x82\x90\xA4\xA5\x84\x8E\x87\x80\xE1";
  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string team;
    for (std::size_t k = 1 + pick(38); k > 0; --k) team += letters[pick(letters.size())];
    std::string part;
    if (pick(2) == 0) {
      std::size_t from = pick(team.size());
      part = team.substr(from, 1 + pick(team.size() - from));
    } else {
      for (std::size_t k = 1 + pick(4); k > 0; --k) part += letters[pick(letters.size())];
    }
    CardValues v;
    v.team = team;
    const CardRecord card = MakeCard(v);
    const bool want =
        Capitals(std::string(card.Text(Field::kTeam))).find(Capitals(part)) != std::string::npos;
    std::array<std::string, kFieldCount> entries;
    entries[kTeamRow] = part;
    EXPECT_EQ(Matches(MakeSearchParameters(entries), card), want)
        << "team \"" << team << "\", searched for \"" << part << "\"";
    found += want ? 1 : 0;
  }
  EXPECT_GT(found, 1000);  // both outcomes are tried often
  EXPECT_LT(found, 2900);
}

// The scan looks at many places of a field at once and reads on past its end
// (into the next field, or up to the record's end for the last one): a text
// at every place of every text field, cut off by the field's end, and with
// its first one or two characters as the field's last bytes and the rest in
// the next field, must be found exactly where the field holds it whole.
// Both forms of the chunk compare are held to the same answers.
TEST(SearchMatch, EveryPlaceOfEveryFieldAndAcrossItsEnd) {
  struct Text {
    const char* typed;
    const char* stored;  // the same letters in other cases
  };
  const Text texts[] = {
      {"b", "B"},
      {"\x82", "\x90"},                          // é, stored É
      {"\x90", "\x82"},                          // É, stored é
      {"br", "bR"},                              // two characters: both compared in the chunk
      {"\x86z", "\x8Fz"},                        // å, stored Å
      {"a\xA4", "A\xA5"},                        // añ, stored AÑ
      {"ab\x87", "AB\x80"},                      // abç, stored ABÇ
      {"19", "19"},                              // also Issue Year, stored as typed
      {"a", "A"},                                // one character: any place of the field at once
      {" ", " "},                                // a blank, which has no other case
      {"\xE1", "\xE1"},                          // ß, which has no capital
      {"er", "eR"},                              // two letters, either case of each
      {"\x84\x94", "\x8E\x99"},                  // äö, stored ÄÖ
      {"ozzie smith, jr.", "Ozzie SMITH, Jr."},  // longer than one chunk
  };
  int found = 0, tried = 0;
  for (std::size_t row = 0; row < kFieldCount; ++row) {
    const Field f = kSearchLayout[row].field;
    if (f == Field::kQuantity) continue;
    const RecordSpan span = RecordSpanOf(f);
    const bool as_stored = f == Field::kIssueYear;
    for (const Text& t : texts) {
      const std::string typed = t.typed;
      if (typed.size() > static_cast<std::size_t>(kSearchLayout[row].width)) continue;
      const std::string stored = as_stored ? typed : t.stored;
      std::array<std::string, kFieldCount> entries;
      entries[row] = typed;
      const SearchParameters params = MakeSearchParameters(entries);
      // From the first place to two past the last place the text fits.
      for (int at = 0; at + 1 <= span.width + 1; ++at) {
        CardRecord card;
        std::string whole(kRecordSize, '-');
        whole.replace(
            static_cast<std::size_t>(span.offset + at),
            std::min(stored.size(), static_cast<std::size_t>(kRecordSize - span.offset - at)),
            stored.substr(0, static_cast<std::size_t>(kRecordSize - span.offset - at)));
        card.SetWhole(whole);
        const std::string field(card.Text(f));
        const std::string key = as_stored ? field : Capitals(field);
        const bool want = key.find(Capitals(typed)) != std::string::npos;
        ++tried;
        found += want ? 1 : 0;
        ASSERT_EQ(Matches(params, card), want)
            << "field " << static_cast<int>(f) << " text \"" << typed << "\" at " << at;
      }
    }
  }
  EXPECT_GT(found, 500);
  EXPECT_GT(tried - found, 100);
}

// The scan takes the cards 64 at a time and tries each row only on those
// the rows before it kept: over cards of every kind, a count that is no
// multiple of 64, and rows that keep many or few, the numbers it gives are
// those of the cards the rule, applied here field by field, accepts.
TEST(SearchMatch, ManyCardsAtOnceAsEachCardAlone) {
  Seeded rng(29);
  std::vector<CardRecord> cards;
  for (int i = 0; i < 1000; ++i) cards.push_back(SeededCard(rng));
  const std::array<std::array<std::string, kFieldCount>, 5> searches = {{
      {"19", "", "", "", "", "", "a", "er", "", ""},
      {"19", "o", "e", "", "", "a", "a", "e", "", "e"},
      {"", "", "", "", "", "", "braves", "", "", ""},
      {"", "", "", "", "3", "", "", "r", "ROOKIE card", ""},
      {"9", "", "", "", "", "", "", "", "", "b"},
  }};
  for (const auto& entries : searches) {
    std::vector<int> want;
    for (std::size_t c = 0; c < cards.size(); ++c) {
      bool all = true;
      for (std::size_t row = 0; row < kFieldCount; ++row) {
        if (entries[row].empty()) continue;
        const Field f = kSearchLayout[row].field;
        const std::string field(cards[c].Text(f));
        if (f == Field::kQuantity) {
          all = all && cards[c].Quantity() == std::stoi(entries[row]);
        } else if (f == Field::kIssueYear) {
          all = all && field.find(entries[row]) != std::string::npos;
        } else {
          all = all && Capitals(field).find(Capitals(entries[row])) != std::string::npos;
        }
      }
      if (all) want.push_back(static_cast<int>(c) + 1);
    }
    EXPECT_EQ(MatchingRecords(MakeSearchParameters(entries), cards), want) << entries[0];
    EXPECT_GT(want.size(), 5U);
    EXPECT_LT(want.size(), 995U);
  }
}

// The plain 64-bit form of the chunk compare, which builds without SSE2 use,
// on the places of one field around its chunk edges: the same as the rule.
TEST(SearchMatch, WordChunksFindWhatTheRuleFinds) {
  std::array<std::uint8_t, 256> upper{};
  for (int c = 0; c < 256; ++c) {
    upper[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(Capitals(std::string(1, static_cast<char>(c)))[0]);
  }
  const std::string text =
      "\x8E"
      "B";  // ÄB; stored as äb, Äb, äB or ÄB
  field_scan::Probe probe;
  probe.Set(0x84, 0x8E, true, 'b', 'B');
  const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
  constexpr std::size_t kWidth = 38;
  for (std::size_t at = 0; at <= kWidth; ++at) {
    for (const char* stored : {"\x84"
                               "b",
                               "\x8E"
                               "B",
                               "\x84"
                               "a",
                               "a"
                               "b"}) {
      std::array<std::uint8_t, kWidth + 20> bytes{};
      bytes.fill('-');
      bytes[at] = static_cast<std::uint8_t>(stored[0]);
      bytes[at + 1] = static_cast<std::uint8_t>(stored[1]);
      const std::string field(reinterpret_cast<const char*>(bytes.data()), kWidth);
      const bool want = Capitals(field).find(text) != std::string::npos;
      // Read up to the field's end only, then with the next bytes readable.
      for (std::size_t room : {kWidth, bytes.size()}) {
        EXPECT_EQ(field_scan::Finds<field_scan::WordChunk>(bytes.data(), kWidth, room, t, 2, probe,
                                                           upper.data()),
                  want)
            << "at " << at << " room " << room;
        EXPECT_EQ(field_scan::Finds<field_scan::FastChunk>(bytes.data(), kWidth, room, t, 2, probe,
                                                           upper.data()),
                  want)
            << "at " << at << " room " << room;
      }
    }
  }
}

}  // namespace
}  // namespace stackard::testing
