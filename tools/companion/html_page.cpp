#include "tools/companion/html_page.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include "platform/cp437.h"
#include "platform/cp437_case.h"
#include "platform/fatal_error.h"
#include "tools/companion/card_text.h"
#include "tools/companion/page_assets.h"
#include "tools/companion/sha256.h"

namespace stackard::companion {

namespace {

std::string HtmlEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A stored text for the page: UTF-8, trailing blanks removed, escaped.
std::string Shown(std::string_view cp437) {
  return HtmlEscaped(Cp437ToUtf8(Trimmed(cp437)));
}

// The name a column goes by: the search screen's label without its padding.
std::string Heading(const CardField& f) {
  std::string_view label = SearchLabelOf(f.field);
  while (!label.empty() && (label.front() == ' ')) label.remove_prefix(1);
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  return std::string(label);
}

// The table's columns, one per field in the table's order: each a share of
// the width by what is typed into it, never less than its heading and the
// sort arrow need; numbers to the right.
std::string ColumnStyle() {
  std::string tracks, aligned;
  for (std::size_t k = 0; k < kCardFields.size(); ++k) {
    const CardField& f = kCardFields[k];
    const std::string name = Heading(f);
    const auto heading = static_cast<int>(name.size());
    const int share = std::max(std::min(f.form_width, 24), heading + 4);
    // Never narrower than the heading's longest word in bold beside the
    // room kept for the sort arrow: the heading may wrap between words only.
    std::size_t longest = 0;
    for (std::size_t at = 0, end = 0; at < name.size(); at = end + 1) {
      end = std::min(name.find(' ', at), name.size());
      longest = std::max(longest, end - at);
    }
    tracks += (tracks.empty() ? "" : " ") + ("minmax(calc(" + std::to_string(longest * 11 / 10) +
                                             "ch + 1.2em + 6px)," + std::to_string(share) + "fr)");
    if (f.field == Field::kQuantity) {
      aligned += "#cards td:nth-child(" + std::to_string(k + 1) + "){text-align:right}\n";
    }
  }
  return "#cards tr{grid-template-columns:" + tracks + "}\n" + aligned;
}

// The program's case mapping as glyphs: small letter to capital, as JSON.
std::string UpperMapJson() {
  std::string out = "{";
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::uint8_t capital = cp437::UpperCase(byte);
    // Characters that are their own capital are left out; the script builds its search pattern
    // from the keys, so each key must be one that really changes.
    if (capital == byte) continue;
    // A size of 1 is the opening brace alone, so no comma goes before the first pair.
    if (out.size() > 1) out += ',';
    // The characters are written without JSON escapes, which relies on no quote or backslash
    // taking part in the case mapping. The quotes around them are escaped for HTML by the caller.
    out += '"' + Cp437ToUtf8(std::string(1, static_cast<char>(byte))) + "\":\"" +
           Cp437ToUtf8(std::string(1, static_cast<char>(capital))) + '"';
  }
  return out + "}";
}

// The glyphs of bytes 1 to 255, in byte order (byte 0 cannot stand in a page).
std::string GlyphsInByteOrder() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return Cp437ToUtf8(bytes);
}

// One bar of a chart. The key stays in CP437 until BarLabel converts it, so texts are grouped and
// ordered by their stored bytes.
struct Count {
  std::string key;  // the stored text without trailing blanks
  long long cards = 0;
};

// Cards per stored text, in the order of the texts, as the summary counts
// them.
std::vector<Count> CountsOf(const TextTotals& by) {
  std::vector<Count> out;
  by.ForEach([&out](std::string_view text, long long cards, long long) {
    out.push_back({std::string(text), cards});
  });
  return out;
}

// The `most` texts with the most cards, most first, equal counts in the
// order of the texts; only those are kept.
std::vector<Count> TopCounts(const TextTotals& by, std::size_t most) {
  std::vector<Count> top;
  top.reserve(most + 1);
  by.ForEach([&](std::string_view text, long long cards, long long) {
    if (top.size() == most && cards <= top.back().cards) return;
    top.push_back({std::string(text), cards});
    // Texts come in order: among equal counts the earlier stays first.
    std::stable_sort(top.begin(), top.end(),
                     [](const Count& a, const Count& b) { return a.cards > b.cards; });
    if (top.size() > most) top.pop_back();
  });
  return top;
}

