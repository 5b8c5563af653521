"""Times the collection's web page in headless chromium: opening it, a sort
by Team (both ways) and a filter typed into the Team box, each until the
frame after it is drawn; then opening it and sorting it until every row is
in place (the table no longer busy). Prints the five medians in
milliseconds.

  page_times.py PAGE ROUNDS
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "tools", "browser"))
import headless  # noqa: E402

TEAM = 6
SORT = "document.querySelectorAll('#cards thead button')[%d].click()" % TEAM
TYPE = ("const box = document.querySelectorAll('#cards .filters input')[%d];"
        "box.value = %%r; box.dispatchEvent(new Event('input'))" % TEAM)


# Milliseconds from the navigation, or from the action, until the table is
# no longer busy.
UNTIL_IDLE = """
const done = arguments[arguments.length - 1];
const act = new Function(arguments[0]);
const table = document.getElementById("cards");
const t0 = arguments[1] ? 0 : performance.now();
act();
(function check() {
  if (!table.hasAttribute("aria-busy")) done(performance.now() - t0);
  else requestAnimationFrame(check);
})();
"""


def main():
    page, rounds = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    opens, sorts, filters = [], [], []
    with headless.Browser(width=1400, height=1000) as d:
        for _ in range(rounds + 1):
            d.get("file://" + page)
            opens.append(d.execute_async_script(headless.OPEN_TIME))
            for _ in range(2):
                sorts.append(d.execute_async_script(headless.TIME_TO_NEXT_FRAME, SORT))
            for typed in ("s", "so", "sox", ""):
                filters.append(d.execute_async_script(headless.TIME_TO_NEXT_FRAME,
                                                      TYPE % typed))
        whole_opens, whole_sorts = [], []
        for _ in range(rounds + 1):
            d.get("file://" + page)
            whole_opens.append(d.execute_async_script(UNTIL_IDLE, "", True))
            whole_sorts.append(d.execute_async_script(UNTIL_IDLE, SORT, False))
    # The first round warms the browser up.
    print(statistics.median(opens[1:]), statistics.median(sorts[2:]),
          statistics.median(filters[4:]), statistics.median(whole_opens[1:]),
          statistics.median(whole_sorts[1:]))


if __name__ == "__main__":
    main()
