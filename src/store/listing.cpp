/*
 * Prepares a listing for refilling and, once records have been dropped from the file, squeezes it
 * in place so that its surviving entries still lead to the same cards.
 */
#include "store/listing.h"

#include <algorithm>
#include <utility>

namespace stackard {

void Listing::Reset(const std::string& new_title, int capacity, bool with_keys) {
  title = new_title;
  count = 0;
  record_no.assign(static_cast<std::size_t>(capacity), 0);
  if (with_keys) {
    key.assign(static_cast<std::size_t>(capacity), std::string());
  } else {
    key.clear();
  }
  pos = 1;
  from_search = false;
  modified = false;
}

void AdjustListing(Listing& listing, const std::vector<int>& dropped) {
  int kept = 0;
  for (int i = 0; i < listing.count; ++i) {
    std::size_t from = static_cast<std::size_t>(i);
    int n = listing.record_no[from];
    auto below = std::lower_bound(dropped.begin(), dropped.end(), n);
    if (below != dropped.end() && *below == n) continue;
    std::size_t to = static_cast<std::size_t>(kept++);
    // The count of dropped numbers below `n` is its shift: with 2 and 5 dropped, record 7 becomes
    // 5.
    listing.record_no[to] = n - static_cast<int>(below - dropped.begin());
    // An entry that stays put must not be moved onto itself, and a search's listing has no keys to
    // move.
    if (to != from && from < listing.key.size()) listing.key[to] = std::move(listing.key[from]);
  }
  // The room behind the remaining entries is unused again.
  for (std::size_t i = static_cast<std::size_t>(kept); i < static_cast<std::size_t>(listing.count);
       ++i) {
    listing.record_no[i] = 0;
    if (i < listing.key.size()) listing.key[i].clear();
  }
  listing.count = kept;
}

}  // namespace stackard
