// The collection page's script. Sorting: the program's six sort fields in
// the program's order (Shell's sort with halving gaps on the stored bytes,
// equal keys where it leaves them), Card # naturally, the rest by their
// bytes, equal ones in file order. Filtering applies the search rule with
// the program's case mapping. Both touch only the rows that move or change.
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
