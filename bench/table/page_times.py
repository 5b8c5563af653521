"""Times the collection's web page in headless chromium: opening it, a sort
by Team (both ways) and a filter typed into the Team box, each until the
frame after it is drawn. Prints the three medians in milliseconds.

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
    # The first round warms the browser up.
    print(statistics.median(opens[1:]), statistics.median(sorts[2:]),
          statistics.median(filters[4:]))


if __name__ == "__main__":
    main()
