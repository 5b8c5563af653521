// Compaction and the scans read the file a block at a time: marked cards at
// the edges of the blocks go, every other card stays in its order, and the
// sorted listing and the search see every card of a file of several blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "listing/match.h"
#include "listing/search.h"
#include "store/compact.h"
#include "support/direct_ui.h"

namespace stackard::testing {
namespace {

constexpr int kBlock = InventoryFile::kReadBlockRecords;

std::vector<CardRecord> Numbered(int n) {
  return Cards(n, [](int i) {
    return CardValues{.player = "Card " + std::to_string(i),
                      .team = i % 3 == 0 ? "Braves" : "Cubs"};
  });
}

TEST(CompactBlocks, MarksAtTheEdgesOfBlocksGoAndTheRestKeepsItsOrder) {
  const int n = 2 * kBlock + 7;
  for (const std::vector<int>& marked : std::vector<std::vector<int>>{
           {1}, {kBlock}, {kBlock + 1}, {kBlock, kBlock + 1, 2 * kBlock + 1}, {n}, {1, n}}) {
    DirectUi d;
    std::vector<CardRecord> cards = Numbered(n);
    for (int m : marked) MarkDeleted(cards[static_cast<std::size_t>(m - 1)]);
    d.WriteCards(cards);
    std::vector<CardRecord> kept;
    for (int i = 1; i <= n; ++i) {
      if (std::find(marked.begin(), marked.end(), i) == marked.end()) {
        kept.push_back(cards[static_cast<std::size_t>(i - 1)]);
      }
    }
    EXPECT_EQ(CompactInventory(d.file), marked);
    EXPECT_EQ(d.DataFile(), FileOf(kept)) << marked.size() << " marked, first " << marked[0];
    EXPECT_EQ(d.file.RecordCount(), n - static_cast<int>(marked.size()));
    EXPECT_FALSE(d.dir.Exists("Temp.Dat"));
  }
}

TEST(CompactBlocks, TheSortedListingAndTheSearchSeeEveryCardOfManyBlocks) {
  const int n = 3 * kBlock + 1;
  DirectUi d;
  d.WriteCards(Numbered(n));
  Listing l;
  l.Reset("All items", n);
  BuildSortedListing(d.file, l, Field::kPlayerName);
  ASSERT_EQ(l.count, n);
  for (int r = 1; r <= n; ++r) {
    EXPECT_EQ(l.RecordNo(r), r);
    EXPECT_EQ(l.key[static_cast<std::size_t>(r - 1)].substr(0, 10),
              ("Card " + std::to_string(r) + "     ").substr(0, 10));
  }
  std::array<std::string, kFieldCount> entries;
  entries[6] = "braves";
  std::vector<int> want;
  for (int i = 3; i <= n; i += 3) want.push_back(i);
  l.Reset("Certain items", n);
  ASSERT_EQ(SearchInventory(d.ui, d.file, MakeSearchParameters(entries), l),
            static_cast<int>(want.size()));
  EXPECT_EQ(std::vector<int>(l.record_no.begin(), l.record_no.begin() + l.count), want);
}

}  // namespace
}  // namespace stackard::testing
