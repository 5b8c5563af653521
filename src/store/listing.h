#pragma once
// The one set of cards being looked at: made by the sorted listing or the
// search, browsed, changed by modify and delete, printed.

#include <string>
#include <vector>

namespace stackard {

struct Listing {
  std::string title;
  int count = 0;                 // entries in use
  std::vector<int> record_no;    // record numbers in display order, [0] is entry 1
  std::vector<std::string> key;  // sort keys, parallel to record_no (none for a search)
  int pos = 1;                   // entry on screen, 1..count
  bool from_search = false;
  bool modified = false;

  int RecordNo(int p) const { return record_no.at(static_cast<std::size_t>(p - 1)); }
  int CurrentRecord() const { return RecordNo(pos); }

  // A fresh listing with room for `capacity` entries, and for their keys
  // unless `with_keys` is false: a search's listing is never sorted, and
  // making thousands of empty keys would cost it as much as its matching.
  void Reset(const std::string& new_title, int capacity, bool with_keys = true);
};

// Brings the listing into line with a compacted file: entries of dropped
// records (ascending record numbers) go, the others are renumbered so they
// name the same cards.
void AdjustListing(Listing& listing, const std::vector<int>& dropped);

}  // namespace stackard
