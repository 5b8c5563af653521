/*
 * Takes the user from the inventory menu to a listing, either by handing over to the search entry
 * or by listing every card and sorting it. ListingChoice drives the steps: it resets the listing,
 * asks for the sort field, has BuildSortedListing fill record numbers and keys in file order, then
 * has SortListing reorder both. The two arrays are parallel and count says how many entries are in
 * use, so filling must come before sorting.
 */
#include "listing/listing_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "store/shell_sort.h"
#include "tui/help_topics.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

constexpr MenuLine kChoiceLines[2] = {
    {11, 32, "All items", HelpLineOf(HelpTopic::kSeeInventory)},
    {13, 32, "Certain items", HelpLineOf(HelpTopic::kCertainItems)},
};

// "Sort by:" and a line per field, from row 12 on.
constexpr std::array<MenuLine, kSortFields.size()> kSortLines = [] {
  std::array<MenuLine, kSortFields.size()> lines{};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Menu line k + 1 stands for kSortFields[k]; ListingChoice depends on this when it turns the
    // chosen line back into a field.
    lines[k] = {12 + static_cast<int>(k), 32, kSortFields[k].text};
  }
  return lines;
}();

}  // namespace

int SortFieldMenu(Ui& ui) {
  PrintAt(ui, 8, 30, "All items            ", Role::kMenuLine);
  const int lines = static_cast<int>(kSortLines.size());
  // The bottom edge follows the table: with five fields the lines fill rows 12 to 16 and the box
  // ends at row 17.
  DrawBox(ui, 9, 30, 12 + lines, 50, Role::kFrame);
  PrintAt(ui, 10, 32, "Sort by:", Role::kText);
  int line = 1;
  return ChooseFromMenu(ui, kSortLines, line) ? line : 0;
}

std::string SortedTitle(Field field) {
  return std::string("All items, sorted by ") + FieldOf(field).sort_text;
}

void BuildSortedListing(InventoryFile& file, Listing& listing, Field field) {
  const int n = file.RecordCount();
  const auto size = static_cast<std::size_t>(n);
  // The arrays grow but never shrink here, so entries past count may be left from a longer
  // listing.
  if (listing.record_no.size() < size) listing.record_no.resize(size);
  if (listing.key.size() < size) listing.key.resize(size);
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
  // New arrays are needed because order[p] names the old place of the entry that goes to p, and
  // writing in place would destroy entries still to be read. With order {2, 0, 1} the old third
  // entry comes first.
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
  DrawBox(ui, 9, 30, 15, 50, Role::kFrame);
  MessageHint(ui, 65, " Esc ", " Main Menu");
  // A reference, so the line the user picks is still selected at the next visit.
  int& line = state.choice_line;
  if (!ChooseFromMenu(ui, kChoiceLines, line)) return NextScreen::kMainMenu;

  Listing& listing = state.current;
  listing.Reset(std::string(kChoiceLines[line - 1].text), file.RecordCount(), line != 2);
  if (line == 2) return EnterSearchParameters(ui, file, listing, state.search);

  int sort_line = SortFieldMenu(ui);
  if (sort_line == 0) return NextScreen::kMainMenu;
  const SortField& sort = kSortFields[static_cast<std::size_t>(sort_line - 1)];
  listing.title = SortedTitle(sort.field);

  ClearMessageLine(ui);
  Message(ui, {{"Sorting... ", Role::kAttention}});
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
