#pragma once
// Collections such as the program itself writes, for the round trips of the
// companion commands: typed texts in code page 437 (every byte but 0 can be
// typed as its glyph), "n/a" and blank fields, commas and quotes, any
// quantity, now and then a card marked for deletion.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "store/card_record.h"
#include "store/compact.h"

namespace stackard::testing {

inline std::vector<CardRecord> GeneratedCollection(unsigned seed, int count) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static constexpr Field kTexts[] = {Field::kIssueYear,  Field::kIssueCompany, Field::kTypeSet,
                                     Field::kCardNumber, Field::kPlayerName,   Field::kTeam,
                                     Field::kPosition,   Field::kKeyPhrases,   Field::kComments};
  static const std::string kTricky = ",\"\r\n ";
  std::vector<CardRecord> cards;
  for (int i = 0; i < count; ++i) {
    CardRecord r;
    if (pick(0, 40) == 0) {
      MarkDeleted(r);
      cards.push_back(r);
      continue;
    }
    for (Field f : kTexts) {
      int width = RecordSpanOf(f).width;
      std::string text;
      switch (pick(0, 5)) {
        case 0:
          text = "n/a";
          break;
        case 1:
          break;  // blank
        case 2:   // commas, quotes, blanks and the odd glyph
          for (int k = pick(1, width); k > 0; --k) {
            text += pick(0, 3) ? kTricky[static_cast<std::size_t>(pick(0, 4))]
                               : static_cast<char>(pick(1, 255));
          }
          break;
        default:
          if (pick(0, 3) == 0) text = std::string(static_cast<std::size_t>(pick(1, 3)), ' ');
          for (int k = pick(1, width); k > 0; --k) text += static_cast<char>(pick(1, 255));
      }
      r.SetText(f, text);
    }
    static constexpr std::int16_t kEdges[] = {-32768, -1, 0, 1, 32767};
    r.SetQuantity(pick(0, 2) == 0 ? kEdges[pick(0, 4)]
                                  : static_cast<std::int16_t>(pick(-32768, 32767)));
    cards.push_back(r);
  }
  return cards;
}

// The cards as the export and the summary see them: without the marked ones.
inline std::vector<CardRecord> Unmarked(std::vector<CardRecord> cards) {
  std::erase_if(cards, [](const CardRecord& r) { return IsMarked(r); });
  return cards;
}

inline std::string Bytes(const std::vector<CardRecord>& cards) {
  std::string bytes;
  for (const CardRecord& c : cards) bytes.append(c.Whole());
  return bytes;
}

}  // namespace stackard::testing
