#include "tools/companion/html_page.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <span>

#include "platform/cp437.h"
#include "platform/cp437_case.h"
#include "platform/fatal_error.h"
#include "store/shell_sort.h"
#include "tools/companion/card_text.h"
#include "tools/companion/sha256.h"

namespace stackard::companion {

namespace {

// The page's own style and script; the policy names their hashes.
constexpr const char* kStyle = R"CSS(
body{font-family:system-ui,sans-serif;margin:1em 2em;color:#111;background:#fff}
h1{font-size:1.6em;margin:.2em 0}
h2{font-size:1.25em;margin:1.2em 0 .4em}
h3{font-size:1.05em;margin:1em 0 .3em}
.charts{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start}
figure{margin:0;max-width:100%}
figcaption{font-weight:bold;margin-bottom:.3em}
.scroll{overflow-x:auto;max-width:100%}
svg text{font:11px system-ui,sans-serif;fill:#222}
svg rect{fill:#3b6ea5}
[hidden]{display:none!important}
table{border-collapse:collapse;font-size:.85em}
th,td{border:1px solid #ccc;padding:2px 4px;text-align:left;vertical-align:top;white-space:pre-wrap;overflow-wrap:anywhere}
td.n{text-align:right}
thead th{background:#e8ecf4;overflow-wrap:normal}
th button{font:inherit;font-weight:bold;border:0;background:none;padding:0;cursor:pointer;text-align:left;color:inherit}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
.filters td{padding:1px}
.filters input{width:100%;min-width:0;box-sizing:border-box;font:inherit}
/* The rows as grids of fixed columns, in groups each laid out and drawn
   only when scrolled near: ten thousand rows sort in a moment. */
#cards{display:block;min-width:96em}
#cards thead,#cards tbody{display:block}
#cards thead{position:sticky;top:0;z-index:1}
#cards tr{display:grid;grid-template-columns:4.5em 9em 9em 4.5em 5.5em 11em 12em 8em minmax(8em,1fr) minmax(8em,1fr)}
#cards th,#cards td{border-width:0 1px 1px 0}
#cards tbody{content-visibility:auto;contain-intrinsic-size:auto 40em}
#cards tbody tr:hover{background:#f4f4f8}
progress{width:12em;vertical-align:middle}
@media print{
body{margin:0}
#cards .filters{display:none}
#cards{display:table;min-width:0}
#cards thead{display:table-header-group;position:static}
#cards tbody{display:table-row-group;content-visibility:visible}
#cards tr{display:table-row}
tr{break-inside:avoid}
th button::after{content:none}
.scroll{overflow:visible}
}
)CSS";

// Sorting puts the rows in the order of the ranks the export computed (the
// program's own order for its six sort fields); filtering applies the
// search rule with the program's case mapping, handed over as data.
constexpr const char* kScript = R"JS(
(function () {
  "use strict";
  var table = document.getElementById("cards");
  var groups = Array.prototype.slice.call(table.tBodies);
  var rows = [];
  groups.forEach(function (g) { rows.push.apply(rows, g.rows); });
  var n = rows.length, groupSize = +table.getAttribute("data-group");
  var rankWidth = +table.getAttribute("data-rank-width");
  var widths = table.getAttribute("data-widths").split(",").map(Number);
  var kinds = table.getAttribute("data-kinds");
  var upper = JSON.parse(table.getAttribute("data-upper"));
  var small = Object.keys(upper).map(function (c) {
    return "\\u" + ("000" + c.charCodeAt(0).toString(16)).slice(-4);
  }).join("");
  var smallRe = new RegExp("[" + small + "]", "g");
  function up(s) {
    return s.replace(smallRe, function (c) { return upper[c]; });
  }
  // A quantity typed in the search: its leading number, halves to even.
  function quantityValue(t) {
    var i = 0, len = t.length, negative = false, whole = 0, any = false;
    var first = -1, rest = false;
    function digit(k) { return t.charCodeAt(k) >= 48 && t.charCodeAt(k) <= 57; }
    while (i < len && t[i] === " ") i++;
    if (i < len && (t[i] === "+" || t[i] === "-")) { negative = t[i] === "-"; i++; }
    for (; i < len && digit(i); i++) {
      any = true;
      if (whole < 100000) whole = whole * 10 + (t.charCodeAt(i) - 48);
    }
    if (i < len && t[i] === ".") {
      for (i++; i < len && digit(i); i++) {
        any = true;
        if (first < 0) first = t.charCodeAt(i) - 48; else if (t[i] !== "0") rest = true;
      }
    }
    if (!any) return 0;
    if (first > 5 || (first === 5 && (rest || whole % 2 === 1))) whole++;
    var v = negative ? -whole : whole;
    return Math.max(-32768, Math.min(32767, v));
  }
  // Per column, what a filter compares: the stored texts (blanks filled
  // out to the field's width), upper-cased but for the issue year.
  var compared = [];
  function column(c) {
    if (compared[c]) return compared[c];
    var out = new Array(n);
    for (var i = 0; i < n; i++) {
      var text = rows[i].cells[c].textContent;
      if (kinds[c] === "q") { out[i] = +text; continue; }
      if (text.length < widths[c]) text += " ".repeat(widths[c] - text.length);
      out[i] = kinds[c] === "y" ? text : up(text);
    }
    compared[c] = out;
    return out;
  }
  // Read once at the start, so that the first sort is as quick as the next.
  var ranks = widths.map(function () { return new Int32Array(n); });
  for (var i = 0; i < n; i++) {
    var k = rows[i].getAttribute("data-k");
    for (var c = 0; c < ranks.length; c++) {
      ranks[c][i] = parseInt(k.substr(c * rankWidth, rankWidth), 36);
    }
  }
  var heads = table.tHead.rows[0].cells;
  var sorted = -1, descending = false;
  function sortBy(c) {
    descending = c === sorted ? !descending : false;
    sorted = c;
    var r = ranks[c], order = new Array(n);
    for (var i = 0; i < n; i++) order[descending ? n - 1 - r[i] : r[i]] = rows[i];
    // Emptied at once first, the groups take their rows back without each
    // row being taken out of another group on its own.
    groups.forEach(function (g) { g.textContent = ""; });
    for (var g = 0; g < groups.length; g++) {
      groups[g].append.apply(groups[g], order.slice(g * groupSize, (g + 1) * groupSize));
    }
    for (var h = 0; h < heads.length; h++) {
      if (h === c) heads[h].setAttribute("aria-sort", descending ? "descending" : "ascending");
      else heads[h].removeAttribute("aria-sort");
    }
  }
  Array.prototype.forEach.call(heads, function (th, c) {
    th.querySelector("button").addEventListener("click", function () { sortBy(c); });
  });
  var count = document.getElementById("count");
  var boxes = Array.prototype.slice.call(table.querySelectorAll(".filters input"));
  function filter() {
    var tests = [];
    boxes.forEach(function (box, c) {
      var typed = box.value;
      if (typed === "") return;
      var values = column(c);
      if (kinds[c] === "q") {
        var q = quantityValue(typed);
        tests.push(function (i) { return values[i] === q; });
      } else {
        var part = up(typed);
        tests.push(function (i) { return values[i].indexOf(part) >= 0; });
      }
    });
    var shown = 0;
    for (var i = 0; i < n; i++) {
      var ok = true;
      for (var t = 0; t < tests.length && ok; t++) ok = tests[t](i);
      if (ok) shown++;
      if (rows[i].hidden === ok) rows[i].hidden = !ok;
    }
    count.textContent = shown + " of " + n + (n === 1 ? " card" : " cards") + " shown";
  }
  boxes.forEach(function (box) { box.addEventListener("input", filter); });
  table.querySelector(".filters").hidden = false;
})();
)JS";

// Rows per group of the table: the browser lays out and draws only the
// groups in view, and a sort moves rows within them.
constexpr std::size_t kGroupRows = 25;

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
  std::string_view label = f.search_label != nullptr ? f.search_label : f.label;
  while (!label.empty() && (label.front() == ' ')) label.remove_prefix(1);
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  return std::string(label);
}

// Per column, each card's place when the table is sorted by it: for the
// program's sort fields the program's order, for the others the stored
// texts (Quantity its number), equal ones in file order.
std::vector<std::vector<std::uint32_t>> Ranks(const std::vector<CardRecord>& cards) {
  const std::size_t n = cards.size();
  std::vector<std::vector<std::uint32_t>> ranks;
  for (const CardField& f : kCardFields) {
    std::vector<std::uint32_t> order(n);
    if (f.sort_text != nullptr) {
      std::vector<std::string> keys(n);
      for (std::size_t i = 0; i < n; ++i) keys[i] = std::string(cards[i].Text(f.field));
      order = ShellSortOrder(std::span<const std::string>(keys));
    } else {
      std::iota(order.begin(), order.end(), 0u);
      if (f.field == Field::kQuantity) {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
          return cards[a].Quantity() < cards[b].Quantity();
        });
      } else {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
          return cards[a].Text(f.field) < cards[b].Text(f.field);
        });
      }
    }
    std::vector<std::uint32_t> rank(n);
    for (std::size_t p = 0; p < n; ++p) rank[order[p]] = static_cast<std::uint32_t>(p);
    ranks.push_back(std::move(rank));
  }
  return ranks;
}

