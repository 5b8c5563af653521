"""Times the collection's web page in one browser engine: opening it until
its first rows are drawn and until its script is ready; a second later, a
sort by Team (both ways) and a filter typed into the Team box, each until the frame
after it and until the table's last change has been drawn; a sort and then
End, until the rows at the end are drawn. Prints the medians in
milliseconds, one name and value a line.

  page_times.py PAGE ROUNDS ENGINE       ENGINE: chromium, webkit or firefox

ROUNDS 0 is one round without the warm-up, each change watched briefly: a
check that the figures come, not a measure.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "tools", "browser"))
import headless  # noqa: E402

TEAM = 6

# Milliseconds from the start of the navigation until the first rows were
# drawn (the first contentful paint, or the first frame after the load
# where the engine does not report one) and until the page's script had set
# the table up (the filter boxes shown).
OPEN = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => setTimeout(() => {
  const nav = performance.getEntriesByType("navigation")[0];
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  done([paint ? paint.startTime : nav.loadEventEnd, nav.domContentLoadedEventEnd]);
}, 0));
"""

# Runs an action (["sort", column] or ["filter", column, text]) and answers
# the milliseconds until the frame after it, and until the frame after the
# table's last change, watched for arguments[2] ms; with arguments[1], jumps
# to the end once the action's frame is drawn and answers the milliseconds
# from there to the next frame instead of the first.
ACT = """
const done = arguments[arguments.length - 1];
const [what, column, text] = arguments[0], end = arguments[1], watched = arguments[2];
const body = document.querySelector('#cards tbody');
let last = 0, jumped = 0, next = 0;
const watch = new MutationObserver(() => { last = performance.now(); });
watch.observe(body, {subtree: true, childList: true, characterData: true, attributes: true});
const t0 = performance.now();
if (what === "sort") document.querySelectorAll('#cards thead button')[column].click();
else {
  const box = document.querySelectorAll('#cards .filters input')[column];
  box.value = text;
  box.dispatchEvent(new Event('input'));
}
last = Math.max(last, performance.now());
requestAnimationFrame(() => setTimeout(() => {
  if (!end) {
    next = performance.now() - t0;
    return;
  }
  jumped = performance.now();
  scrollTo(0, document.documentElement.scrollHeight);
  requestAnimationFrame(() => setTimeout(() => { next = performance.now() - jumped; }, 0));
}, 0));
// The frame after the last change: the first frame after `last`.
let settled = 0;
(function frame() {
  requestAnimationFrame(() => setTimeout(() => {
    const now = performance.now();
    if (!settled && now > last) settled = now - t0;
    if (now - t0 < watched || !next) frame();
    else { watch.disconnect(); done([next, settled]); }
  }, 0));
})();
"""


def main():
    page, rounds, engine = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    if not headless.available(engine):
        sys.exit(77)
    times = {k: [] for k in ("open", "open_ready", "sort", "sort_whole", "filter",
                             "filter_whole", "end")}
    watched = 1000 if rounds else 250
    # The first round warms the machine up. Each round in a browser of its
    # own, whose first page is timed (an engine may time later pages from
    # the first).
    for r in range(rounds + 1 if rounds else 1):
        with headless.Browser(width=1280, height=900, engine=engine) as d:
            d.get("file://" + page)
            first, ready = d.execute_async_script(OPEN)
            # A person reads the page a moment before they sort it.
            time.sleep(1)
            sorts = [d.execute_async_script(ACT, ["sort", TEAM, ""], False, watched)
                     for _ in range(2)]
            filters = [d.execute_async_script(ACT, ["filter", TEAM, t], False, watched)
                       for t in ("s", "so", "sox", "")]
            d.execute_script("scrollTo(0, 0)")
            end = d.execute_async_script(ACT, ["sort", TEAM, ""], True, watched)
        if r == 0 and rounds:
            continue
        times["open"].append(first)
        times["open_ready"].append(ready)
        times["sort"] += [s[0] for s in sorts]
        times["sort_whole"] += [s[1] for s in sorts]
        times["filter"] += [f[0] for f in filters]
        times["filter_whole"] += [f[1] for f in filters]
        times["end"].append(end[0])
    for name, values in times.items():
        print(name, statistics.median(values))


if __name__ == "__main__":
    main()
