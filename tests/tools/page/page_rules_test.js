// The page's script against the program: page_rules_answers prints the
// program's own answers for a table of inputs, and the script's rules,
// loaded from the page's own file, must give the same.
//   node page_rules_test.js PATH/OF/page.js PATH/OF/page_rules_answers
"use strict";
const assert = require("assert");
const {execFileSync} = require("child_process");
const {stackardPage} = require(process.argv[2]);
const answers = JSON.parse(execFileSync(process.argv[3], {encoding: "utf8", maxBuffer: 1 << 26}));
const facts = answers.facts;
const rule = stackardPage.rules({
  widths: facts.widths.split(",").map(Number), kinds: facts.kinds, sorts: facts.sorts,
  upper: JSON.parse(facts.upper), glyphs: facts.glyphs,
});

let failed = 0;
function check(name, got, want) {
  try {
    assert.deepStrictEqual(got, want);
  } catch (e) {
    failed++;
    const shown = (v) => { const s = JSON.stringify(v); return s.length > 300 ? s.slice(0, 300) + "..." : s; };
    console.log("FAIL " + name + ":\n  script  " + shown(got) + "\n  program " + shown(want));
    return;
  }
  console.log("ok   " + name);
}

for (const c of answers.sorts) {
  check("the listing's order, " + c.name, rule.order(c.column, c.texts, false), c.ascending);
  check("the listing's order reversed, " + c.name, rule.order(c.column, c.texts, true), c.descending);
}
for (const c of answers.cardNumbers) {
  check("Card # in collectors' order, " + c.texts.join(" "), rule.order(c.column, c.texts, false),
        c.ascending);
}
for (const c of answers.filters) {
  const typed = c.typed.map((t, k) => t && JSON.stringify([k, t])).filter(Boolean).join(" ");
  const found = answers.cards.map((texts, i) => i).filter((i) => rule.passes(c.typed, answers.cards[i]));
  check("the search rule, " + typed, found, c.found);
}
for (const c of answers.quantities) {
  check("a typed quantity, " + JSON.stringify(c.typed), rule.quantityValue(c.typed), c.value);
}
for (const c of answers.counts) {
  check("the count line, " + c.shown + " of " + c.cards, rule.countLine(c.shown, c.cards), c.line);
}
process.exit(failed ? 1 : 0);
