#pragma once
// The ten card fields, one row each: where a field is stored and how every
// screen, the printout and the companion commands name and place it. The
// record layout, the entry form, the search screen, the browser, the sort
// menu, the printout and the tests all take their facts from this table.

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
  // The field's label on every screen and on paper, blanks included.
  const char* label;
  // The entry form, also under the browser's values.
  int form_row;    // screen row of the label
  int form_width;  // most characters the user can type
  // Typed in a box of its own across the screen, below the label.
  bool boxed = false;
  int help_line;  // help_topic_line while the row is current
  const char* prompt;
  // The search screen.
  int search_row;
  int search_width;
  // The "Sort by:" menu; nullptr for a field the listing is not sorted by.
  const char* sort_text = nullptr;
  // The browser's colour for the value.
  DosColor value_colour;
  // Where the search screen or the printout names the field otherwise.
  const char* search_label = nullptr;
  const char* print_label = nullptr;
};

// In record order.
// clang-format off
inline constexpr std::array<CardField, kFieldCount> kCardFields = {{
    {.field = Field::kIssueYear, .name = "IssueYear", .offset = 0, .width = 4,
     .label = "   Issue Year:", .form_row = 4, .form_width = 4, .help_line = 107,
     .prompt = "Enter the year the card or set was issued",
     .search_row = 9, .search_width = 4, .sort_text = "Issue Year", .value_colour = kGreen},
    {.field = Field::kIssueCompany, .name = "IssueCompany", .offset = 4, .width = 22,
     .label = "Issue Company:", .form_row = 5, .form_width = 22, .help_line = 112,
     .prompt = "e.g.:  Topps, Fleer, etc.",
     .search_row = 10, .search_width = 22, .sort_text = "Issuing Company", .value_colour = kMagenta},
    {.field = Field::kTypeSet, .name = "TypeSet", .offset = 26, .width = 25,
     .label = "     Type Set:", .form_row = 6, .form_width = 25, .help_line = 118,
     .prompt = "e.g.:  Standard Issue, MVPs, Team Trades, etc.",
     .search_row = 11, .search_width = 25, .sort_text = "Type Set", .value_colour = kCyan},
    {.field = Field::kCardNumber, .name = "CardNumber", .offset = 51, .width = 6,
     .label = "       Card #:", .form_row = 7, .form_width = 6, .help_line = 126,
     .prompt = "Enter the number of the card",
     .search_row = 12, .search_width = 6, .value_colour = kLightMagenta},
    {.field = Field::kQuantity, .name = "Quantity", .offset = 57, .width = 2,
     .label = "     Quantity:", .form_row = 8, .form_width = 4, .help_line = 133,
     .prompt = "Enter the number of this particular card you possess",
     .search_row = 13, .search_width = 4, .value_colour = kMagenta},
    {.field = Field::kPlayerName, .name = "PlayerName", .offset = 59, .width = 30,
     .label = "Player's Name:", .form_row = 10, .form_width = 30, .help_line = 141,
     .prompt = "Use a LastName, FirstName format (See help screen for example)",
     .search_row = 15, .search_width = 30, .sort_text = "Player's Name", .value_colour = kLightCyan},
    {.field = Field::kTeam, .name = "Team", .offset = 89, .width = 38,
     .label = "         Team:", .form_row = 11, .form_width = 38, .help_line = 151,
     .prompt = "Enter the team represented on the card",
     .search_row = 16, .search_width = 34, .sort_text = "Team", .value_colour = kMagenta},
    {.field = Field::kPosition, .name = "Position", .offset = 127, .width = 25,
     .label = "     Position:", .form_row = 12, .form_width = 25, .help_line = 158,
     .prompt = "Enter the player's position",
     .search_row = 17, .search_width = 25, .sort_text = "Position", .value_colour = kGreen},
    {.field = Field::kKeyPhrases, .name = "KeyPhrases", .offset = 152, .width = 74,
     .label = "Key Phrases-", .form_row = 14, .form_width = 74, .boxed = true, .help_line = 164,
     .prompt = "Enter any key words or phrases for later associative indexing",
     .search_row = 18, .search_width = 34, .value_colour = kYellow,
     .search_label = "   Key Phrase:"},
    {.field = Field::kComments, .name = "Comments", .offset = 226, .width = 74,
     .label = "Comments-", .form_row = 19, .form_width = 74, .boxed = true, .help_line = 192,
     .prompt = "Enter any comments here...",
     .search_row = 19, .search_width = 34, .value_colour = kLightRed,
     .search_label = "      Comment:", .print_label = "Comments-  "},
}};
// clang-format on

constexpr const CardField& FieldOf(Field f) {
  return kCardFields[static_cast<std::size_t>(f)];
}

// The label as the search screen shows it and as the printout prints it.
constexpr const char* SearchLabelOf(Field f) {
  return FieldOf(f).search_label != nullptr ? FieldOf(f).search_label : FieldOf(f).label;
}
constexpr const char* PrintLabelOf(Field f) {
  return FieldOf(f).print_label != nullptr ? FieldOf(f).print_label : FieldOf(f).label;
}

// The fields the listing can be sorted by.
constexpr int SortFieldCount() {
  int n = 0;
  for (const CardField& f : kCardFields) n += f.sort_text != nullptr ? 1 : 0;
  return n;
}

}  // namespace stackard