std::string Base36(std::uint32_t v, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v /= 36) {
    out[static_cast<std::size_t>(i)] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36];
  }
  return out;
}

// The program's case mapping as glyphs: small letter to capital, as JSON.
std::string UpperMapJson() {
  std::string out = "{";
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::uint8_t capital = cp437::UpperCase(byte);
    if (capital == byte) continue;
    if (out.size() > 1) out += ',';
    out += '"' + Cp437ToUtf8(std::string(1, static_cast<char>(byte))) + "\":\"" +
           Cp437ToUtf8(std::string(1, static_cast<char>(capital))) + '"';
  }
  return out + "}";
}

struct Count {
  std::string key;  // the stored text without trailing blanks
  long long cards = 0;
};

// Cards per stored text of `f`, in the order of the texts, as the summary
// counts them.
std::vector<Count> CountBy(const std::vector<CardRecord>& cards, Field f) {
  std::map<std::string, long long> by;
  for (const CardRecord& card : cards) ++by[std::string(Trimmed(card.Text(f)))];
  std::vector<Count> out;
  out.reserve(by.size());
  for (const auto& [key, n] : by) out.push_back({key, n});
  return out;
}

std::string BarLabel(const std::string& key) {
  return key.empty() ? "(blank)" : Shown(key);
}

