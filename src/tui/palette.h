#pragma once
// The screens' colours by what they show. Screens name a role; the pair of
// colours behind each role is written here and nowhere else.

#include "platform/text_screen.h"

namespace stackard {

enum class Role {
  kBlank,             // cleared ground and boxes drawn away
  kTerminal,          // what the terminal is left in at the end
  kTitleName,         // the program's name in the title bar
  kTitleDetail,       // the version and the date in the title bar
  kHeading,           // a screen's title
  kCreditName,        // the program's name among the title page's credits
  kCreditLead,        // the credit line that leads into the description
  kText,              // running text: help lines, menu headings, descriptions
  kLabel,             // field labels and the words around a value
  kValue,             // a value the program shows or took: typed, counted
  kTyped,             // a search value as typed
  kEmpty,             // a search row left empty
  kEmphasis,          // a heading inside a window
  kMenuLine,          // a menu line not chosen
  kHighlight,         // the chosen menu line
  kEntry,             // the field being typed in
  kKeyCap,            // a key's name in a hint
  kHint,              // what a key does, "Press any key..."
  kPrompt,            // what to type or choose now
  kRefusal,           // why a key or an entry was refused
  kNotice,            // what has just happened or is happening
  kBusy,              // work under way
  kProgress,          // how far the work has gone
  kAttention,         // blinking: a deletion asked about, a sort running
  kQuestion,          // a question asked in a menu
  kYesNo,             // "y/n" after a question
  kYesNoAfterPrompt,  // "y/n" after a question written as a prompt
  kNote,              // a note about the listing shown
  kWindowTitle,       // the title of a window drawn over a screen
  kWindowHint,        // the key to leave a window
  kFrame,             // menus and the browser: their boxes and rules
  kTitleFrame,        // the title page, the main menu, the progress boxes
  kFormFrame,         // the entry form's boxes, the title page's key box
  kEntryFrame,        // the add form's rule, the notice in the help window
  kHeadingFrame,      // around the credits and the search headings
  kWindowFrame,       // the help window, the search values
  kRefusalFrame,      // around a refusal
};

// A foreground (0-31, 16-31 blinking) on a background (0-7).
struct Colours {
  int fg = kLightGray;
  int bg = kBlack;

  constexpr Colours(int f, int b) : fg(f), bg(b) {}
  // Not explicit: a screen passes a role where colours are asked for.
  constexpr Colours(Role role);

  friend constexpr bool operator==(const Colours&, const Colours&) = default;
};

constexpr Colours PaletteOf(Role role) {
  switch (role) {
    case Role::kBlank:
      return {kBlack, kBlack};
    case Role::kTerminal:
      return {kLightGray, kBlack};
    case Role::kTitleName:
    case Role::kValue:
    case Role::kNote:
    case Role::kWindowTitle:
    case Role::kWindowHint:
      return {kLightMagenta, kBlack};
    case Role::kTitleDetail:
    case Role::kCreditName:
    case Role::kProgress:
    case Role::kTitleFrame:
      return {kMagenta, kBlack};
    case Role::kHeading:
    case Role::kBusy:
    case Role::kQuestion:
    case Role::kRefusalFrame:
      return {kYellow, kBlack};
    case Role::kCreditLead:
    case Role::kTyped:
    case Role::kEmphasis:
    case Role::kEntryFrame:
      return {kLightCyan, kBlack};
    case Role::kText:
    case Role::kFormFrame:
      return {kCyan, kBlack};
    case Role::kLabel:
    case Role::kMenuLine:
    case Role::kHint:
    case Role::kHeadingFrame:
      return {kBrown, kBlack};
    case Role::kHighlight:
    case Role::kEntry:
    case Role::kKeyCap:
      return {kBlack, kLightGray};
    case Role::kEmpty:
    case Role::kPrompt:
    case Role::kRefusal:
    case Role::kNotice:
    case Role::kYesNo:
      return {kLightRed, kBlack};
    case Role::kYesNoAfterPrompt:
      return {kLightGreen, kBlack};
    case Role::kAttention:
      return {kBlink + kYellow, kBlack};
    case Role::kFrame:
      return {kGreen, kBlack};
    case Role::kWindowFrame:
      return {kRed, kBlack};
  }
  return {kLightGray, kBlack};
}

constexpr Colours::Colours(Role role) : Colours(PaletteOf(role)) {}

// A colour of the data's own (a card field's in the browser) on the ground.
constexpr Colours OwnColour(int fg) {
  return {fg, PaletteOf(Role::kBlank).bg};
}

}  // namespace stackard