// A blank text is told apart from any stored one: the dash is no code page
// 437 glyph.
constexpr const char* kBlankLabel = "\u2014 blank \u2014";

std::string BarLabel(const std::string& key) {
  return key.empty() ? kBlankLabel : Shown(key);
}

// One decimal is fine enough for chart coordinates and keeps the markup short: 7.25 * 3 = 21.75 is
// written with a single decimal.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// One column a year, in year order, each labelled below and its count
// above, both turned upright so that neighbours never meet.
std::string YearChart(const TextTotals& by) {
  const std::vector<Count> years = CountsOf(by);
  long long most = 1;
  for (const Count& c : years) most = std::max(most, c.cards);
  constexpr double kSlot = 18, kBar = 14, kTop = 36, kHeight = 150, kLabels = 60;
  const double width = 8 + kSlot * static_cast<double>(years.size());
  const std::string height = Num(kTop + kHeight + kLabels);
  // The drawing shrinks to a printed sheet's width (its view box); a screen
  // reader walks the table of counts below it instead.
  std::string out = "<figure><figcaption id=\"years\">Cards by issue year</figcaption>";
  out +=
      "<div class=\"scroll\"><svg xmlns=\"http://www.w3.org/2000/svg\" aria-hidden=\"true\" "
      "width=\"" +
      Num(width) + "\" height=\"" + height + "\" viewBox=\"0 0 " + Num(width) + " " + height +
      "\">\n";
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Count& c = years[i];
    const double h = kHeight * static_cast<double>(c.cards) / static_cast<double>(most);
    const double x = 4 + kSlot * static_cast<double>(i);
    const double mid = x + kBar / 2 + 4;
    const double base = kTop + kHeight;
    const std::string label = BarLabel(c.key);
    out += "<g class=\"bar\" data-key=\"" + Shown(c.key) + "\" data-cards=\"" +
           std::to_string(c.cards) + "\"><title>" + label + ": " +
           Plural(c.cards, "card", "cards") + "</title><rect x=\"" + Num(x) + "\" y=\"" +
           Num(base - h) + "\" width=\"" + Num(kBar) + "\" height=\"" + Num(h) +
           "\"/><text transform=\"translate(" + Num(mid) + " " + Num(base - h - 3) +
           ") rotate(-90)\">" + std::to_string(c.cards) + "</text><text transform=\"translate(" +
           Num(mid) + " " + Num(base + 4) + ") rotate(-90)\" text-anchor=\"end\">";
    out += label;
    out += "</text></g>\n";
  }
  out +=
      "</svg></div>\n<div class=\"unseen\"><table aria-labelledby=\"years\"><thead><tr><th "
      "scope=\"col\">Issue Year<th scope=\"col\">Cards</tr></thead><tbody>\n";
  for (const Count& c : years) {
    out +=
        "<tr><th scope=\"row\">" + BarLabel(c.key) + "<td>" + std::to_string(c.cards) + "</tr>\n";
  }
  return out + "</tbody></table></div></figure>\n";
}