std::string Bar(const Count& c, const std::string& shapes) {
  const std::string label = BarLabel(c.key);
  return "<g class=\"bar\" data-key=\"" + label + "\" data-cards=\"" + std::to_string(c.cards) +
         "\"><title>" + label + ": " + Plural(c.cards, "card", "cards") + "</title>" + shapes +
         "</g>\n";
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// One column a year, in year order, each labelled below.
std::string YearChart(const std::vector<CardRecord>& cards) {
  const std::vector<Count> years = CountBy(cards, Field::kIssueYear);
  long long most = 1;
  for (const Count& c : years) most = std::max(most, c.cards);
  constexpr double kSlot = 18, kBar = 14, kTop = 16, kHeight = 160, kLabels = 56;
  const double width = 8 + kSlot * static_cast<double>(years.size());
  std::string out = "<figure><figcaption>Cards by issue year</figcaption><div class=\"scroll\">";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"Cards by issue year\" "
      "width=\"" +
      Num(width) + "\" height=\"" + Num(kTop + kHeight + kLabels) + "\">\n";
  for (std::size_t i = 0; i < years.size(); ++i) {
    const Count& c = years[i];
    const double h = kHeight * static_cast<double>(c.cards) / static_cast<double>(most);
    const double x = 4 + kSlot * static_cast<double>(i);
    const double mid = x + kBar / 2;
    const double base = kTop + kHeight;
    out += Bar(c, "<rect x=\"" + Num(x) + "\" y=\"" + Num(base - h) + "\" width=\"" + Num(kBar) +
                      "\" height=\"" + Num(h) + "\"/><text x=\"" + Num(mid) + "\" y=\"" +
                      Num(base - h - 3) + "\" text-anchor=\"middle\">" + std::to_string(c.cards) +
                      "</text><text transform=\"translate(" + Num(mid + 4) + " " + Num(base + 4) +
                      ") rotate(-90)\" text-anchor=\"end\">" + BarLabel(c.key) + "</text>");
  }
  return out + "</svg></div></figure>\n";
}

// The ten texts of `f` with the most cards, most first; equal counts in the
// order of the texts.
std::string TopTenChart(const std::vector<CardRecord>& cards, Field f, const std::string& title) {
  std::vector<Count> counts = CountBy(cards, f);
  std::stable_sort(counts.begin(), counts.end(),
                   [](const Count& a, const Count& b) { return a.cards > b.cards; });
  if (counts.size() > 10) counts.resize(10);
  long long most = 1;
  for (const Count& c : counts) most = std::max(most, c.cards);
  constexpr double kLabel = 270, kRow = 20, kBar = 14, kLength = 300;
  std::string out = "<figure><figcaption>" + title + "</figcaption><div class=\"scroll\">";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + title +
         "\" width=\"" + Num(kLabel + kLength + 50) + "\" height=\"" +
         Num(8 + kRow * static_cast<double>(counts.size())) + "\">\n";
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const Count& c = counts[i];
    const double w = kLength * static_cast<double>(c.cards) / static_cast<double>(most);
    const double y = 4 + kRow * static_cast<double>(i);
    out += Bar(c, "<text x=\"" + Num(kLabel - 6) + "\" y=\"" + Num(y + 11) +
                      "\" text-anchor=\"end\">" + BarLabel(c.key) + "</text><rect x=\"" +
                      Num(kLabel) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
                      Num(kBar) + "\"/><text x=\"" + Num(kLabel + w + 4) + "\" y=\"" + Num(y + 11) +
                      "\">" + std::to_string(c.cards) + "</text>");
  }
  return out + "</svg></div></figure>\n";
}

