// The collection page's script. Sorting: the program's six sort fields in
// the program's order (Shell's sort with halving gaps on the stored bytes,
// equal keys where it leaves them), Card # naturally, the rest by their
// bytes, equal ones in file order. Filtering applies the search rule with
// the program's case mapping.
//
// Every row is in the document from the start, in the order and with the
// hidden state the page shows: a sort rewrites the rows whose card changes,
// a filter hides and shows the rows whose state changes, both at once. The
// style lets the browser skip the layout of rows out of view, each of one
// known height, so the work follows what changes, not the table's size.
(function (root) {
  "use strict";

  // The program's rules, from the facts of the field table that the page's
  // table carries: the fields' widths, kinds ("q" Quantity, "y" Issue Year,
  // "t" text), sorts ("p" the program's sort, "n" natural, "q" number, "t"
  // bytes), the case mapping (small glyph to capital) and the code page's
  // glyphs in byte order.
  function rules(facts) {
    var widths = facts.widths, kinds = facts.kinds, sorts = facts.sorts, upper = facts.upper;
    var small = Object.keys(upper).map(function (c) {
      return "\\u" + ("000" + c.charCodeAt(0).toString(16)).slice(-4);
    }).join("");
    var smallRe = new RegExp("[" + small + "]", "g");
    function up(s) {
      return s.replace(smallRe, function (c) { return upper[c]; });
    }
    // Each glyph's code page 437 byte, for the program's order of texts.
    var byteOf = {};
    for (var b = 0; b < facts.glyphs.length; b++) byteOf[facts.glyphs[b]] = String.fromCharCode(b + 1);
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
      var v = negative && whole ? -whole : whole;
      return Math.max(-32768, Math.min(32767, v));
    }
    function padded(text, c) {
      return text.length < widths[c] ? text + " ".repeat(widths[c] - text.length) : text;
    }
    // What a filter compares of a card's text in column c: the stored text
    // (blanks filled out to the field's width), upper-cased but for the
    // issue year; a quantity's value.
    function compared(c, text) {
      return kinds[c] === "q" ? +text : kinds[c] === "y" ? padded(text, c) : up(padded(text, c));
    }
    // The test of one filter box on what compared() gives; null for an
    // empty box, which every card passes.
    function test(c, typed) {
      if (typed === "") return null;
      if (kinds[c] === "q") {
        var q = quantityValue(typed);
        return function (value) { return value === q; };
      }
      var part = up(typed);
      return function (value) { return value.indexOf(part) >= 0; };
    }
    // Whether a card (its texts by column) passes every filled box.
    function passes(typed, texts) {
      for (var c = 0; c < typed.length; c++) {
        var t = test(c, typed[c]);
        if (t && !t(compared(c, texts[c]))) return false;
      }
      return true;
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
      var n = keys.length;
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
    // The cards (indexes of `texts`, column c's texts in file order) in
    // the order of column c, ascending or descending: the ascending order
    // (`up` when it is known already) reversed.
    function order(c, texts, descending, up) {
      up = up || ascending(c, texts);
      return descending ? up.slice().reverse() : up;
    }
    function ascending(c, texts) {
      var kind = sorts[c], keys;
      if (kind === "p") return shellOrder(texts.map(function (x) { return bytes(padded(x, c)); }));
      var order = texts.map(function (_, i) { return i; });
      if (kind === "q") {
        keys = texts.map(Number);
        return order.sort(function (p, q) { return keys[p] - keys[q]; });
      }
      keys = texts.map(function (x) { return bytes(kind === "n" ? x : padded(x, c)); });
      var cmp = kind === "n" ? natural : function (a, b) { return a < b ? -1 : a > b ? 1 : 0; };
      return order.sort(function (p, q) { return cmp(keys[p], keys[q]); });
    }
    function countLine(shown, n) {
      return shown + " of " + n + (n === 1 ? " card" : " cards") + " shown";
    }
    return {
      quantityValue: quantityValue, compared: compared, test: test, passes: passes,
      order: order, countLine: countLine
    };
  }

  if (typeof document === "undefined") {
    // Read by the tests, which hold these rules to the program's.
    root.stackardPage = {rules: rules};
    return;
  }
  document.addEventListener("DOMContentLoaded", function () {
    var table = document.getElementById("cards");
    var body = table.tBodies[0];
    // rows[p] is the row at place p; it shows card at[p], the at[p]-th of
    // the file, at first card p.
    var rows = Array.prototype.slice.call(body.rows);
    var n = rows.length, at = new Int32Array(n), passes = new Uint8Array(n).fill(1);
    for (var p = 0; p < n; p++) at[p] = p;
    var rule = rules({
      widths: table.getAttribute("data-widths").split(",").map(Number),
      kinds: table.getAttribute("data-kinds"),
      sorts: table.getAttribute("data-sorts"),
      upper: JSON.parse(table.getAttribute("data-upper")),
      glyphs: table.getAttribute("data-glyphs")
    });
    var columns = table.tHead.rows[0].cells.length;
    // Each card's texts by column, read before the first sort moves any.
    var texts = null, compares = [];
    function column(c) {
      if (!texts) {
        texts = [];
        for (var k = 0; k < columns; k++) {
          texts.push(rows.map(function (r) { return r.cells[k].textContent; }));
        }
      }
      return texts[c];
    }
    function comparedColumn(c) {
      if (!compares[c]) compares[c] = column(c).map(function (t) { return rule.compared(c, t); });
      return compares[c];
    }
    // Row p shows `card` from now on: only the cells whose text differs
    // change.
    function show(p, card) {
      var cells = rows[p].cells, was = at[p];
      for (var c = 0; c < columns; c++) {
        var t = texts[c][card];
        if (texts[c][was] === t) continue;
        // The cell's text node is changed, not replaced: the engine keeps
        // what it built for it.
        var node = cells[c].firstChild;
        if (node && node.nodeType === 3 && !node.nextSibling) node.data = t;
        else cells[c].textContent = t;
      }
      at[p] = card;
      if (passes[was] !== passes[card]) rows[p].hidden = !passes[card];
    }
    var heads = table.tHead.rows[0].cells, orders = [];
    var sorted = -1, descending = false;
    function sortBy(c) {
      descending = c === sorted ? !descending : false;
      sorted = c;
      var key = c + (descending ? "d" : "a");
      if (!orders[key]) orders[key] = rule.order(c, column(c), descending, orders[c + "a"]);
      var order = orders[key];
      // Every row at once, so that the whole table is right at the next
      // frame; only the rows whose card changes are touched.
      for (var p = 0; p < n; p++) {
        if (at[p] !== order[p]) show(p, order[p]);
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
      var tests = [], values = [];
      boxes.forEach(function (box, c) {
        var t = rule.test(c, box.value);
        if (t) { tests.push(t); values.push(comparedColumn(c)); }
      });
      var passing = 0, i;
      for (i = 0; i < n; i++) {
        var ok = true;
        for (var t = 0; t < tests.length && ok; t++) ok = tests[t](values[t][i]);
        if (ok) passing++;
        passes[i] = ok ? 1 : 0;
      }
      // Only the rows whose state changes are touched.
      for (var p = 0; p < n; p++) {
        if (rows[p].hidden === !!passes[at[p]]) rows[p].hidden = !passes[at[p]];
      }
      count.textContent = rule.countLine(passing, n);
    }
    boxes.forEach(function (box) { box.addEventListener("input", filter); });
    table.querySelector(".filters").hidden = false;
    // Once the first rows are drawn, the texts are read and each column's
    // order found, a column a task, so that a sort need only show it.
    function prepare(c) {
      if (!orders[c + "a"]) orders[c + "a"] = rule.order(c, column(c), false);
      if (c + 1 < columns) setTimeout(prepare, 0, c + 1);
    }
    requestAnimationFrame(function () { setTimeout(prepare, 0, 0); });
    // A text cut short at the cell's edge is whole in the cell's tooltip.
    body.addEventListener("mouseover", function (e) {
      var cell = e.target.closest ? e.target.closest("td") : null;
      if (!cell) return;
      if (cell.scrollWidth > cell.clientWidth) cell.title = cell.textContent;
      else cell.removeAttribute("title");
    });
  });
})(this);
