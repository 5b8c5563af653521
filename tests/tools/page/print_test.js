// The want list's runs, in node: card numbers in collectors' order as the
// page prints them, and, given the program's answers, as the text sheet
// writes the same lists.
//   node print_test.js PATH/OF/print.js [PATH/OF/want_runs_answers]
"use strict";
const assert = require("assert");
const {runsOf, runText} = require(process.argv[2]);
const written = (numbers) => runsOf(numbers).map((run) => runText(numbers, run)).join(", ");

const cases = [
  ["the issue's example", ["1", "2", "3", "4", "7", "12a", "101", "102", "103", "104", "T1", "T2", "T3"],
   "1-4, 7, 12a, 101-104, T1-T3"],
  ["a single card", ["7"], "7"],
  ["two in a row stand alone", ["8", "9"], "8, 9"],
  ["three in a row", ["8", "9", "10"], "8-10"],
  ["nothing", [], ""],
  ["a gap of two", ["1", "3", "5"], "1, 3, 5"],
  ["letters after a number stand alone", ["12", "12a", "12b", "13"], "12, 12a, 12b, 13"],
  ["other letters start a run of their own", ["T9", "U10", "U11", "U12"], "T9, U10-U12"],
  ["leading zeros stand alone", ["0", "01", "1", "2", "3"], "0, 01, 1-3"],
  ["from nought", ["0", "1", "2"], "0-2"],
  ["letters and digits before the last digits", ["U7-9", "U7-10", "U7-11"], "U7-9-U7-11"],
  ["a number twice", ["5", "5", "6", "7"], "5, 5-7"],
  ["more than nine digits stand alone", ["1234567890", "1234567891", "1234567892"],
   "1234567890, 1234567891, 1234567892"],
  ["past a thousand", ["999", "1000", "1001"], "999-1001"],
];
let failed = 0;
for (const [name, numbers, want] of cases) {
  const got = written(numbers);
  try {
    assert.strictEqual(got, want);
    console.log("ok   " + name);
  } catch (e) {
    failed++;
    console.log("FAIL " + name + ": got \"" + got + "\", want \"" + want + "\"");
  }
}
if (process.argv[3]) {
  // The table's lists and seeded ones of numbers near each other.
  const lists = cases.map((c) => c[1]).filter((l) => l.length > 0);
  const some = ["0", "1", "2", "3", "4", "5", "01", "02", "9", "10", "11", "12a", "T1", "T2", "T3",
                "t4", "U7-9", "U7-10", "U7-11", "999999999", "1000000000"];
  let seed = 7;
  const next = (n) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
  for (let i = 0; i < 300; i++) {
    const list = [];
    for (let k = 1 + next(12), at = next(some.length); k > 0; k--) {
      list.push(some[at]);
      at = (at + (next(4) === 0 ? next(some.length) : 1)) % some.length;
    }
    lists.push(list);
  }
  const answers = require("child_process").execFileSync(process.argv[3], {
    input: lists.map((l) => l.join("\t") + "\n").join(""), encoding: "utf8"}).split("\n");
  let differ = 0;
  lists.forEach((list, i) => {
    if (written(list) !== answers[i]) {
      if (++differ <= 5) {
        console.log("FAIL " + JSON.stringify(list) + ": the page \"" + written(list) +
                    "\", the sheet \"" + answers[i] + "\"");
      }
    }
  });
  if (differ) failed++;
  else console.log("ok   " + lists.length + " lists as the text sheet writes them");
}
process.exit(failed ? 1 : 0);