std::string ProgressSection(const Checklist& list) {
  std::string out = "<section id=\"progress\"><h2>Sets to complete</h2>\n";
  for (const ChecklistSet& set : list.sets) {
    std::string name = set.year + ", " + set.company;
    if (!set.type_set.empty()) name += ", " + set.type_set;
    const long long listed = set.listed;
    out += "<div class=\"set\"><h3>" + Shown(name) + "</h3>\n<p>" +
           Plural(listed, "card", "cards") + " listed, " + std::to_string(set.held) + " owned, " +
           std::to_string(PercentHeld(set)) + "% complete <progress max=\"" +
           std::to_string(listed) + "\" value=\"" + std::to_string(set.held) +
           "\"></progress></p>\n";
    if (set.held == listed) {
      out += "<p>Missing: none</p></div>\n";
      continue;
    }
    out +=
        "<table class=\"missing\"><thead><tr><th>Card #</th><th>Player's "
        "Name</th></tr></thead><tbody>\n";
    list.ForEachMissing(set, [&out](std::string_view number, std::string_view player) {
      out += "<tr><td>" + Shown(number) + "<td>" + Shown(player) + "</tr>\n";
    });
    out += "</tbody></table></div>\n";
  }
  return out + "</section>\n";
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

std::string ExportHtml(const std::vector<CardRecord>& cards, const PageOptions& options) {
  long long total = 0;
  for (const CardRecord& card : cards) total += card.Quantity();
  const std::string style = kStyle, script = kScript;
  const std::string summary = Plural(static_cast<long long>(cards.size()), "card", "cards") +
                              ", total quantity " + std::to_string(total) + ", made " +
                              HtmlEscaped(options.date);

  std::string out;
  out.reserve(cards.size() * 230 + 16384);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '" +
         CspHash(script) + "'; style-src '" + CspHash(style) +
         "'; base-uri 'none'; form-action 'none'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Baseball cards: " + summary + "</title>\n";
  out += "<style>" + style + "</style>\n</head>\n<body>\n";
  out += "<header><h1>Baseball cards</h1>\n<p id=\"summary\">" + summary + "</p></header>\n";

  if (!cards.empty()) {
    out += "<section class=\"charts\" id=\"charts\">\n";
    out += YearChart(cards);
    out += TopTenChart(cards, Field::kTeam, "The ten teams with the most cards");
    out += TopTenChart(cards, Field::kIssueCompany, "The ten companies with the most cards");
    out += "</section>\n";
  }
  if (options.checklist != nullptr) out += ProgressSection(*options.checklist);

  const std::size_t n = cards.size();
  int digits = 1;
  for (std::size_t reach = 36; reach < n; reach *= 36) ++digits;
  std::string widths, kinds;
  for (const CardField& f : kCardFields) {
    if (!widths.empty()) widths += ',';
    widths += std::to_string(f.width);
    kinds += f.field == Field::kQuantity ? 'q' : f.field == Field::kIssueYear ? 'y' : 't';
  }
  out += "<section id=\"table\"><h2>Cards</h2>\n<p id=\"count\">" + std::to_string(n) + " of " +
         Plural(static_cast<long long>(n), "card", "cards") + " shown</p>\n";
  out += "<table id=\"cards\" data-group=\"" + std::to_string(kGroupRows) +
         "\" data-rank-width=\"" + std::to_string(digits) + "\" data-widths=\"" + widths +
         "\" data-kinds=\"" + kinds + "\" data-upper=\"" + HtmlEscaped(UpperMapJson()) +
         "\">\n<thead><tr>";
  for (const CardField& f : kCardFields) {
    out += "<th><button type=\"button\">" + HtmlEscaped(Heading(f)) + "</button></th>";
  }
  out += "</tr>\n<tr class=\"filters\" hidden>";
  for (const CardField& f : kCardFields) {
    out += "<td><input type=\"search\" maxlength=\"" + std::to_string(f.search_width) +
           "\" aria-label=\"Filter by " + HtmlEscaped(Heading(f)) + "\"></td>";
  }
  out += "</tr></thead>\n<tbody>\n";
  const std::vector<std::vector<std::uint32_t>> ranks = Ranks(cards);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && i % kGroupRows == 0) out += "</tbody><tbody>\n";
    out += "<tr data-k=\"";
    for (const auto& rank : ranks) out += Base36(rank[i], digits);
    out += "\">";
    for (const CardField& f : kCardFields) {
      if (f.field == Field::kQuantity) {
        out += "<td class=\"n\">" + std::to_string(cards[i].Quantity());
      } else {
        out += "<td>" + Shown(cards[i].Text(f.field));
      }
    }
    // The closing tag keeps the line break out of the last cell's text.
    out += "</tr>\n";
  }
  out += "</tbody></table></section>\n";
  out += "<script>" + script + "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace stackard::companion
