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
#include "tools/companion/sha256.h"

namespace stackard::companion {

namespace {

// The page's own style and script; the policy names their hashes.
constexpr const char* kStyle = R"CSS(
body{font-family:system-ui,sans-serif;margin:1em 2em;color:#111;background:#fff}
h1{font-size:1.6em;margin:.2em 0}
h2{font-size:1.25em;margin:1.2em 0 .4em}
h3{font-size:1.05em;margin:1em 0 .3em}
h2,#count{break-after:avoid}
.charts{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start}
figure{margin:0;max-width:100%}
figcaption{font-weight:bold;margin-bottom:.3em}
.scroll{overflow-x:auto;max-width:100%}
svg text{font:11px system-ui,sans-serif;fill:#222}
svg rect{fill:#3b6ea5}
[hidden]{display:none!important}
table{border-collapse:collapse;font-size:.85em}
th,td{border:1px solid #ccc;padding:2px 4px;text-align:left;vertical-align:top;white-space:pre-wrap;overflow-wrap:break-word}
.top th,.top td{border:0;padding:1px 4px;font-weight:normal}
.top th{text-align:right;max-width:18em}
.top svg{display:block;width:14em;height:14px}
.top td:last-child,#cards td:nth-child(5){text-align:right}
.top .none{font-style:italic}
.wrap{max-width:100%}
#cards{width:100%;min-width:75em;border-width:0 0 0 1px}
#cards tr{display:grid;grid-template-columns:5% 10% 10% 5% 6% 14% 14% 9% 13.5% 13.5%}
#cards thead,#cards tbody{display:block}
#cards thead{position:sticky;top:0;z-index:2}
#cards th,#cards td{border-width:0 1px 1px 0;background:#fff}
#cards thead th{background:#e8ecf4;position:relative;padding:0}
#cards th button{font:inherit;font-weight:bold;border:0;background:none;padding:2px 1.2em 2px 4px;cursor:pointer;text-align:left;color:inherit}
#cards th button::before{content:"";position:absolute;inset:0}
#cards th[aria-sort] button::after{content:"";position:absolute;right:4px;top:.55em;border:5px solid transparent}
#cards th[aria-sort=ascending] button::after{border-bottom:6px solid;top:.2em}
#cards th[aria-sort=descending] button::after{border-top:6px solid}
#cards tbody tr{contain:content}
#cards tbody tr:hover td{background:#f4f4f8}
.js #cards tbody tr:not(.laid){content-visibility:auto;contain-intrinsic-size:auto 1.6em}
.filters td{padding:1px}
.filters input{width:100%;min-width:0;box-sizing:border-box;font:inherit}
progress{width:12em;vertical-align:middle}
@media (max-width:60em){
body{margin:.5em}
.wrap{overflow:auto;max-height:90vh;border-top:1px solid #ccc}
#cards tr>:first-child{position:sticky;left:0;z-index:1}
.top svg{width:7em}
}
@media print{
body{margin:0}
.wrap{overflow:visible;max-height:none}
#cards .filters{display:none}
#cards{display:table;width:auto;min-width:0}
#cards thead{display:table-header-group;position:static}
#cards tbody{display:table-row-group}
#cards tr{display:table-row}
#cards tr>*{position:static}
#cards tbody tr{content-visibility:visible}
#cards thead th{padding:2px 4px}
#cards th button{display:none}
#cards th::before{content:attr(data-name);font-weight:bold}
tr{break-inside:avoid}
}
)CSS";

// Sorting: the program's six sort fields in the program's order (Shell's
// sort with halving gaps on the stored bytes, equal keys where it leaves
// them), Card # naturally, the rest by their bytes, equal ones in file
// order. Filtering applies the search rule with the program's case mapping.
// Both touch only the rows that move or change.
constexpr const char* kScript = R"JS(
(function () {
  "use strict";
  // Set while the page is read: rows off screen wait to be laid out.
  document.documentElement.classList.add("js");
  document.addEventListener("DOMContentLoaded", start);
function start() {
  var table = document.getElementById("cards");
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var n = rows.length;
  // Row p shows card at[p]; a sort rewrites the rows whose card changes.
  var at = new Int32Array(n), passes = new Uint8Array(n).fill(1);
  for (var p = 0; p < n; p++) at[p] = p;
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
  // Each glyph's code page 437 byte, for the program's order of texts.
  var glyphs = table.getAttribute("data-glyphs"), byteOf = {};
  for (var b = 0; b < glyphs.length; b++) byteOf[glyphs[b]] = String.fromCharCode(b + 1);
  function bytes(s) {
    var out = "";
    for (var i = 0; i < s.length; i++) out += byteOf[s[i]] || "\u0000";
    return out;
  }
  function digit(c) { return c >= 48 && c <= 57; }
  // A quantity typed in the search: its leading number, halves to even.
  function quantityValue(t) {
    var i = 0, len = t.length, negative = false, whole = 0, any = false;
    var first = -1, rest = false;
    while (i < len && t[i] === " ") i++;
    if (i < len && (t[i] === "+" || t[i] === "-")) { negative = t[i] === "-"; i++; }
    for (; i < len && digit(t.charCodeAt(i)); i++) {
      any = true;
      if (whole < 100000) whole = whole * 10 + (t.charCodeAt(i) - 48);
    }
    if (i < len && t[i] === ".") {
      for (i++; i < len && digit(t.charCodeAt(i)); i++) {
        any = true;
        if (first < 0) first = t.charCodeAt(i) - 48; else if (t[i] !== "0") rest = true;
      }
    }
    if (!any) return 0;
    if (first > 5 || (first === 5 && (rest || whole % 2 === 1))) whole++;
    var v = negative ? -whole : whole;
    return Math.max(-32768, Math.min(32767, v));
  }
  function padded(text, c) {
    return text.length < widths[c] ? text + " ".repeat(widths[c] - text.length) : text;
  }
  // Each card's texts, read before the first sort moves any.
  var texts = null;
  function column(c) {
    if (!texts) {
      texts = widths.map(function (_, k) {
        return rows.map(function (r) { return r.cells[k].textContent; });
      });
    }
    return texts[c];
  }
  // Per column, what a filter compares: the stored texts (blanks filled
  // out to the field's width), upper-cased but for the issue year.
  var compared = [];
  function filterValues(c) {
    if (!compared[c]) {
      compared[c] = column(c).map(function (t) {
        return kinds[c] === "q" ? +t : kinds[c] === "y" ? padded(t, c) : up(padded(t, c));
      });
    }
    return compared[c];
  }
  // Digit runs by their value, everything else by its byte; the bytes
  // decide between numbers written alike ("01", "1").
  function natural(a, b) {
    var i = 0, j = 0;
    while (i < a.length && j < b.length) {
      var x = a.charCodeAt(i), y = b.charCodeAt(j);
      if (digit(x) && digit(y)) {
        while (a.charCodeAt(i) === 48) i++;
        while (b.charCodeAt(j) === 48) j++;
        var e = i, f = j;
        while (e < a.length && digit(a.charCodeAt(e))) e++;
        while (f < b.length && digit(b.charCodeAt(f))) f++;
        if (e - i !== f - j) return (e - i) - (f - j);
        for (; i < e; i++, j++) {
          if (a[i] !== b[j]) return a.charCodeAt(i) - b.charCodeAt(j);
        }
        continue;
      }
      if (x !== y) return x - y;
      i++;
      j++;
    }
    return (a.length - i) - (b.length - j) || (a < b ? -1 : a > b ? 1 : 0);
  }
  // Shell's sort with halving gaps over the keys' ranks, as the program
  // sorts: each chain a stable insertion, a chain of two sorted halves a
  // merge, and an insertion that would take long a sort by (rank, place).
  function shellOrder(keys) {
    var ids = new Map(), distinct = [], rank = new Int32Array(n), from = new Int32Array(n);
    for (var i = 0; i < n; i++) {
      var id = ids.get(keys[i]);
      if (id === undefined) { id = distinct.length; ids.set(keys[i], id); distinct.push(keys[i]); }
      rank[i] = id;
      from[i] = i;
    }
    var byKey = distinct.map(function (_, k) { return k; }).sort(function (p, q) {
      return distinct[p] < distinct[q] ? -1 : distinct[p] > distinct[q] ? 1 : 0;
    });
    var rankOf = new Int32Array(distinct.length);
    byKey.forEach(function (k, r) { rankOf[k] = r; });
    for (i = 0; i < n; i++) rank[i] = rankOf[rank[i]];
    var order = new Array(n);
    if (distinct.length === n) {
      for (i = 0; i < n; i++) order[rank[i]] = i;
      return order;
    }
    function chain(s, g) {
      var len = Math.floor((n - 1 - s) / g) + 1, budget = 8 * len + 64, done = true, k, p;
      for (k = 1; k < len; k++) {
        p = s + k * g;
        var vr = rank[p], vf = from[p];
        while (p > s && rank[p - g] > vr) {
          rank[p] = rank[p - g];
          from[p] = from[p - g];
          p -= g;
          budget--;
        }
        rank[p] = vr;
        from[p] = vf;
        if (budget < 0 && k + 1 < len) { done = false; break; }
      }
      if (done) return;
      var r = [], f = [], c = [];
      for (k = 0; k < len; k++) { r.push(rank[s + k * g]); f.push(from[s + k * g]); c.push(k); }
      c.sort(function (p, q) { return r[p] - r[q] || p - q; });
      for (k = 0; k < len; k++) { rank[s + k * g] = r[c[k]]; from[s + k * g] = f[c[k]]; }
    }
    function merge(s, g) {
      var len = Math.floor((n - 1 - s) / g) + 1, evens = (len + 1) >> 1, odds = len >> 1;
      var r = [], f = [], k, at = s, i = 0, j = 0;
      for (k = 0; k < len; k++) { r.push(rank[s + k * g]); f.push(from[s + k * g]); }
      function put(k) { rank[at] = r[k]; from[at] = f[k]; at += g; }
      while (i < evens && j < odds) {
        if (r[2 * i] < r[2 * j + 1] || (r[2 * i] === r[2 * j + 1] && i <= j)) put(2 * i++);
        else put(2 * j++ + 1);
      }
      for (; i < evens; i++) put(2 * i);
      for (; j < odds; j++) put(2 * j + 1);
    }
    for (var g = n >> 1, before = 0; g > 0; before = g, g >>= 1) {
      for (var s = 0; s < g && s + g < n; s++) {
        if (before === 2 * g) merge(s, g); else chain(s, g);
      }
    }
    for (i = 0; i < n; i++) order[i] = from[i];
    return order;
  }
  var orders = [];
  function ascending(c) {
    if (orders[c]) return orders[c];
    var t = column(c), kind = table.getAttribute("data-sorts")[c], keys, order;
    if (kind === "p") return (orders[c] = shellOrder(t.map(function (x) { return bytes(padded(x, c)); })));
    order = t.map(function (_, i) { return i; });
    if (kind === "q") {
      keys = t.map(Number);
      order.sort(function (p, q) { return keys[p] - keys[q]; });
    } else {
      keys = t.map(function (x) { return bytes(kind === "n" ? x : padded(x, c)); });
      var cmp = kind === "n" ? natural : function (a, b) { return a < b ? -1 : a > b ? 1 : 0; };
      order.sort(function (p, q) { return cmp(keys[p], keys[q]); });
    }
    return (orders[c] = order);
  }
  // Work in slices, the rows in view first, so that a frame is drawn soon;
  // the table is busy until every row is done.
  var busy = 0, acted = 0;
  function inSlices(task, first, each) {
    var job = ++task.job, k = 0;
    if (!task.running) busy++;
    task.running = true;
    table.setAttribute("aria-busy", "true");
    (function step() {
      if (job !== task.job) return;
      // Laying out waits while a sort or a filter draws its rows in view.
      if (task.waits && performance.now() - acted < 250) {
        requestAnimationFrame(step);
        return;
      }
      for (var end = Math.min(n, k + task.slice); k < end; k++) each((first + k) % n);
      if (k < n) {
        requestAnimationFrame(step);
        return;
      }
      task.running = false;
      if (--busy === 0) table.removeAttribute("aria-busy");
    })();
  }
  // Laying out rows costs less per row in bigger slices; a sort or a filter
  // keeps its slices small to draw its first frame soon.
  var sorting = {job: 0, slice: 150}, filtering = {job: 0, slice: 150};
  var laying = {job: 0, slice: 300, waits: true};
  function show(p, card) {
    var cells = rows[p].cells;
    for (var c = 0; c < cells.length; c++) {
      var t = texts[c][card];
      if (cells[c].textContent !== t) cells[c].textContent = t;
    }
    at[p] = card;
    if (rows[p].hidden === !!passes[card]) rows[p].hidden = !passes[card];
  }
  // The first row under the header, or the first row when the table is
  // not yet in view.
  function firstInView() {
    var head = table.tHead.getBoundingClientRect(), top = Math.max(head.bottom, 0) + 2;
    var hit = document.elementFromPoint(head.left + 4, top);
    var row = hit && hit.closest ? hit.closest("tr") : null;
    return row && row.parentNode === body ? row.sectionRowIndex : 0;
  }
  var heads = table.tHead.rows[0].cells;
  var sorted = -1, descending = false;
  function sortBy(c) {
    acted = performance.now();
    descending = c === sorted ? !descending : false;
    sorted = c;
    var order = ascending(c), down = descending;
    inSlices(sorting, firstInView(), function (p) {
      var card = order[down ? n - 1 - p : p];
      if (at[p] !== card) show(p, card);
    });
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
    acted = performance.now();
    var tests = [];
    boxes.forEach(function (box, c) {
      var typed = box.value;
      if (typed === "") return;
      var values = filterValues(c);
      if (kinds[c] === "q") {
        var q = quantityValue(typed);
        tests.push(function (i) { return values[i] === q; });
      } else {
        var part = up(typed);
        tests.push(function (i) { return values[i].indexOf(part) >= 0; });
      }
    });
    var shown = 0, i;
    for (i = 0; i < n; i++) {
      var ok = true;
      for (var t = 0; t < tests.length && ok; t++) ok = tests[t](i);
      if (ok) shown++;
      passes[i] = ok ? 1 : 0;
    }
    // Only the rows whose state changes are touched, those in view first.
    inSlices(filtering, firstInView(), function (p) {
      if (rows[p].hidden === !!passes[at[p]]) rows[p].hidden = !passes[at[p]];
    });
    count.textContent = shown + " of " + n + (n === 1 ? " card" : " cards") + " shown";
  }
  boxes.forEach(function (box) { box.addEventListener("input", filter); });
  table.querySelector(".filters").hidden = false;
  // Every row laid out in the end, so that every one reaches a screen
  // reader; those in view came first.
  inSlices(laying, 0, function (p) { rows[p].className = "laid"; });
}
})();
)JS";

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

// The glyphs of bytes 1 to 255, in byte order (byte 0 cannot stand in a page).
std::string GlyphsInByteOrder() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return Cp437ToUtf8(bytes);
}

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
  std::string out = "<figure><figcaption>Cards by issue year</figcaption><div class=\"scroll\">";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"Cards by issue year\" "
      "width=\"" +
      Num(width) + "\" height=\"" + Num(kTop + kHeight + kLabels) + "\">\n";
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
  return out + "</svg></div></figure>\n";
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

void PageTally::Add(const CardRecord& card) {
  ++cards;
  total += card.Quantity();
  years.Add(Trimmed(card.Text(Field::kIssueYear)), 1, 0);
  teams.Add(Trimmed(card.Text(Field::kTeam)), 1, 0);
  companies.Add(Trimmed(card.Text(Field::kIssueCompany)), 1, 0);
}

std::string HtmlPageHead(const PageTally& tally, const PageOptions& options,
                         const RowBytesSink& spill) {
  const std::string style = kStyle, script = kScript;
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
  std::string widths, kinds, sorts;
  for (const CardField& f : kCardFields) {
    if (!widths.empty()) widths += ',';
    widths += std::to_string(f.width);
    kinds += f.field == Field::kQuantity ? 'q' : f.field == Field::kIssueYear ? 'y' : 't';
    sorts += f.sort_text != nullptr          ? 'p'
             : f.field == Field::kQuantity   ? 'q'
             : f.field == Field::kCardNumber ? 'n'
                                             : 't';
  }
  out += "<section id=\"table\"><h2>Cards</h2>\n<p id=\"count\">" + std::to_string(n) + " of " +
         Plural(n, "card", "cards") + " shown</p>\n";
  out += "<div class=\"wrap\"><table id=\"cards\" data-widths=\"" + widths + "\" data-kinds=\"" +
         kinds + "\" data-sorts=\"" + sorts + "\" data-upper=\"" + HtmlEscaped(UpperMapJson()) +
         "\" data-glyphs=\"" + HtmlEscaped(GlyphsInByteOrder()) + "\">\n<thead><tr>";
  for (const CardField& f : kCardFields) {
    const std::string name = HtmlEscaped(Heading(f));
    out += "<th scope=\"col\" data-name=\"" + name + "\"><button type=\"button\">";
    out += name;
    out += "</button></th>";
  }
  out += "</tr>\n<tr class=\"filters\" hidden>";
  for (const CardField& f : kCardFields) {
    out += "<td><input type=\"search\" maxlength=\"" + std::to_string(f.search_width) +
           "\" aria-label=\"Filter by " + HtmlEscaped(Heading(f)) + "\"></td>";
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
