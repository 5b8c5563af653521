#include "listing/search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "tui/edit_field.h"
#include "tui/primitives.h"

namespace stackard {

namespace {

constexpr const char* kListingTitle = "Certain items";

void DrawHeading(Ui& ui) {
  PrintAt(ui, 1, 34, "Certain Items", Role::kHeading);
  DrawBox(ui, 4, 26, 7, 54, Role::kHeadingFrame);
  PrintAt(ui, 5, 28, "Find certain items by", Role::kText);
  PrintAt(ui, 6, 28, "the following parameters:", Role::kText);
}

// The ten rows, each entered once from empty; what was typed stays on
// screen in light cyan, an empty row as a line of dots in light red.
SearchParameters EnterRows(Ui& ui) {
  DrawBox(ui, 8, 14, 20, 67, Role::kWindowFrame);
  for (const SearchRow& r : kSearchLayout)
    PrintAt(ui, r.row, kSearchLabelCol, r.label, Role::kLabel);
  ui.keyboard.SetEscape(TrapState::kArmed);
  std::array<std::string, kFieldCount> entries;
  // A row pasted from a spreadsheet: its cells go into the rows in turn.
  PasteCarry paste;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const SearchRow& r = kSearchLayout[i];
    std::string entry;
    EditField(ui, r.row, kSearchEntryCol, r.width, entry, &paste);
    bool filled = !entry.empty();
    std::string shown = filled ? entry : EmptyRowText(r.width);
    shown.resize(static_cast<std::size_t>(r.width), ' ');
    PrintAt(ui, r.row, kSearchEntryCol, shown, filled ? Role::kTyped : Role::kEmpty);
    entries[i] = std::move(entry);
  }
  DropPasteRest(ui, paste);
  return MakeSearchParameters(entries);
}

void Refuse(Ui& ui, std::string_view text) {
  ErrorBuzz(ui);
  DrawBox(ui, 21, 14, 23, 67, Role::kRefusalFrame);
  PrintPieces(ui, 22, 16, {{text, Role::kRefusal}, {"Press any key", Role::kHint}});
  WaitAnyKey(ui);
  DrawBox(ui, 21, 14, 23, 67, Role::kBlank);
}

// Turns the screen of search values into the display that Ins shows again.
void SaveParameterDisplay(Ui& ui) {
  DrawBox(ui, 4, 26, 7, 54, Role::kBlank);
  DrawBox(ui, 4, 30, 7, 50, Role::kHeadingFrame);
  PrintAt(ui, 5, 33, "Parameters for", Role::kEmphasis);
  PrintAt(ui, 6, 33, "this listing-", Role::kEmphasis);
  // The listing choice's Esc hint goes: Esc does not leave this display.
  Message(ui, {{std::string(15, ' '), Role::kEmphasis}}, 65);
  DrawBox(ui, 21, 14, 23, 41, Role::kBlank);
  DrawBox(ui, 21, 32, 23, 48, Role::kTitleFrame);
  PrintAt(ui, 22, 34, "Press any key", Role::kHint);
  SaveScreen(ui, ScreenSlot::kSearchValues);
}

}  // namespace

int SearchInventory(Ui& ui, const InventoryFile& file, const SearchParameters& params,
                    Listing& listing) {
  DrawBox(ui, 21, 14, 23, 41, Role::kTitleFrame);
  PrintAt(ui, 22, 16, "Searching", Role::kBusy);
  UseColours(ui, Role::kProgress);
  // Every record is read once, a block at a time, and the keyboard is polled
  // between them, so F1 and Esc are served during the scan. The progress
  // " r of n " counts them; it is drawn only when the screen is about to be
  // seen, which is all a count of thousands a millisecond needs.
  const int n = file.RecordCount();
  listing.Reset(kListingTitle, n, false);
  // The progress " r of n " is made in place: only the number changes.
  const std::string of_count = " of" + NumberForm(n);
  char progress[64];
  progress[0] = ' ';
  const std::size_t tail = std::min(of_count.size(), sizeof progress - 16);
  auto draw_progress = [&](int r) {
    char* end = std::to_chars(progress + 1, progress + 16, r).ptr;
    std::memcpy(end, of_count.data(), tail);
    const std::size_t len = static_cast<std::size_t>(end - progress) + tail;
    PrintAt(ui, 22, 25, std::string_view(progress, len), Role::kProgress);
  };
  const CardMatcher matches(params);
  // A block is matched whole, then taken a record at a time; a record's
  // number is always written and kept only when it matched, so no branch
  // hangs on the outcome.
  std::array<std::uint64_t, (InventoryFile::kReadBlockRecords + 63) / 64> found{};
  file.ForEachBlock([&](int first, int count, const CardRecord* block) {
    matches.Mark(block, static_cast<std::size_t>(count), found.data());
    for (int k = 0; k < count; ++k) {
      const int r = first + k;
      ui.keyboard.PollStep(r - 1, [&] { draw_progress(r); });
      listing.record_no[static_cast<std::size_t>(listing.count)] = r;
      listing.count += static_cast<int>((found[static_cast<std::size_t>(k / 64)] >> (k % 64)) & 1U);
    }
  });
  // Only the place after the last match can hold a number not kept.
  if (listing.count < n) listing.record_no[static_cast<std::size_t>(listing.count)] = 0;
  if (n > 0) draw_progress(n);
  ui.keyboard.SetEscape(TrapState::kOff);
  // The result and the browser have no field to type in.
  ui.screen.ShowCursor(false);
  return listing.count;
}

NextScreen EnterSearchParameters(Ui& ui, InventoryFile& file, Listing& listing,
                                 SearchState& state) {
  DrawHeading(ui);
  for (;;) {
    SearchParameters params = EnterRows(ui);
    if (params.filled_count == 0) {
      Refuse(ui, "As least one field must be defined!  ");
      continue;
    }
    if (SearchInventory(ui, file, params, listing) == 0) {
      Refuse(ui, "No matches given the above input-    ");
      continue;
    }
    listing.from_search = true;
    state.parameters = std::move(params);
    SaveParameterDisplay(ui);
    return NextScreen::kBrowseListing;
  }
}

}  // namespace stackard
