#pragma once
// The topics of the help text: the line each screen's topic begins at, where
// F1 opens the help while that screen is in front, and the heading found
// there. The rows of the entry form have theirs in the field table.

#include <stdexcept>
#include <string_view>

namespace stackard {

enum class HelpTopic {
  kTitlePage,
  kSeeInventory,
  kCertainItems,
  kBrowser,
  kAddItem,
  kPrinterProblems,
  kQuit
};

struct HelpTopicLine {
  HelpTopic topic;
  int line;
  std::string_view heading;  // how the line begins
};

inline constexpr HelpTopicLine kHelpTopics[] = {
    {HelpTopic::kTitlePage, 1, "STACKARD "},
    {HelpTopic::kSeeInventory, 46, "SEE CURRENT INVENTORY"},
    {HelpTopic::kCertainItems, 61, "CERTAIN ITEMS (SEARCH)"},
    {HelpTopic::kBrowser, 76, "THE LISTING BROWSER"},
    {HelpTopic::kAddItem, 91, "ADD ITEM TO INVENTORY"},
    {HelpTopic::kPrinterProblems, 178, "PRINTER PROBLEMS"},
    {HelpTopic::kQuit, 204, "QUIT PROGRAM"},
};

constexpr int HelpLineOf(HelpTopic topic) {
  for (const HelpTopicLine& t : kHelpTopics) {
    if (t.topic == topic) return t.line;
  }
  throw std::out_of_range("no help topic");
}

}  // namespace stackard
