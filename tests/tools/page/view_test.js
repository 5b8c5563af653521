// The view in the page's address, in node: fragments read and written.
//   node view_test.js PATH/OF/view.js
"use strict";
const assert = require("assert");
const {parse, format} = require(process.argv[2]);

const columns = ["IssueYear", "CardNumber", "PlayerName", "Team"];
const none = {sort: "", descending: false, filters: {}};
const cases = [
  ["the page as it opens", "", none, ""],
  ["a sort", "#sort=Team", {sort: "Team", descending: false, filters: {}}, "sort=Team"],
  ["a sort reversed and a filter", "#sort=Team&order=descending&PlayerName=smith",
   {sort: "Team", descending: true, filters: {PlayerName: "smith"}},
   "sort=Team&order=descending&PlayerName=smith"],
  ["filters in the table's order", "#Team=cubs&IssueYear=89",
   {sort: "", descending: false, filters: {Team: "cubs", IssueYear: "89"}}, "IssueYear=89&Team=cubs"],
  ["blanks, signs and accents kept", "#PlayerName=+O%27Brien%2C%20Zo%C3%AB+&CardNumber=%26%23",
   {sort: "", descending: false, filters: {PlayerName: " O'Brien, Zoë ", CardNumber: "&#"}},
   "CardNumber=%26%23&PlayerName=+O%27Brien%2C+Zo%C3%AB+"],
  ["an empty filter is none", "#Team=", none, ""],
];
let failed = 0;
for (const [name, fragment, view, written] of cases) {
  try {
    assert.deepStrictEqual(parse(fragment), view);
    assert.strictEqual(format(view, columns), written);
    assert.deepStrictEqual(parse("#" + written), view);
    console.log("ok   " + name);
  } catch (e) {
    failed++;
    console.log("FAIL " + name + ": " + e.message);
  }
}
process.exit(failed ? 1 : 0);
