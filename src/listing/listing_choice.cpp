#include "listing/listing_choice.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "store/shell_sort.h"
#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

struct ChoiceLine {
  int row;
  HelpTopic topic;
  const char* text;
};
constexpr ChoiceLine kChoiceLines[2] = {
    {11, HelpTopic::kSeeInventory, "All items"},
    {13, HelpTopic::kCertainItems, "Certain items"},
};

void DrawMenuLine(Ui& ui, int row, const char* text, bool current) {
  PrintAt(ui, row, 32, text, current ? kBlack : kBrown, current ? kLightGray : kBlack);
}

}  // namespace

int SortFieldMenu(Ui& ui) {
  PrintAt(ui, 8, 30, "All items            ", kBrown, kBlack);
  const int lines = static_cast<int>(kSortFields.size());
  // "Sort by:" and a line per field, from row 12 on.
  DrawBox(ui, 9, 30, 12 + lines, 50, kGreen, kBlack);
  PrintAt(ui, 10, 32, "Sort by:", kCyan, kBlack);
  int line = 1;
  for (;;) {
    for (int k = 1; k <= lines; ++k) {
      DrawMenuLine(ui, 11 + k, kSortFields[static_cast<std::size_t>(k - 1)].text, k == line);
    }
    const RawKey key = GetKey(ui);
    if (MenuStep(key, line, lines)) continue;
    if (key == key::kEnter) return line;
    if (key == key::kEsc) return 0;
  }
}

std::string SortedTitle(Field field) {
  return std::string("All items, sorted by ") + FieldOf(field).sort_text;
}

void BuildSortedListing(InventoryFile& file, Listing& listing, Field field) {
  const int n = file.RecordCount();
  if (static_cast<int>(listing.record_no.size()) < n) {
    listing.record_no.resize(static_cast<std::size_t>(n));
    listing.key.resize(static_cast<std::size_t>(n));
  }
  file.ForEachRecord([&listing, field](int r, const CardRecord& card) {
    std::size_t i = static_cast<std::size_t>(r - 1);
    listing.record_no[i] = r;
    listing.key[i] = card.Text(field);
  });
  listing.count = n;
}

void SortListing(Listing& listing) {
  const std::size_t n = static_cast<std::size_t>(listing.count);
  if (n < 2) return;
  // The exchanges are made on an index; the record numbers and keys follow
  // it afterwards, so they stay parallel.
  const std::vector<std::uint32_t> order =
      ShellSortOrder(std::span<const std::string>(listing.key.data(), n));
  std::vector<int> record_no(n);
  std::vector<std::string> key(n);
  for (std::size_t p = 0; p < n; ++p) {
    record_no[p] = listing.record_no[order[p]];
    key[p] = std::move(listing.key[order[p]]);
  }
  std::copy(record_no.begin(), record_no.end(), listing.record_no.begin());
  std::move(key.begin(), key.end(), listing.key.begin());
}

NextScreen ListingChoice(Ui& ui, InventoryFile& file, ListingState& state) {
  DrawBox(ui, 9, 30, 15, 50, kGreen, kBlack);
  PrintHint(ui, 25, 65, " Esc ", " Main Menu");
  int& line = state.choice_line;
  for (;;) {
    for (int k = 1; k <= 2; ++k) {
      const ChoiceLine& c = kChoiceLines[k - 1];
      DrawMenuLine(ui, c.row, c.text, k == line);
      if (k == line) ui.help_topic_line = HelpLineOf(c.topic);
    }
    const RawKey key = GetKey(ui);
    if (MenuStep(key, line, 2)) continue;
    if (key == key::kEnter) break;
    if (key == key::kEsc) return NextScreen::kMainMenu;
  }

  Listing& listing = state.current;
  listing.Reset(kChoiceLines[line - 1].text, file.RecordCount());
  if (line == 2) return EnterSearchParameters(ui, file, listing, state.search);

  int sort_line = SortFieldMenu(ui);
  if (sort_line == 0) return NextScreen::kMainMenu;
  const SortField& sort = kSortFields[static_cast<std::size_t>(sort_line - 1)];
  listing.title = SortedTitle(sort.field);

  ClearMessageLine(ui);
  PrintAt(ui, 25, 2, "Sorting... ", kBlink + kYellow, kBlack);
  // F1 from here on waits until the first card is on screen.
  ui.keyboard.SetHelp(TrapState::kHeld);
  ui.keyboard.Present();
  BuildSortedListing(file, listing, sort.field);
  ui.keyboard.Poll();
  SortListing(listing);
  ui.keyboard.Poll();
  return NextScreen::kBrowseListing;
}

}  // namespace stackard
