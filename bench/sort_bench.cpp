// The sorted listing of a full inventory (9999 cards) by Team, from the
// confirming Enter to the first card on screen, and one step of the browser.

#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>

#include "listing/browser.h"
#include "listing/listing_choice.h"
#include "platform/key_table.h"
#include "platform/speaker.h"
#include "store/inventory_file.h"
#include "support/cards.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace stackard {
namespace {

constexpr int kCards = kMaxRecords;

// Hands over queued keys and shows nothing.
class QueueTerminal : public Terminal {
 public:
  void Present(const TextScreen&) override {}
  std::optional<RawKey> ReadKey(int timeout_ms) override {
    if (keys.empty() || timeout_ms >= 0) {
      if (timeout_ms < 0) throw InputClosed();
      return std::nullopt;
    }
    RawKey k = keys.front();
    keys.pop_front();
    return k;
  }
  void Bell() override {}
  std::deque<RawKey> keys;
};

class NoActions : public BrowserActions {
 public:
  NextScreen Print() override { return NextScreen::kResumeBrowser; }
  NextScreen Modify() override { return NextScreen::kResumeBrowser; }
  NextScreen Delete() override { return NextScreen::kResumeBrowser; }
};

// A data file of 9999 cards: a few dozen teams, so that many keys are equal,
// and varied other fields.
class Inventory {
 public:
  Inventory() {
    const char* teams[] = {
        "Atlanta Braves",      "Chicago Cubs",        "Cincinnati Reds",    "Houston Astros",
        "Los Angeles Dodgers", "Montreal Expos",      "New York Mets",      "Philadelphia Phillies",
        "Pittsburgh Pirates",  "St. Louis Cardinals", "San Diego Padres",   "San Francisco Giants",
        "Baltimore Orioles",   "Boston Red Sox",      "California Angels",  "Chicago White Sox",
        "Cleveland Indians",   "Detroit Tigers",      "Kansas City Royals", "Milwaukee Brewers",
        "Minnesota Twins",     "New York Yankees",    "Oakland Athletics",  "Seattle Mariners",
        "Texas Rangers",       "Toronto Blue Jays"};
    std::mt19937 rng(1989);
    // The fields are made in order, so the draws come as year, quantity,
    // player, team.
    dir_.Write(kDataFileName, testing::FileOf(testing::Cards(kCards, [&](int i) {
                 return testing::CardValues{
                     .year = std::to_string(1950 + static_cast<int>(rng() % 41)),
                     .company = i % 3 == 0 ? "Fleer" : "Topps",
                     .type_set = "Standard Issue",
                     .number = std::to_string(i),
                     .quantity = static_cast<int>(1 + rng() % 5),
                     .player = "Player " + std::to_string(rng() % 5000),
                     .team = teams[rng() % std::size(teams)],
                     .position = "Pitcher",
                     .phrases = "rookie",
                     .comments = ""};
               })));
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  testing::TempDir dir_{"bench"};
};

const Inventory& TheInventory() {
  static Inventory inv;
  return inv;
}

void BM_BuildAndSortByTeam(benchmark::State& state) {
  InventoryFile file(TheInventory().dir());
  file.Open();
  Listing listing;
  for (auto _ : state) {
    listing.Reset("All items", file.RecordCount());
    BuildSortedListing(file, listing, Field::kTeam);
    SortListing(listing);
    benchmark::DoNotOptimize(listing.record_no.data());
  }
}
BENCHMARK(BM_BuildAndSortByTeam)->Unit(benchmark::kMillisecond);

void BM_SortByTeam(benchmark::State& state) {
  InventoryFile file(TheInventory().dir());
  file.Open();
  Listing built;
  built.Reset("All items", file.RecordCount());
  BuildSortedListing(file, built, Field::kTeam);
  for (auto _ : state) {
    state.PauseTiming();
    Listing listing = built;
    state.ResumeTiming();
    SortListing(listing);
    benchmark::DoNotOptimize(listing.record_no.data());
  }
}
BENCHMARK(BM_SortByTeam)->Unit(benchmark::kMillisecond);

// A Ui on a key queue over the generated inventory, for the benchmarks that
// run screens.
struct ScreenRun {
  QueueTerminal term;
  SilentSpeaker speaker;
  testing::FixedClock clock;
  Ui ui{term, speaker, clock};
  InventoryFile file{TheInventory().dir()};

  ScreenRun() { file.Open(); }
  std::tuple<QueueTerminal&, Ui&, InventoryFile&> parts() { return {term, ui, file}; }
};

// Enter on "Team" in the sort menu to the first card drawn and waiting.
void BM_EnterToFirstCardByTeam(benchmark::State& state) {
  ScreenRun run;
  auto [term, ui, file] = run.parts();
  ListingState listing;
  NoActions actions;
  for (auto _ : state) {
    term.keys = {key::kEnter, key::kDown,  key::kDown, key::kDown,
                 key::kDown,  key::kEnter, key::kEsc};
    NextScreen next = ListingChoice(ui, file, listing);
    next = RunBrowser(ui, file, listing.current, actions, next);
    benchmark::DoNotOptimize(next);
  }
}
BENCHMARK(BM_EnterToFirstCardByTeam)->Unit(benchmark::kMillisecond);

// One browser step: load the next card and draw the counter and its values.
void BM_BrowserStep(benchmark::State& state) {
  ScreenRun run;
  auto [term, ui, file] = run.parts();
  Listing listing;
  listing.Reset("All items", file.RecordCount());
  BuildSortedListing(file, listing, Field::kTeam);
  SortListing(listing);
  for (auto _ : state) {
    listing.pos = listing.pos % listing.count + 1;
    ShowEntry(ui, file, listing);
    benchmark::DoNotOptimize(ui.screen.Cells().data());
  }
}
BENCHMARK(BM_BrowserStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stackard

BENCHMARK_MAIN();
