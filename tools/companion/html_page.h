#pragma once
// The collection as one web page that needs nothing beside it: a heading,
// charts drawn as SVG, the table of every card with sorting and filters
// done by a small script, and a checklist's progress when one is given.

#include <string>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/checklist.h"

namespace stackard::companion {

struct PageOptions {
  std::string date;                      // shown as the date the page was made
  const Checklist* checklist = nullptr;  // read against the cards; nothing: no progress section
};

// Today as YYYY-MM-DD, or the day of SOURCE_DATE_EPOCH (UTC) when that is
// set, so that a page can be made again to the byte. Throws FatalError when
// SOURCE_DATE_EPOCH is set to anything but such a time.
std::string MadeDate();

// Every text escaped; a Content-Security-Policy admits only the page's own
// script and style, by their SHA-256.
std::string ExportHtml(const std::vector<CardRecord>& cards, const PageOptions& options);

}  // namespace stackard::companion