// The texts of `f` with the most cards, at most ten, most first; equal
// counts in the order of the texts. A table, so that long names wrap
// instead of running into their bars.
std::string TopTenChart(const TextTotals& by, const char* one, const char* many) {
  const std::vector<Count> counts = TopCounts(by, 10);
  long long most = 1;
  for (const Count& c : counts) most = std::max(most, c.cards);
  const std::string title = counts.size() == 1 ? std::string("The ") + one
                            : counts.size() == 10
                                ? std::string("The ten ") + many
                                : "The " + std::to_string(counts.size()) + " " + many;
  std::string out = "<figure><figcaption>" + title +
                    " with the most cards</figcaption>\n<table class=\"top\"><tbody>\n";
  for (const Count& c : counts) {
    const std::string label = BarLabel(c.key);
    out += "<tr class=\"bar\" data-key=\"" + Shown(c.key) + "\" data-cards=\"" +
           std::to_string(c.cards) + "\" title=\"" + label + ": " +
           Plural(c.cards, "card", "cards") + "\"><th scope=\"row\"" +
           (c.key.empty() ? " class=\"none\"" : "") + ">";
    out += label;
    out +=
        "</th><td><svg xmlns=\"http://www.w3.org/2000/svg\" aria-hidden=\"true\"><rect "
        "width=\"" +
        Num(100.0 * static_cast<double>(c.cards) / static_cast<double>(most)) +
        "%\" height=\"14\"/></svg></td><td>" + std::to_string(c.cards) + "</td></tr>\n";
  }
  return out + "</tbody></table></figure>\n";
}

// Appended to `out`, which goes to `spill` whenever it has grown large: a
// checklist's missing cards may be many.
void AppendProgressSection(std::string& out, const Checklist& list, const RowBytesSink& spill) {
  out += "<section id=\"progress\"><h2>Sets to complete</h2>\n";
  for (const ChecklistSet& set : list.sets) {
    std::string name = set.year + ", " + set.company;
    if (!set.type_set.empty()) name += ", " + set.type_set;
    const long long listed = set.listed;
    // The bar is named by its set's heading.
    const std::string id = "set-" + std::to_string(&set - list.sets.data() + 1);
    out += "<div class=\"set\"><h3 id=\"";
    out += id;
    out += "\">" + Shown(name) + "</h3>\n<p>" + Plural(listed, "card", "cards") + " listed, " +
           std::to_string(set.held) + " owned, " + std::to_string(PercentHeld(set)) +
           "% complete <progress max=\"" + std::to_string(listed) + "\" value=\"" +
           std::to_string(set.held) + "\" aria-labelledby=\"";
    out += id;
    out += "\"></progress></p>\n";
    if (set.held == listed) {
      out += "<p>Missing: none</p></div>\n";
      continue;
    }
    out +=
        "<table class=\"missing\"><thead><tr><th>Card #</th><th>Player's "
        "Name</th></tr></thead><tbody>\n";
    // In card number order, as collectors read the numbers.
    list.ForEachMissing(set, [&](std::string_view number, std::string_view player) {
      out += "<tr><td>" + Shown(number) + "<td>" + Shown(player) + "</tr>\n";
      if (spill && out.size() >= 65536) {
        spill(out);
        out.clear();
      }
    });
    out += "</tbody></table></div>\n";
  }
  out += "</section>\n";
}

}  // namespace

std::string MadeDate() {
  std::time_t now = std::time(nullptr);
  std::tm when{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') {
    localtime_r(&now, &when);
  } else {
    // As the reproducible-builds convention has it: a value that is no
    // time is an error, never a date made up from it.
    const std::string_view text = epoch;
    constexpr long long kLast = 253402300799;  // 9999-12-31 23:59:59
    long long fixed = 0;
    bool ok = text.size() <= 12 && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (ok) {
      for (char c : text) fixed = fixed * 10 + (c - '0');
    }
    ok = ok && fixed <= kLast;
    now = static_cast<std::time_t>(fixed);
    if (!ok || gmtime_r(&now, &when) == nullptr) {
      throw FatalError("SOURCE_DATE_EPOCH \"" + std::string(text) +
                       "\" is no time: it must be a whole number of seconds since "
                       "1970-01-01 00:00 UTC, up to " +
                       std::to_string(kLast));
    }
  }
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &when);
  return buf;
}

TableFacts CardTableFacts() {
  TableFacts facts;
  for (const CardField& f : kCardFields) {
    if (!facts.widths.empty()) facts.widths += ',';
    facts.widths += std::to_string(f.width);
    facts.kinds += f.field == Field::kQuantity ? 'q' : f.field == Field::kIssueYear ? 'y' : 't';
    facts.sorts += f.sort_text != nullptr          ? 'p'
                   : f.field == Field::kQuantity   ? 'q'
                   : f.field == Field::kCardNumber ? 'n'
                                                   : 't';
  }
  facts.upper = UpperMapJson();
  facts.glyphs = GlyphsInByteOrder();
  return facts;
}

