#pragma once
// The paper a print job should give, written out by hand from the printed
// layout (never by the code that prints it).

#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "platform/version.h"
#include "support/test_app.h"
#include "support/test_helpers.h"

namespace stackard::testing {

inline const std::string kCrLf = "\r\n";

// The heading line of a printed listing of `count` cards.
inline std::string ListingHeading(const std::string& title, int count) {
  return title + ":  --      " + std::to_string(count) + " items listed";
}
// The listing sorted by Team, as the print tests and the journeys make it.
inline std::string TeamListingHeading(int count) {
  return ListingHeading(SortedTitle(Field::kTeam), count);
}

inline std::string Header(int page, const std::string& date = "03-05-1990",
                          const std::string& time = "14:05") {
  std::string line2 = "Stackard, " + std::string(kVersionText) +
                      "                 Baseball Card Listing                 Page " +
                      std::to_string(page) + " ";
  // An 80-character line is ended by the channel, then by the header itself.
  std::string end2 = line2.size() == 80 ? kCrLf + kCrLf : kCrLf;
  return std::string(79, '\xC4') + kCrLf + line2 + end2 + std::string(79, '\xC4') + kCrLf +
         "Date: " + date + kCrLf + "Time: " + time + " hrs." + kCrLf + std::string(16, '\xC4') +
         kCrLf;
}

inline CardValues ValuesOf(int i) {
  CardValues v;
  v.year = std::to_string(1970 + i);
  v.company = "Company " + std::to_string(i);
  v.type_set = "Set " + std::to_string(i);
  v.number = std::to_string(100 + i);
  v.quantity = i;
  v.player = i == 1 ? "M\x81ller, J\x94rg" : "Player " + std::to_string(i);
  v.team = "Team " + std::to_string(i);
  v.position = "Pos " + std::to_string(i);
  v.phrases = "phrase " + std::to_string(i);
  v.comments = "comment " + std::to_string(i);
  return v;
}

// A field's label as printed, from the field table; the layout around it
// is written out here.
inline std::string Printed(Field f) {
  return PrintLabelOf(f);
}

inline std::string CardPaper(const CardValues& v) {
  using F = Field;
  return Printed(F::kIssueYear) + " " + Pad(v.year, 4) + kCrLf +         //
         Printed(F::kIssueCompany) + " " + Pad(v.company, 22) + kCrLf +  //
         Printed(F::kTypeSet) + " " + Pad(v.type_set, 25) + kCrLf +      //
         Printed(F::kCardNumber) + " " + Pad(v.number, 6) + kCrLf +      //
         Printed(F::kQuantity) + " " + std::to_string(v.quantity) + " " + kCrLf + kCrLf +
         Printed(F::kPlayerName) + " " + Pad(v.player, 30) + kCrLf +          //
         Printed(F::kTeam) + " " + Pad(v.team, 38) + kCrLf +                  //
         Printed(F::kPosition) + " " + Pad(v.position, 25) + kCrLf + kCrLf +  //
         Printed(F::kKeyPhrases) + kCrLf + "** " + Pad(v.phrases, 74) + "**" + kCrLf + kCrLf +
         Printed(F::kComments) + kCrLf + "** " + Pad(v.comments, 74) + "**" + kCrLf +
         std::string(79, '*') + kCrLf + kCrLf;
}

inline std::string PageTop(int page, const std::string& heading) {
  const std::string shade(79, '\xB0');
  return kCrLf + Header(page) + shade + kCrLf + heading + kCrLf + shade + kCrLf + kCrLf;
}

// Pages of three of the given cards (by value index), the end text, the form feeds.
inline std::string JobPaper(const std::string& heading, const std::vector<int>& cards) {
  std::string out;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i % 3 == 0) {
      if (i > 0) out += '\f';
      out += PageTop(static_cast<int>(i / 3) + 1, heading);
    }
    out += CardPaper(ValuesOf(cards[i]));
  }
  return out + "End of Listing--  \f";
}

}  // namespace stackard::testing
