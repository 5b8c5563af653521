#pragma once
// The collection as one web page that needs nothing beside it: a heading,
// charts drawn as SVG, the table of every card with sorting and filters
// done by a small script, and a checklist's progress when one is given.

#include <map>
#include <string>
#include <vector>

#include "store/card_record.h"
#include "tools/companion/checklist.h"
#include "tools/companion/compact_text.h"

namespace stackard::companion {

struct PageOptions {
  std::string date;                      // shown as the date the page was made
  const Checklist* checklist = nullptr;  // read against the cards; nothing: no progress section
};

// Today as YYYY-MM-DD, or the day of SOURCE_DATE_EPOCH (UTC) when that is
// set, so that a page can be made again to the byte. Throws FatalError when
// SOURCE_DATE_EPOCH is set to anything but such a time.
std::string MadeDate();

// What the page's table tells its script of the fields, from the field
// table: each field's stored width; its kind (q Quantity, y Issue Year, t
// text); its sort (p the program's, n natural Card #, q number, t bytes);
// the program's case mapping as JSON, small glyph to capital; the code
// page's glyphs of bytes 1 to 255 in byte order.
struct TableFacts {
  std::string widths, kinds, sorts, upper, glyphs;
};
TableFacts CardTableFacts();

// The line over the table: "2 of 5 cards shown".
std::string CountLine(long long shown, long long cards);

// What the page's heading and charts tell, gathered a card at a time: the
// rows are written afterwards, as they are read again.
struct PageTally {
  long long cards = 0, total = 0;
  TextTotals years, teams, companies;  // cards per trimmed text
  void Add(const CardRecord& card);
};

// The page up to its first row. Every text escaped; a
// Content-Security-Policy admits only the page's own script and style, by
// their SHA-256. With `spill`, its first parts go there in pieces as they
// are made (a checklist's missing cards may be many) and the rest is
// returned.
std::string HtmlPageHead(const PageTally& tally, const PageOptions& options,
                         const RowBytesSink& spill = {});
// One card's row of the table, in the order of the inventory: the page's
// script sorts them.
void AppendHtmlRow(std::string& out, const CardRecord& card);
// The page after its last row.
std::string HtmlPageTail();

}  // namespace stackard::companion