std::string CountLine(long long shown, long long cards) {
  return std::to_string(shown) + " of " + Plural(cards, "card", "cards") + " shown";
}

void PageTally::Add(const CardRecord& card) {
  ++cards;
  total += card.Quantity();
  years.Add(Trimmed(card.Text(Field::kIssueYear)), 1, 0);
  teams.Add(Trimmed(card.Text(Field::kTeam)), 1, 0);
  companies.Add(Trimmed(card.Text(Field::kIssueCompany)), 1, 0);
}

std::string HtmlPageHead(const PageTally& tally, const PageOptions& options,
                         const RowBytesSink& spill) {
  // The policy admits the page's own script and style by their hashes.
  const std::string style = std::string(kPageStyle) + ColumnStyle(),
                    script = std::string(kPageScript) + std::string(kPrintScript) +
                             std::string(kViewScript);
  const std::string summary = Plural(tally.cards, "card", "cards") + ", total quantity " +
                              std::to_string(tally.total) + ", made " + HtmlEscaped(options.date);

  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '" +
         CspHash(script) + "'; style-src '" + CspHash(style) +
         "'; base-uri 'none'; form-action 'none'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Baseball cards: " + summary + "</title>\n";
  out += "<style>" + style + "</style>\n<script>" + script + "</script>\n</head>\n<body>\n";
  out += "<header><h1>Baseball cards</h1>\n<p id=\"summary\">" + summary + "</p></header>\n";

  if (tally.cards > 0) {
    out += "<section class=\"charts\" id=\"charts\">\n";
    out += YearChart(tally.years);
    out += TopTenChart(tally.teams, "team", "teams");
    out += TopTenChart(tally.companies, "company", "companies");
    out += "</section>\n";
  }
  if (options.checklist != nullptr) AppendProgressSection(out, *options.checklist, spill);

  const long long n = tally.cards;
  const TableFacts facts = CardTableFacts();
  // The count is read out when a filter changes it.
  out += "<section id=\"table\"><h2>Cards</h2>\n<p id=\"count\" role=\"status\">" +
         CountLine(n, n) + "</p>\n";
  out += "<div class=\"wrap\"><table id=\"cards\" data-widths=\"" + facts.widths +
         "\" data-kinds=\"" + facts.kinds + "\" data-sorts=\"" + facts.sorts + "\" data-upper=\"" +
         HtmlEscaped(facts.upper) + "\" data-glyphs=\"" + HtmlEscaped(facts.glyphs) +
         "\">\n<caption class=\"unseen\">Cards, one a row</caption><thead><tr>";
  for (const CardField& f : kCardFields) {
    const std::string name = HtmlEscaped(Heading(f));
    out += "<th scope=\"col\" data-name=\"" + name + "\" data-column=\"" + f.name +
           "\"><button type=\"button\">";
    out += name;
    out += "</button></th>";
  }
  out += "</tr>\n<tr class=\"filters\" hidden>";
  for (const CardField& f : kCardFields) {
    // A box shows what the page's address says, never a value the browser
    // kept from before.
    out += "<td><input type=\"search\" autocomplete=\"off\" maxlength=\"" +
           std::to_string(f.search_width) + "\" aria-label=\"Filter by " + HtmlEscaped(Heading(f)) +
           "\"></td>";
  }
  out += "</tr></thead>\n<tbody>";
  return out;
}

void AppendHtmlRow(std::string& out, const CardRecord& card) {
  // Rows and cells are closed by the next; the line break after <tr> stays
  // out of every cell's text.
  out += "<tr>\n";
  for (const CardField& f : kCardFields) {
    out += "<td>";
    out +=
        f.field == Field::kQuantity ? std::to_string(card.Quantity()) : Shown(card.Text(f.field));
  }
}

std::string HtmlPageTail() {
  return "</tbody></table></div></section>\n</body>\n</html>\n";
}

}  // namespace stackard::companion
