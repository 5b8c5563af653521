// The view in the page's address: the sort and the filters live in its
// fragment ("#sort=Team&order=descending&PlayerName=smith"), so that a
// reload, a bookmark or a link sent to a friend opens the same view, and
// the boxes always say what the table shows, whatever a browser kept of
// them. One button clears every filter. The table's own script sorts and
// filters; this one only speaks to its buttons and boxes.
(function () {
  "use strict";
  // A fragment as a view: {sort: a column's name or "", descending,
  // filters: {column: text typed}}.
  function parse(fragment) {
    var view = {sort: "", descending: false, filters: {}};
    new URLSearchParams(fragment.replace(/^#/, "")).forEach(function (value, key) {
      if (key === "sort") view.sort = value;
      else if (key === "order") view.descending = value === "descending";
      else if (value !== "") view.filters[key] = value;
    });
    return view;
  }
  // A view as a fragment, its filters in the order of `columns`; "" for
  // the page as it opens.
  function format(view, columns) {
    var params = new URLSearchParams();
    if (view.sort) {
      params.append("sort", view.sort);
      if (view.descending) params.append("order", "descending");
    }
    columns.forEach(function (c) {
      if (view.filters[c]) params.append(c, view.filters[c]);
    });
    return params.toString();
  }
  if (typeof document === "undefined") {
    // Read by the fast tests.
    module.exports = {parse: parse, format: format};
    return;
  }
  document.addEventListener("DOMContentLoaded", function () {
    var table = document.getElementById("cards");
    if (!table) return;
    var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
    var boxes = Array.prototype.slice.call(table.querySelectorAll(".filters input"));
    var columns = heads.map(function (th) { return th.getAttribute("data-column"); });
    var clear = document.createElement("button");
    clear.type = "button";
    clear.id = "clear";
    clear.textContent = "Clear the filters";
    var count = document.getElementById("count");
    count.parentNode.insertBefore(clear, count.nextSibling);

    function shown() {
      var view = {sort: "", descending: false, filters: {}};
      heads.forEach(function (th, c) {
        var order = th.getAttribute("aria-sort");
        if (order) {
          view.sort = columns[c];
          view.descending = order === "descending";
        }
      });
      boxes.forEach(function (box, c) {
        if (box.value !== "") view.filters[columns[c]] = box.value;
      });
      return view;
    }
    function save() {
      var view = shown(), fragment = format(view, columns);
      if (fragment !== location.hash.replace(/^#/, "")) {
        history.replaceState(history.state, "",
                             fragment ? "#" + fragment : location.pathname + location.search);
      }
      clear.hidden = Object.keys(view.filters).length === 0;
    }
    function fill(box, text) {
      if (box.value === text) return;
      box.value = text;
      box.dispatchEvent(new Event("input"));
    }
    function apply(view) {
      boxes.forEach(function (box, c) { fill(box, view.filters[columns[c]] || ""); });
      var c = columns.indexOf(view.sort);
      if (c >= 0) {
        var want = view.descending ? "descending" : "ascending", button = heads[c].querySelector("button");
        // A first click sorts ascending, a second reverses.
        for (var i = 0; i < 2 && heads[c].getAttribute("aria-sort") !== want; i++) button.click();
      }
      save();
    }
    boxes.forEach(function (box) { box.addEventListener("input", save); });
    heads.forEach(function (th) { th.querySelector("button").addEventListener("click", save); });
    clear.addEventListener("click", function () {
      boxes.forEach(function (box) { fill(box, ""); });
      boxes[0].focus();
    });
    window.addEventListener("hashchange", function () { apply(parse(location.hash)); });
    // A reload in Firefox gives the boxes back their values of before; the
    // address decides.
    window.addEventListener("pageshow", function () { apply(parse(location.hash)); });
    apply(parse(location.hash));
  });
})();
