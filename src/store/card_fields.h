#pragma once
// The ten card fields, one row each: where a field is stored and how every
// screen, the printout and the companion commands name and place it. The
// record layout, the entry form, the search screen, the browser, the sort
// menu and the printout all take their facts from this table.

#include <array>

#include "platform/text_screen.h"

namespace stackard {

enum class Field {
  kIssueYear,
  kIssueCompany,
  kTypeSet,
  kCardNumber,
  kQuantity,
  kPlayerName,
  kTeam,
  kPosition,
  kKeyPhrases,
  kComments,
};
inline constexpr int kFieldCount = 10;

struct CardField {
  Field field;
  const char* name;  // the column name of an export or import
  // In the 300-byte record; Quantity is a 16-bit number, the others text.
  int offset, width;
  // The entry form, also under the browser's values.
  int form_row;       // screen row of the label
  int form_width;     // most characters the user can type
  int help_line;      // help_topic_line while the row is current
  const char* label;  // blanks included
  const char* prompt;
  // The search screen.
  int search_row;
  int search_width;
  const char* search_label;
  // The "Sort by:" menu; nullptr for a field the listing is not sorted by.
  const char* sort_text;
  // The browser's colour for the value.
  DosColor value_colour;
  // The printout's label before the value, blanks included.
  const char* print_label;
};

// In record order. Per field: field, name, offset, width;
// form row, form width, help line, label; prompt;
// search row, search width, search label; sort text, value colour, print label.
// clang-format off
inline constexpr std::array<CardField, kFieldCount> kCardFields = {{
    {Field::kIssueYear, "IssueYear", 0, 4,
     4, 4, 107, "   Issue Year:",
     "Enter the year the card or set was issued",
     9, 4, "   Issue Year:", "Issue Year", kGreen, "   Issue Year: "},
    {Field::kIssueCompany, "IssueCompany", 4, 22,
     5, 22, 112, "Issue Company:",
     "e.g.:  Topps, Fleer, etc.",
     10, 22, "Issue Company:", "Issuing Company", kMagenta, "Issue Company: "},
    {Field::kTypeSet, "TypeSet", 26, 25,
     6, 25, 118, "     Type Set:",
     "e.g.:  Standard Issue, MVPs, Team Trades, etc.",
     11, 25, "     Type Set:", "Type Set", kCyan, "     Type Set: "},
    {Field::kCardNumber, "CardNumber", 51, 6,
     7, 6, 126, "       Card #:",
     "Enter the number of the card",
     12, 6, "       Card #:", nullptr, kLightMagenta, "       Card #: "},
    {Field::kQuantity, "Quantity", 57, 2,
     8, 4, 133, "     Quantity:",
     "Enter the number of this particular card you possess",
     13, 4, "     Quantity:", nullptr, kMagenta, "     Quantity:"},
    {Field::kPlayerName, "PlayerName", 59, 30,
     10, 30, 141, "Player's Name:",
     "Use a LastName, FirstName format (See help screen for example)",
     15, 30, "Player's Name:", "Player's Name", kLightCyan, "Player's Name: "},
    {Field::kTeam, "Team", 89, 38,
     11, 38, 151, "         Team:",
     "Enter the team represented on the card",
     16, 34, "         Team:", "Team", kMagenta, "         Team: "},
    {Field::kPosition, "Position", 127, 25,
     12, 25, 158, "     Position:",
     "Enter the player's position",
     17, 25, "     Position:", "Position", kGreen, "     Position: "},
    {Field::kKeyPhrases, "KeyPhrases", 152, 74,
     14, 74, 164, "Key Phrases-",
     "Enter any key words or phrases for later associative indexing",
     18, 34, "   Key Phrase:", nullptr, kYellow, "Key Phrases-"},
    {Field::kComments, "Comments", 226, 74,
     19, 74, 192, "Comments-",
     "Enter any comments here...",
     19, 34, "      Comment:", nullptr, kLightRed, "Comments-  "},
}};
// clang-format on

constexpr const CardField& FieldOf(Field f) {
  return kCardFields[static_cast<std::size_t>(f)];
}

}  // namespace stackard
