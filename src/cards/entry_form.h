#pragma once
// The entry form: ten labelled rows and two boxes on which a card is typed,
// shown and changed.

#include <array>

#include "store/card_record.h"
#include "tui/ui.h"

namespace stackard {

struct FormRow {
  int row;        // screen row of the label
  int width;      // most characters the user can type
  int help_line;  // help_topic_line while the row is current
  const char* label;
  const char* prompt;
  Field field;
};

inline constexpr std::array<FormRow, kFieldCount> kFormLayout = {{
    {4, 4, 107, "   Issue Year:", "Enter the year the card or set was issued", Field::kIssueYear},
    {5, 22, 112, "Issue Company:", "e.g.:  Topps, Fleer, etc.", Field::kIssueCompany},
    {6, 25, 118, "     Type Set:", "e.g.:  Standard Issue, MVPs, Team Trades, etc.",
     Field::kTypeSet},
    {7, 6, 126, "       Card #:", "Enter the number of the card", Field::kCardNumber},
    {8, 4, 133, "     Quantity:", "Enter the number of this particular card you possess",
     Field::kQuantity},
    {10, 30, 141, "Player's Name:",
     "Use a LastName, FirstName format (See help screen for example)", Field::kPlayerName},
    {11, 38, 151, "         Team:", "Enter the team represented on the card", Field::kTeam},
    {12, 25, 158, "     Position:", "Enter the player's position", Field::kPosition},
    {14, 74, 164, "Key Phrases-", "Enter any key words or phrases for later associative indexing",
     Field::kKeyPhrases},
    {19, 74, 192, "Comments-", "Enter any comments here...", Field::kComments},
}};

// Where a row's text stands: column 17 of its row, or two rows lower at
// column 4 for the boxed rows.
struct FormPlace {
  int row, col;
};
constexpr FormPlace PlaceOf(const FormRow& r) {
  return r.width == 74 ? FormPlace{r.row + 2, 4} : FormPlace{r.row, 17};
}

// Draws the ten labels and the two boxes, not the texts.
void DrawEntryForm(Ui& ui);

}  // namespace stackard
