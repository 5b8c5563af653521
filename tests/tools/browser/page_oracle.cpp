// What the program itself answers, for the browser tests to hold the page
// to: the order of the sorted listing and the cards of a search, as record
// numbers from 1, one a line.
//   page_oracle sort DIR FIELD          FIELD as the export names it (Team)
//   page_oracle search DIR FIELD TEXT   TEXT in UTF-8, as typed
//   page_oracle quantity TEXT           the number a typed quantity stands for
//   page_oracle ranges NUMBER...        card numbers put in collectors' order and
//                                       written as the want list writes them

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "listing/listing_choice.h"
#include "listing/match.h"
#include "store/inventory_file.h"
#include "store/listing.h"
#include "store/quantity.h"
#include "tools/companion/card_text.h"
#include "tools/companion/inventory_read.h"
#include "tools/companion/want_sheet.h"

namespace {

using namespace stackard;

int Usage() {
  std::fprintf(stderr,
               "usage: page_oracle sort DIR FIELD | search DIR FIELD TEXT | quantity TEXT | "
               "ranges NUMBER...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "ranges") {
    std::vector<std::string> numbers(argv + 2, argv + argc);
    std::stable_sort(numbers.begin(), numbers.end(), companion::CardNumberBefore);
    std::printf("%s\n", companion::CardRanges(numbers).c_str());
    return 0;
  }
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  if (what == "quantity") {
    const companion::Cp437Text typed = companion::Utf8ToCp437(argv[2]);
    std::printf("%d\n", typed.error.empty() ? QuantityValue(typed.bytes) : 0);
    return 0;
  }
  if (argc < 4) return Usage();
  const std::optional<Field> field = companion::FieldNamed(argv[3]);
  if (!field) return Usage();
  if (what == "sort" && argc == 4) {
    InventoryFile file(argv[2]);
    file.Open();
    Listing listing;
    listing.Reset("All items", file.RecordCount());
    BuildSortedListing(file, listing, *field);
    SortListing(listing);
    for (int p = 1; p <= listing.count; ++p) std::printf("%d\n", listing.RecordNo(p));
    return 0;
  }
  if (what == "search" && argc == 5) {
    const companion::Cp437Text typed = companion::Utf8ToCp437(argv[4]);
    if (!typed.error.empty()) {
      std::fprintf(stderr, "page_oracle: %s\n", typed.error.c_str());
      return 1;
    }
    std::array<std::string, kFieldCount> entries;
    entries[static_cast<std::size_t>(*field)] = typed.bytes;
    const SearchParameters params = MakeSearchParameters(entries);
    for (int r : MatchingRecords(params, companion::ReadInventory(argv[2]))) std::printf("%d\n", r);
    return 0;
  }
  return Usage();
}
