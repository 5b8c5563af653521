// The want list to take to a card show. Printed, each set of the checklist
// gives its missing cards in collectors' order, runs of numbers as ranges
// ("1-4, 7, 12a, 101-104, T1-T3") and a single card with its player, in
// columns, so that the list takes as few sheets as it can; a button prints
// the list alone. Built when the page is printed, from the tables of
// missing cards, so that opening the page costs nothing more.
(function () {
  "use strict";
  // A number that can join a run: letters (or nothing) before a number
  // written without leading zeros.
  var runnable = /^([^0-9-]*)([1-9][0-9]*|0)$/;
  // The runs of `numbers` (in collectors' order) as [first, last] indexes:
  // a run is numbers of the same letters one apart; any other stands alone.
  function runsOf(numbers) {
    var runs = [], before = null;
    for (var i = 0; i < numbers.length; i++) {
      var m = runnable.exec(numbers[i]);
      if (m && before && m[1] === before[1] && +m[2] === +before[2] + 1) {
        runs[runs.length - 1][1] = i;
      } else {
        runs.push([i, i]);
      }
      before = m;
    }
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
  window.addEventListener("beforeprint", build);
  window.addEventListener("afterprint", function () { root.classList.remove("wants-only"); });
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
