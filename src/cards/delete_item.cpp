#include "cards/delete_item.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tui/primitives.h"

namespace stackard {

namespace {

// Two beeps of about a quarter second, the second starting 8 ticks after
// the first; the question waits until 8 ticks after the second has begun.
void TwoBeeps(Ui& ui) {
  ui.speaker.Play(MakeTone(800, 4.5));
  ui.speaker.Play(MakeTone(32000, 3.5));
  ui.speaker.Play(MakeTone(800, 4.5));
  ui.keyboard.Pause(static_cast<int>(std::lround(16 * 1000 / kTicksPerSecond)));
}

// The new file could not keep all of the old one's access (its access
// control list, its group, a setgid or sticky bit): it has less, never
// more, and the collector is told.
void TellNarrowerAccess(Ui& ui, const std::string& note) {
  if (note.empty()) return;
  static constexpr std::string_view kText = "The file now has narrower access than before--   ";
  ErrorBuzz(ui);
  ClearMessageLine(ui);
  MessageWaitAnyKey(ui, kText);
  ClearMessageLine(ui);
}

bool Confirmed(Ui& ui) {
  ClearMessageLine(ui);
  Message(ui, {{"DELETE- ", Role::kAttention},
               {"Are you sure you want to delete this item?   ", Role::kPrompt},
               {"y/n", Role::kYesNoAfterPrompt}});
  TwoBeeps(ui);
  return AnswerYes(ui);
}

}  // namespace

NextScreen DeleteItem(Ui& ui, InventoryFile& file, Listing& listing) {
  return DeleteItem(ui, file, listing, file.Ops());
}

NextScreen DeleteItem(Ui& ui, InventoryFile& file, Listing& listing, FileOps& ops) {
  if (!Confirmed(ui)) return NextScreen::kResumeBrowser;
  ClearMessageLine(ui);
  int n = listing.CurrentRecord();

  if (file.RecordCount() == 1) {
    std::string note;
    ReplaceInventory(file, {}, ops, &note);
    TellNarrowerAccess(ui, note);
    AdjustListing(listing, {n});
    MessageWaitAnyKey(ui, "The Inventory Data File is now empty--   ", Role::kNotice);
    listing.from_search = false;
    return NextScreen::kAddItem;
  }

  Message(ui, {{"Resorting the file--   ", Role::kBusy}, {"Stand by...", Role::kHint}});
  ui.keyboard.Present();
  const CardRecord original = file.Load(n);
  // Until the rename the old file is in place: a failure puts the card back
  // (also over a half-written mark), so that a failed deletion leaves the
  // file exactly as it was. Should that fail too, the message says so.
  auto put_back_or_say_why = [&](const FatalError& e) {
    try {
      file.Write(n, original);
    } catch (const FatalError& again) {
      std::string what = e.what();
      const std::string unchanged = "; the inventory file is unchanged";
      if (what.ends_with(unchanged)) what.resize(what.size() - unchanged.size());
      throw FatalError(what + "; putting the card back failed too (" + again.what() +
                       "): it stays marked and goes with the next deletion");
    }
  };
  CardRecord marked = original;
  MarkDeleted(marked);
  try {
    file.Write(n, marked);
  } catch (const FatalError& e) {
    put_back_or_say_why(e);
    throw;
  }
  std::vector<int> dropped;
  std::string note;
  try {
    dropped = CompactInventory(file, ops, &note);
  } catch (const InventoryUnchanged& e) {
    put_back_or_say_why(e);
    throw;
  }
  TellNarrowerAccess(ui, note);
  AdjustListing(listing, dropped);
  if (listing.count == 0) {
    listing.from_search = false;
    return NextScreen::kMainMenu;
  }
  if (listing.pos > 1) --listing.pos;
  listing.pos = std::min(listing.pos, listing.count);
  return NextScreen::kResumeBrowser;
}

}  // namespace stackard
