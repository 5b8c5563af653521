// The page on paper. The want list to take to a card show: printed, each
// set of the checklist gives its missing cards in collectors' order, runs
// of numbers as ranges ("1-4, 7, 12a, 101-104, T1-T3") and a single card
// with its player, in columns, so that the list takes as few sheets as it
// can; a button prints the list alone. Built when the page is printed, from
// the tables of missing cards, so that opening the page costs nothing more.
// And the cards' rows printed in groups.
(function () {
  "use strict";
  // A number that can join a run: any letters before closing digits
  // written without a leading zero.
  var runnable = /^(|.*[^0-9])([1-9][0-9]{0,8}|0)$/;
  // The entries of `numbers` (in collectors' order) as [first, last]
  // indexes: three or more numbers of the same letters, each one more than
  // the one before, as one range; any other card by itself.
  function runsOf(numbers) {
    var runs = [], start = 0, before = null;
    function close(end) {
      if (end - start >= 3) runs.push([start, end - 1]);
      else for (var k = start; k < end; k++) runs.push([k, k]);
      start = end;
    }
    for (var i = 0; i < numbers.length; i++) {
      var m = runnable.exec(numbers[i]);
      if (!(m && before && m[1] === before[1] && +m[2] === +before[2] + 1)) close(i);
      before = m;
    }
    close(numbers.length);
    return runs;
  }
  // A run as it is printed: "1-4", or the number of a single card.
  function runText(numbers, run) {
    return run[0] === run[1] ? numbers[run[0]] : numbers[run[0]] + "-" + numbers[run[1]];
  }
  if (typeof document === "undefined") {
    // Read by the fast tests.
    module.exports = {runsOf: runsOf, runText: runText};
    return;
  }
  var root = document.documentElement, built = false;
  function build() {
    if (built) return;
    built = true;
    Array.prototype.forEach.call(document.querySelectorAll("#progress .set"), function (set) {
      var table = set.querySelector("table.missing");
      if (!table) {
        set.classList.add("complete");
        return;
      }
      var numbers = [], players = [];
      Array.prototype.forEach.call(table.tBodies[0].rows, function (tr) {
        numbers.push(tr.cells[0].textContent);
        players.push(tr.cells[1].textContent);
      });
      var list = document.createElement("ul");
      list.className = "wants";
      runsOf(numbers).forEach(function (run) {
        var item = document.createElement("li"), number = document.createElement("b");
        number.textContent = runText(numbers, run);
        item.appendChild(number);
        if (run[0] === run[1] && players[run[0]]) {
          item.appendChild(document.createTextNode(" " + players[run[0]]));
        }
        list.appendChild(item);
      });
      table.parentNode.insertBefore(list, table.nextSibling);
    });
    root.classList.add("wants-built");
  }
  // While printed, the cards' rows stand in groups of a hundred: an engine
  // may break a table across sheets in time that grows with the square of
  // a group's rows (Firefox took minutes for 9999 cards in one).
  var groups = null;
  function group() {
    var table = document.getElementById("cards");
    if (groups || !table || table.tBodies[0].rows.length <= 100) return;
    var rows = Array.prototype.slice.call(table.tBodies[0].rows), all = document.createDocumentFragment();
    groups = [];
    for (var i = 100; i < rows.length; i += 100) {
      var part = document.createElement("tbody");
      for (var k = i; k < rows.length && k < i + 100; k++) part.appendChild(rows[k]);
      groups.push(part);
      all.appendChild(part);
    }
    table.appendChild(all);
  }
  function ungroup() {
    if (!groups) return;
    var body = document.getElementById("cards").tBodies[0];
    groups.forEach(function (part) {
      while (part.firstChild) body.appendChild(part.firstChild);
      part.parentNode.removeChild(part);
    });
    groups = null;
  }
  window.addEventListener("beforeprint", function () {
    build();
    group();
  });
  window.addEventListener("afterprint", function () {
    root.classList.remove("wants-only");
    ungroup();
  });
  document.addEventListener("DOMContentLoaded", function () {
    var progress = document.getElementById("progress");
    if (!progress || !progress.querySelector("table.missing")) return;
    var button = document.createElement("button");
    button.type = "button";
    button.className = "print-wants";
    button.textContent = "Print the want list";
    button.addEventListener("click", function () {
      build();
      root.classList.add("wants-only");
      window.print();
    });
    var heading = progress.querySelector("h2");
    heading.parentNode.insertBefore(button, heading.nextSibling);
  });
})();
