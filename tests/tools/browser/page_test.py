"""The collection's web page in a real browser, against the program's own
answers: one table of checks on a small collection, then the page with
JavaScript off. A screenshot of the page is left in the output directory.

  page_test.py --export E --import I --summary S --oracle O --out DIR [--engine E]

Chromium runs every test; WebKit and Firefox the lean set of LEAN, and a
check that needs Chromium's own protocol (DevTools) is skipped in them.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import headless
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as e:  # pragma: no cover
    sys.exit("page_test: %s (scripts/deps.sh installs python3-selenium)" % e)

ARGS = None
HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS = ["IssueYear", "IssueCompany", "TypeSet", "CardNumber", "Quantity", "PlayerName",
          "Team", "Position", "KeyPhrases", "Comments"]
HOSTILE = "<img src=x onerror=alert(1)>"
# The tests the other engines run, kept lean for the test command's time.
LEAN = {"webkit": ["Page.test_page", "CardNumbers", "Widths",
                   "FullCollection.test_right_at_the_next_frame"],
        "firefox": ["Page", "CardNumbers", "Widths"]}


def needs_chromium(test, d, what):
    if d.engine != "chromium":
        test.skipTest(what + ": Chromium's own protocol")


def set_viewport(d, width, height):
    """The page's viewport at width x height CSS pixels."""
    if d.engine == "chromium":
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        return
    # The window holds the viewport and the browser's frame around it.
    d.set_window_size(width, height)
    inner = d.execute_script("return [innerWidth, innerHeight]")
    d.set_window_size(2 * width - inner[0], 2 * height - inner[1])


def run(*argv, stdin=None):
    done = subprocess.run(list(argv), input=stdin, capture_output=True, check=False)
    if done.returncode != 0:
        raise AssertionError("%s failed: %s" % (argv, done.stderr.decode()))
    return done.stdout.decode()


def oracle(*args):
    return [int(line) for line in run(ARGS.oracle, *args).split()]


def summary_table(text, heading):
    """The rows (key, cards) of one table of stackard-summary."""
    rows, inside = [], False
    for line in text.splitlines():
        if line.startswith(heading + " "):
            inside = True
            continue
        if inside:
            if not line.strip():
                break
            m = re.match(r"^(.*?)\s+(\d+)\s+(-?\d+)$", line)
            rows.append((m.group(1).rstrip(), int(m.group(2))))
    return rows


def make_page(out, name, csv_text):
    """Imports the cards of csv_text into out/name and writes out/name.html;
    answers the directory and the page's path."""
    folder = os.path.join(out, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(folder + ".csv", "w", encoding="utf-8") as f:
        f.write(csv_text)
    run(ARGS.importer, folder + ".csv", folder)
    page = folder + ".html"
    with open(page, "w", encoding="utf-8") as f:
        f.write(run(ARGS.export, "--format", "html", folder))
    return folder, page


def csv_of(cards):
    def field(v):
        v = str(v)
        return '"%s"' % v.replace('"', '""') if any(c in v for c in ',"') else v
    return ",".join(FIELDS) + "\n" + "".join(",".join(field(v) for v in c) + "\n" for c in cards)


LONG_WORD = "WrongPhotoOnTheFrontAndTheCardNumberOfTheNextOneOnTheMisprintedBack"


def many_cards(count, sparse=False, wide=False):
    """Seeded cards: sparse ones with short texts and blank fields, or ones
    with long team names, accents, suffixed numbers and comments (wide: over
    76 years, and every 13th with words longer than their columns). Teams
    and years repeat in short cycles."""
    import random
    rng = random.Random(7)
    players = ["Ordóñez, Zoë", "Ripken, Cal", "Müller, Ümit", "Peña, José", "Smith, John",
               "Gwynn, Tony", "Sandberg, Ryne", "Boggs, Wade"]
    teams = ["Atlanta Braves", "Chicago Cubs", "Baltimore Orioles", "Los Angeles Dodgers",
             "San Francisco Giants", "Boston Red Sox"]
    cards = []
    for i in range(count):
        if sparse:
            cards.append([1989, "Topps", "", i + 1, 1, "Player %d" % (i % 500),
                          "Team %d" % (i % 30), "", "", ""])
            continue
        number = str(rng.randint(1, 800)) + rng.choice(["", "", "", "a", "T"])
        cards.append([1950 + i % (76 if wide else 45), rng.choice(["Topps", "Fleer", "Donruss", "Score", "Upper Deck"]),
                      rng.choice(["Standard Issue", "Traded", "Update", "Diamond Kings"]), number,
                      rng.randint(0, 4), "%s %d" % (rng.choice(players), i % 97) if i % 7 else
                      players[0], teams[i % 6], rng.choice(["Pitcher", "Shortstop", "Catcher"]),
                      rng.choice(["", "rookie card", "all-star game"]),
                      rng.choice(["", "traded twice", "corner dinged, a crease across the back"])])
        if wide and i % 13 == 0:
            cards[-1][2] = "UpdateAndTradedSeriesSet2"
            cards[-1][8] = "AllStarGameRookieCardOfTheYearAndTheSeasonsMostValuablePlayer"
            cards[-1][9] = "Bent: " + LONG_WORD
    return cards


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = os.path.join(ARGS.out, "collection")
        shutil.rmtree(cls.dir, ignore_errors=True)
        os.makedirs(cls.dir)
        run(ARGS.importer, os.path.join(HERE, "cards.csv"), cls.dir)
        cls.page = os.path.join(ARGS.out, "cards.html")
        with open(cls.page, "w", encoding="utf-8") as f:
            f.write(run(ARGS.export, "--format", "html", cls.dir))
        cls.url = "file://" + cls.page
        cls.file_order = None

    def rows(self, driver, shown_only=True):
        """The texts of the table's rows in the order shown, each a tuple."""
        return [tuple(r) for r in driver.execute_script("""
            return Array.from(document.querySelectorAll('#cards tbody tr'))
              .filter(tr => !arguments[0] || !tr.hidden)
              .map(tr => Array.from(tr.cells, td => td.textContent));""", shown_only)]

    def in_program_order(self, numbers):
        return [self.file_order[r - 1] for r in numbers]

    def bars(self, driver, chart):
        return [(k or "(blank)", n, h, w) for k, n, h, w in driver.execute_script("""
            const fig = document.querySelectorAll('#charts figure')[arguments[0]];
            return Array.from(fig.querySelectorAll('.bar'), g => [g.getAttribute('data-key'),
              +g.getAttribute('data-cards'), g.querySelector('rect').getBBox().height,
              g.querySelector('rect').getBBox().width]);""", chart)]

    # The checks, each on the page as it was left by the one before.

    def check_row_count(self, d):
        self.assertEqual(len(self.file_order), 12)
        self.assertEqual(d.find_element(By.ID, "count").text, "12 of 12 cards shown")
        self.assertEqual(d.find_element(By.ID, "summary").text[:33],
                         "12 cards, total quantity 17, made")

    def check_alignment(self, d):
        # Numbers to the right, every text (Card # too) to the left, on the
        # screen: the text's edge at the cell's.
        # Per column, the first cell whose text is short of its width.
        edges = d.execute_script("""
            const rows = Array.from(document.querySelectorAll('#cards tbody tr'));
            return Array.from(rows[0].cells, (_, c) => {
              for (const tr of rows) {
                const td = tr.cells[c], range = document.createRange();
                range.selectNodeContents(td);
                const text = range.getBoundingClientRect(), cell = td.getBoundingClientRect();
                if (td.textContent && text.width + 16 < cell.width)
                  return [text.left - cell.left, cell.right - text.right];
              }
              return null;
            });""")
        sides = [e and ("right" if e[1] < e[0] else "left") for e in edges]
        want = ["right" if f == "Quantity" else "left" for f in FIELDS]
        self.assertEqual(sides, want)

    def check_sorts(self, d):
        heads = d.find_elements(By.CSS_SELECTOR, "#cards thead tr:first-child button")
        for field, column in (("Team", 6), ("PlayerName", 5)):
            order = self.in_program_order(oracle("sort", self.dir, field))
            heads[column].click()
            self.assertEqual(self.rows(d), order, field)
            heads[column].click()
            self.assertEqual(self.rows(d), order[::-1], field + " reversed")
        # The fixture keeps cards of one team in an order of the program's
        # own, not the file's.
        team = oracle("sort", self.dir, "Team")
        stable = sorted(range(1, 13), key=lambda r: self.team_stored(r))
        self.assertNotEqual(team, stable)

    def team_stored(self, r):
        text = self.file_order[r - 1][6]
        return (text + " " * (38 - len(text))).encode("cp437")

    def check_filters(self, d):
        cases = [("Team", "braves"), ("PlayerName", "smith"), ("PlayerName", "ss"),
                 ("PlayerName", "ü"), ("PlayerName", "É"), ("IssueYear", "89"),
                 ("Quantity", "2"), ("Quantity", "02"), ("Quantity", "x"),
                 ("Quantity", "2.5"), ("Quantity", "-1"), ("CardNumber", "1"),
                 ("Team", " "), ("Team", "<"), ("Comments", "&amp;")]
        heads = d.find_elements(By.CSS_SELECTOR, "#cards thead tr:first-child button")
        heads[0].click()
        d.get(self.url)  # back to file order
        boxes = d.find_elements(By.CSS_SELECTOR, "#cards .filters input")
        for field, typed in cases:
            with self.subTest(field=field, typed=typed):
                box = boxes[FIELDS.index(field)]
                box.send_keys(typed)
                want = self.in_program_order(oracle("search", self.dir, field, typed))
                self.assertEqual(self.rows(d), want)
                self.assertEqual(d.find_element(By.ID, "count").text,
                                 "%d of 12 cards shown" % len(want))
                box.clear()
                box.send_keys("a" + Keys.BACKSPACE)  # an input event for the emptied box
        self.assertEqual(d.find_element(By.ID, "count").text, "12 of 12 cards shown")
        # Two boxes at once: a card must satisfy both.
        boxes[FIELDS.index("Team")].send_keys("braves")
        boxes[FIELDS.index("Quantity")].send_keys("2")
        both = set(oracle("search", self.dir, "Team", "braves")) & set(
            oracle("search", self.dir, "Quantity", "2"))
        self.assertEqual(self.rows(d), self.in_program_order(sorted(both)))
        d.get(self.url)
        # The page reads a typed quantity as the program does.
        for typed in ["7", " 3", "+4", "-2", "2.5", "3.5", "2.51", "1.49", "99999", "abc", ".5"]:
            self.assertEqual(d.execute_script("""
                const box = document.querySelectorAll('#cards .filters input')[4];
                box.value = arguments[0]; box.dispatchEvent(new Event('input'));
                return document.querySelectorAll('#cards tbody tr:not([hidden])').length;""",
                                              typed),
                             len(oracle("search", self.dir, "Quantity", typed)), typed)
        d.get(self.url)

    def check_view_in_address(self, d):
        """The sort and the filters in the address: a reload or a link opens
        the same view, its boxes agreeing with the table."""
        team, player = FIELDS.index("Team"), FIELDS.index("PlayerName")
        braves = set(oracle("search", self.dir, "Team", "braves"))
        want = [self.file_order[r - 1] for r in reversed(oracle("sort", self.dir, "PlayerName"))
                if r in braves]
        d.find_elements(By.CSS_SELECTOR, "#cards .filters input")[team].send_keys("braves")
        for _ in range(2):  # descending
            d.find_elements(By.CSS_SELECTOR, "#cards thead button")[player].click()

        def view():
            return d.execute_script("""return [location.hash,
                Array.from(document.querySelectorAll('#cards .filters input'), b => b.value),
                Array.from(document.querySelectorAll('#cards thead th'),
                           th => th.getAttribute('aria-sort') || ''),
                document.getElementById('count').textContent,
                document.getElementById('clear').hidden]""") + [self.rows(d)]
        boxes = [""] * 10
        boxes[team] = "braves"
        sorts = [""] * 10
        sorts[player] = "descending"
        seen = ["#sort=PlayerName&order=descending&Team=braves", boxes, sorts,
                "%d of 12 cards shown" % len(want), False, want]
        self.assertEqual(view(), seen)
        d.refresh()
        self.assertEqual(view(), seen, "after a reload")
        # A link opens its view; the button clears every filter.
        d.get(self.url + "#Quantity=2&sort=Team&Position=er")
        both = set(oracle("search", self.dir, "Quantity", "2")) & set(
            oracle("search", self.dir, "Position", "er"))
        got = view()
        self.assertEqual(got[5], [self.file_order[r - 1] for r in oracle("sort", self.dir, "Team")
                                  if r in both])
        self.assertEqual([b for b in got[1] if b], ["2", "er"])
        d.find_element(By.ID, "clear").click()
        got = view()
        self.assertEqual(got[:5], ["#sort=Team", [""] * 10, got[2], "12 of 12 cards shown", True])
        d.get(self.url)

    def check_live_count(self, d):
        """The count line is a polite live region, and a filter changes its
        text, not the element."""
        d.execute_script("window.countLine = document.getElementById('count')")
        d.find_elements(By.CSS_SELECTOR, "#cards .filters input")[FIELDS.index("Team")] \
            .send_keys("cubs")
        self.assertEqual(d.execute_script("""const c = document.getElementById('count');
            return [c === window.countLine, c.getAttribute('role'), c.textContent]"""),
                         [True, "status", "2 of 12 cards shown"])
        d.get(self.url)
        needs_chromium(self, d, "the accessibility tree")
        node = ax_nodes(d, "#count")[0]
        self.assertEqual(node["role"]["value"], "status")
        self.assertIn({"name": "live", "value": {"type": "token", "value": "polite"}},
                      node.get("properties", []))
        caption = ax_nodes(d, "#cards")[0]
        self.assertEqual(caption["name"]["value"], "Cards, one a row")

    def check_hostile_card(self, d):
        cell = [r for r in self.rows(d) if r[5] == HOSTILE]
        self.assertEqual(len(cell), 1)
        self.assertEqual(cell[0][6], "</td><script>alert(2)</script>")
        self.assertEqual(cell[0][9], "&amp; 'quoted' & <i>x</i>")
        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, "img, i, b, #cards script")), 0)
        self.assertEqual(len(d.find_elements(By.TAG_NAME, "script")), 1)
        with self.assertRaises(NoAlertPresentException):
            d.switch_to.alert.text
        needs_chromium(self, d, "the console's log")
        # The policy admits the page's own script and style: nothing refused.
        refused = [e["message"] for e in d.get_log("browser")
                   if "Content Security Policy" in e["message"] or e["level"] == "SEVERE"]
        self.assertEqual(refused, [])
        policy = d.find_element(By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]")
        self.assertRegex(policy.get_attribute("content"),
                         r"^default-src 'none'; script-src 'sha256-[A-Za-z0-9+/]{43}='; "
                         r"style-src 'sha256-[A-Za-z0-9+/]{43}='; ")

    def check_no_request_leaves(self, d):
        import json
        needs_chromium(self, d, "the network's log")
        from_page, outside = set(), set()
        for entry in d.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            url = message["params"]["request"]["url"]
            if message["params"].get("documentURL") == self.url:
                from_page.add(url)
            if not url.startswith(("file:", "chrome:", "about:", "data:")):
                outside.add(url)
        # The page loads itself and nothing else; nothing goes to a network.
        self.assertEqual(from_page, {self.url})
        self.assertEqual(outside, set())

    def check_charts(self, d):
        text = run(ARGS.summary, self.dir)
        years = summary_table(text, "Issue year")
        got = self.bars(d, 0)
        self.assertEqual([(k, n) for k, n, _, _ in got], years)
        most = max(n for _, n in years)
        tallest = max(h for _, _, h, _ in got)
        for key, n, height, _ in got:
            self.assertAlmostEqual(height, tallest * n / most, delta=0.2, msg=key)
        # A screen reader walks the year chart as a table of counts.
        self.assertEqual(d.execute_script("""return Array.from(document.querySelectorAll(
            '#charts figure:first-child tbody tr'), tr => [tr.cells[0].textContent,
            +tr.cells[1].textContent])"""), [list(y) for y in years])
        self.assertEqual(d.execute_script("""return document.querySelector(
            '#charts figure:first-child svg').getAttribute('aria-hidden')"""), "true")
        for chart, heading in ((1, "Team"), (2, "Issue company")):
            table = summary_table(text, heading)
            top = sorted(table, key=lambda kv: -kv[1])[:10]
            got = self.bars(d, chart)
            self.assertEqual([(k, n) for k, n, _, _ in got], top, heading)
            longest = max(w for _, _, _, w in got)
            for key, n, _, width in got:
                self.assertAlmostEqual(width, longest * n / top[0][1], delta=0.2, msg=key)

    def check_print(self, d):
        needs_chromium(self, d, "print media")
        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        styles = d.execute_script("""
            const css = e => getComputedStyle(document.querySelector(e)).display;
            return [css('#cards .filters'), css('#cards thead'), css('#cards tbody tr')];""")
        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        self.assertEqual(styles, ["none", "table-header-group", "table-row"])

    def check_screenshot(self, d):
        d.find_elements(By.CSS_SELECTOR, "#cards thead tr:first-child button")[6].click()
        path = os.path.join(ARGS.out, "collection-page.png")
        self.assertTrue(d.save_screenshot(path))
        self.assertGreater(os.path.getsize(path), 10000)

    def test_page(self):
        checks = [self.check_row_count, self.check_alignment, self.check_sorts, self.check_filters,
                  self.check_view_in_address, self.check_live_count,
                  self.check_hostile_card, self.check_no_request_leaves, self.check_charts,
                  self.check_print, self.check_screenshot]
        with headless.Browser(width=1400, height=1400) as d:
            d.get(self.url)
            self.file_order = self.rows(d, shown_only=False)
            for check in checks:
                with self.subTest(check=check.__name__):
                    check(d)

    def test_without_javascript(self):
        with headless.Browser(javascript=False) as d:
            d.get(self.url)
            rows = d.find_elements(By.CSS_SELECTOR, "#cards tbody tr")
            self.assertEqual(len(rows), 12)
            self.assertEqual(rows[6].find_elements(By.TAG_NAME, "td")[5].text, HOSTILE)
            self.assertEqual(d.find_element(By.ID, "count").text, "12 of 12 cards shown")
            self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, "#charts figure")), 3)
            bars = d.find_elements(By.CSS_SELECTOR, "#charts .bar rect")
            self.assertEqual(len(bars), 5 + 9 + 5)  # years, teams, companies
            self.assertTrue(all(b.size["height"] > 0 for b in bars))
            # No script ran: the filter boxes stay hidden and a header click sorts nothing.
            self.assertFalse(d.find_element(By.CSS_SELECTOR, "#cards .filters").is_displayed())
            d.find_elements(By.CSS_SELECTOR, "#cards thead button")[6].click()
            self.assertEqual(d.find_elements(By.CSS_SELECTOR, "#cards tbody tr")[0]
                             .find_elements(By.TAG_NAME, "td")[5].text, "Ripken, Cal")
            d.save_screenshot(os.path.join(ARGS.out, "collection-page-no-script.png"))


class Headers(unittest.TestCase):
    """The header cells on the small collection: what they are, and that the
    whole cell sorts, by mouse and by keyboard."""

    def test_header_cells(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        with open(os.path.join(HERE, "cards.csv"), encoding="utf-8") as f:
            folder, page = make_page(ARGS.out, "headers", f.read())
        team = FIELDS.index("Team")
        with headless.Browser(width=1280, height=900) as d:
            d.get("file://" + page)
            file_order = [tuple(r) for r in d.execute_script(ROWS)]
            want = [file_order[r - 1] for r in oracle("sort", folder, "Team")]

            def right_edge(th):
                ActionChains(d).move_to_element_with_offset(
                    th, th.size["width"] // 2 - 2, th.size["height"] // 2 - 2).click().perform()

            def key(k):
                def press(th):
                    d.execute_script("arguments[0].focus()", th.find_element(By.TAG_NAME, "button"))
                    d.switch_to.active_element.send_keys(k)
                return press
            cases = [("a click at the right edge", right_edge), ("Enter", key(Keys.ENTER)),
                     ("Space", key(Keys.SPACE))]
            for name, act in cases:
                with self.subTest(case=name):
                    d.get("file://" + page)
                    th = d.find_elements(By.CSS_SELECTOR, "#cards thead th")[team]
                    act(th)
                    self.assertEqual([tuple(r) for r in d.execute_script(ROWS)], want)
                    self.assertEqual(th.get_attribute("aria-sort"), "ascending")
            heads = d.find_elements(By.CSS_SELECTOR, "#cards thead th")
            self.assertEqual({h.get_attribute("scope") for h in heads}, {"col"})
            # The arrow of the sorted column stays out of the names read out.
            names = [(n["role"]["value"], n["name"]["value"])
                     for n in ax_nodes(d, "#cards thead tr:first-child th")]
            self.assertEqual([r for r, _ in names], ["columnheader"] * 10)
            self.assertEqual([name for _, name in names], ["Issue Year", "Issue Company", "Type Set", "Card #",
                                     "Quantity", "Player's Name", "Team", "Position",
                                     "Key Phrase", "Comment"])


def ax_nodes(d, selector):
    """The accessibility tree's node of each element that selector finds."""
    root = d.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
    ids = d.execute_cdp_cmd("DOM.querySelectorAll", {"nodeId": root, "selector": selector})
    return [d.execute_cdp_cmd("Accessibility.getPartialAXTree", {
        "nodeId": i, "fetchRelatives": False})["nodes"][0] for i in ids["nodeIds"]]


HEIGHT = "return document.documentElement.scrollHeight"

# Runs an action ("sort", column) or ("filter", column, text); at the
# action's frame takes the document's shown rows and jumps to the end; at
# the next frame takes the rows in view. Answers those, whether the view
# is at the end, and with arguments[1] nothing more.
ACT_THEN_END = """
const done = arguments[arguments.length - 1];
const [what, column, text] = arguments[0];
const texts = tr => Array.from(tr.cells, td => td.textContent);
const shown = () => Array.from(document.querySelectorAll('#cards tbody tr'))
  .filter(tr => !tr.hidden).map(texts);
if (what === 'sort') document.querySelectorAll('#cards thead button')[column].click();
else {
  const box = document.querySelectorAll('#cards .filters input')[column];
  box.value = text;
  box.dispatchEvent(new Event('input'));
}
requestAnimationFrame(() => {
  const atFrame = shown();
  scrollTo(0, document.documentElement.scrollHeight);
  requestAnimationFrame(() => setTimeout(() => {
    const head = document.querySelector('#cards thead').getBoundingClientRect();
    const seen = [];
    for (let y = Math.max(head.bottom, 0) + 2; y < innerHeight; y += 4) {
      const hit = document.elementFromPoint(head.left + 4, y);
      const tr = hit && hit.closest('#cards tbody tr');
      if (tr && !seen.includes(tr)) seen.push(tr);
    }
    const end = scrollY + innerHeight >= document.documentElement.scrollHeight - 1;
    done([atFrame, seen.map(texts), end, null]);
  }, 0));
});
"""

ROWS = """return Array.from(document.querySelectorAll('#cards tbody tr'))
            .filter(tr => !tr.hidden).map(tr => Array.from(tr.cells, td => td.textContent));"""


class FewTeams(unittest.TestCase):
    """Fewer than ten teams or companies: the headings say how many, and a
    team named "(blank)" is told apart from a blank one."""

    def test_few_teams(self):
        teams = ["(blank)", "", "", "Cubs", "Cubs", "Cubs"]
        cards = [[1989, "Topps" if i < 5 else "", "", i, 1, "P", t, "", "", ""]
                 for i, t in enumerate(teams)]
        _, page = make_page(ARGS.out, "few", csv_of(cards))
        with headless.Browser(javascript=False) as d:
            d.get("file://" + page)
            charts = d.execute_script("""return Array.from(document.querySelectorAll(
                '#charts figure'), f => [f.querySelector('figcaption').textContent,
                Array.from(f.querySelectorAll('.bar'), b => b.querySelector('th, text:last-of-type')
                .textContent)]);""")
        self.assertEqual(charts[1:], [
            ["The 3 teams with the most cards", ["Cubs", "— blank —", "(blank)"]],
            ["The 2 companies with the most cards", ["Topps", "— blank —"]]])


class CardNumbers(unittest.TestCase):
    """Card # sorts as collectors read the numbers; the missing cards of a
    checklist come in the same order."""

    CASES = [
        ("digit runs by their value", ["101", "12", "2", "10", "1"], ["1", "2", "10", "12", "101"]),
        ("a letter after the number", ["12b", "12a", "13", "12"], ["12", "12a", "12b", "13"]),
        ("letters before the number", ["T10", "T2", "T1", "2"], ["2", "T1", "T2", "T10"]),
        ("runs after letters and in the middle", ["U7-10", "U7-9", "U10-1"],
         ["U7-9", "U7-10", "U10-1"]),
        ("leading zeros", ["010", "9", "01", "1"], ["01", "1", "9", "010"]),
        ("capitals before small letters, accents after",
         ["é1", "e1", "E1"], ["E1", "e1", "é1"]),
        ("the issue's example", ["T10", "12a", "101", "T2", "1", "12", "10", "T1", "2"],
         ["1", "2", "10", "12", "12a", "101", "T1", "T2", "T10"]),
    ]

    def test_card_number_order(self):
        column = FIELDS.index("CardNumber")
        with headless.Browser(width=1280, height=900) as d:
            for name, numbers, want in self.CASES:
                with self.subTest(case=name):
                    cards = [[1989, "Topps", "Standard Issue", x, 1, "P " + x, "", "", "", ""]
                             for x in numbers]
                    _, page = make_page(ARGS.out, "numbers", csv_of(cards))
                    d.get("file://" + page)
                    button = d.find_elements(By.CSS_SELECTOR, "#cards thead button")[column]
                    button.click()
                    self.assertEqual([r[column] for r in d.execute_script(ROWS)], want)
                    button.click()
                    self.assertEqual([r[column] for r in d.execute_script(ROWS)], want[::-1])
                    # Missing from a checklist: listed in the same order.
                    folder = os.path.join(ARGS.out, "numbers")
                    with open(folder + "-list.csv", "w", encoding="utf-8") as f:
                        f.write("IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName\n" +
                                "".join("1990,Fleer,Update,%s,P %s\n" % (x, x) for x in numbers))
                    html = run(ARGS.export, "--format", "html", "--checklist",
                               folder + "-list.csv", folder)
                    missing = re.findall(r"<tr><td>([^<]*)<td>P ", html)
                    self.assertEqual(missing, want)


class FullCollection(unittest.TestCase):
    """The most cards the program keeps: every shown row under the one before
    and within a reader's reach, the program's sorts, charts whose labels
    never meet, and a page at most twice its CSV."""

    @classmethod
    def setUpClass(cls):
        cls.folder, cls.page = make_page(ARGS.out, "full",
                                         csv_of(many_cards(9999, wide=True)))
        cls.rows_in_file = None

    def filter_to(self, d, field, typed):
        box = d.find_elements(By.CSS_SELECTOR, "#cards .filters input")[FIELDS.index(field)]
        box.clear()
        for c in typed:
            box.send_keys(c)

    def test_size_against_the_csv(self):
        for name, sparse in (("sparse", True), ("full", False)):
            with self.subTest(collection=name):
                folder, page = (make_page(ARGS.out, "sparse", csv_of(many_cards(9999, True)))
                                if sparse else (self.folder, self.page))
                csv = len(run(ARGS.export, folder).encode())
                self.assertLessEqual(os.path.getsize(page), 2 * csv)

    def test_full_page(self):
        # As beside a screen reader: the accessibility tree is read here.
        with headless.Browser(width=1280, height=900, reader=True) as d:
            d.get("file://" + self.page)
            file_order = [tuple(r) for r in d.execute_script(ROWS)]
            with self.subTest(check="the program's sorts"):
                for field in ("Team", "IssueYear"):
                    want = [file_order[r - 1] for r in oracle("sort", self.folder, field)]
                    d.find_elements(By.CSS_SELECTOR, "#cards thead button")[
                        FIELDS.index(field)].click()
                    self.assertEqual([tuple(r) for r in d.execute_script(ROWS)], want, field)
                    if d.engine == "chromium":
                        self.check_tree_rows(d, want)
            d.get("file://" + self.page)
            for check in (self.check_rows_follow, self.check_reader_reaches_rows,
                          self.check_chart_labels):
                with self.subTest(check=check.__name__):
                    check(d)

    def test_print(self):
        """Every card on paper, each word within the sheet, and every bar of
        the year chart."""
        if ARGS.lean:
            self.skipTest("the heavy cases run in one build only")
        with headless.Browser(width=1280, height=900) as d:
            d.get("file://" + self.page)
            path = os.path.join(ARGS.out, "full.pdf")
            pdf_text(d, path)
            grouped = d.execute_script("return document.querySelectorAll('#cards tbody').length")
        self.assertEqual(grouped, 1, "the rows back in one body after the print")
        bbox = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True,
                              check=True, text=True).stdout
        sheets = bbox.split("<page ")[1:]
        past, whole, first = [], 0, set()
        for i, sheet in enumerate(sheets):
            width = float(re.search(r'width="([\d.]+)"', sheet).group(1))
            words = [(float(x0), float(y0), float(x1), w) for x0, y0, x1, w in re.findall(
                r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="[\d.-]+">'
                r'([^<]*)</word>', sheet)]
            past += [(i + 1, w) for x0, _, x1, w in words if x0 < 0 or x1 > width]
            if i == 0:
                first = {w for _, _, _, w in words}
            # The last column's text, line by line: a word too long for it
            # is broken, not cut off at the sheet's edge.
            column = [x0 for x0, _, _, w in words if w == "Comment"]
            if column:
                text = "".join(w for _, _, _, w in sorted(
                    (y0, x0, x1, w) for x0, y0, x1, w in words if x0 >= column[0] - 1))
                whole += text.count(LONG_WORD)
        self.assertEqual(past, [])
        self.assertEqual(whole, sum(1 for c in many_cards(9999, wide=True)
                                    if c[9].endswith(LONG_WORD)))
        # The first sheet's table starts with the first years; the chart
        # gives every one.
        years = [k for k, _ in summary_table(run(ARGS.summary, self.folder), "Issue year")]
        self.assertEqual([y for y in years if y not in first], [])

    def test_right_at_the_next_frame(self):
        """After a sort or a filter, the document's rows are the program's at
        the action's frame, and End at that frame shows the last of them;
        the page's height and place stay put while nothing is done."""
        with headless.Browser(width=1280, height=900) as d:
            d.get("file://" + self.page)
            height = d.execute_script(HEIGHT)
            file_order = [tuple(r) for r in d.execute_script(ROWS)]
            team = oracle("sort", self.folder, "Team")
            cubs = set(oracle("search", self.folder, "Team", "cubs"))
            time.sleep(1)
            self.assertEqual(d.execute_script(HEIGHT), height, "grew while nothing was done")
            cases = [("sort by Team", ("sort", FIELDS.index("Team"), ""), team),
                     ("and again, descending", ("sort", FIELDS.index("Team"), ""), team[::-1]),
                     ("filter by Team", ("filter", FIELDS.index("Team"), "cubs"),
                      [r for r in team[::-1] if r in cubs]),
                     ("sort while filtered", ("sort", FIELDS.index("Team"), ""),
                      [r for r in team if r in cubs]),
                     ("filter emptied", ("filter", FIELDS.index("Team"), ""), team)]
            for name, action, records in cases:
                with self.subTest(case=name):
                    d.execute_script("scrollTo(0, 0)")
                    want = [file_order[r - 1] for r in records]
                    at_frame, in_view, at_end, ax = d.execute_async_script(
                        ACT_THEN_END, list(action), d.engine == "chromium")
                    self.assertEqual([tuple(r) for r in at_frame], want, "the action's frame")
                    self.assertTrue(at_end)
                    self.assertGreater(len(in_view), 10)
                    self.assertEqual([tuple(r) for r in in_view], want[-len(in_view):],
                                     "the rows in view after End")
            # A place once scrolled to stays put.
            place = d.execute_script("return [scrollY, %s]" % HEIGHT[7:])
            time.sleep(1)
            self.assertEqual(d.execute_script("return [scrollY, %s]" % HEIGHT[7:]), place)

    def check_tree_rows(self, d, want):
        """Every shown row in Chromium's accessibility tree with its cells, in
        the program's order."""
        nodes = d.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}
        rows = [n for n in nodes if n.get("role", {}).get("value") == "row" and
                not n.get("ignored")]
        charts = len(d.find_elements(By.CSS_SELECTOR, "#charts tr"))
        self.assertEqual(len(rows) - charts, len(want) + 2)
        texts = []
        for row in rows:
            cells = [by_id[c] for c in row.get("childIds", []) if
                     by_id[c].get("role", {}).get("value") == "cell"]
            if len(cells) == len(FIELDS):
                texts.append(tuple(c.get("name", {}).get("value", "") for c in cells))
        texts = [t for t in texts if not t[0].startswith("Filter by")]
        # Every shown row with its cells, in the program's order.
        self.assertEqual(len(texts), len(want), "rows without their cells in the tree")
        self.assertTrue(texts == [tuple(r) for r in want], "rows out of order in the tree")

    def check_rows_follow(self, d):
        cases = [("ordóñez, zoë", len(oracle("search", self.folder, "PlayerName", "ordóñez, zoë"))),
                 ("no such player", 0)]
        for typed, count in cases:
            self.filter_to(d, "PlayerName", typed)
            self.assertEqual(d.find_element(By.ID, "count").text,
                             "%d of 9999 cards shown" % count)
            place = d.execute_script("""
                const rows = Array.from(document.querySelectorAll('#cards tbody tr'))
                  .filter(tr => !tr.hidden).map(tr => tr.getBoundingClientRect());
                const head = document.querySelector('#cards thead').getBoundingClientRect();
                const table = document.querySelector('#cards').getBoundingClientRect();
                return [head.bottom, rows.map(r => [r.top, r.bottom]), table.bottom,
                        document.documentElement.scrollHeight, scrollY];""")
            head, rows, bottom, height, scrolled = place
            self.assertEqual(len(rows), count, typed)
            above = head
            for top, end in rows:
                self.assertAlmostEqual(top, above, delta=1.5, msg=typed)
                above = end
            self.assertAlmostEqual(bottom, above, delta=1.5, msg=typed)
            # Below the table: only the page's margin.
            self.assertLess(height - (bottom + scrolled), 100, typed)
        self.filter_to(d, "PlayerName", "ordóñez, zoë")
        d.save_screenshot(os.path.join(ARGS.out, "filtered-page.png"))
        self.filter_to(d, "PlayerName", "")

    def check_reader_reaches_rows(self, d):
        self.filter_to(d, "Team", "cubs")
        shown = int(d.find_element(By.ID, "count").text.split()[0])
        self.assertGreater(shown, 1000)
        tree = d.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

        def count(role):
            return sum(1 for n in tree if n.get("role", {}).get("value") == role
                       and not n.get("ignored"))
        charts = len(d.find_elements(By.CSS_SELECTOR, "#charts tr"))
        # Every shown row, and the header's two rows.
        self.assertEqual(count("row") - charts, shown + 2)
        # Each with its cells, their texts read out (the filter boxes' row too).
        cells = count("cell") - len(d.find_elements(By.CSS_SELECTOR, "#charts td"))
        self.assertEqual(cells, (shown + 1) * 10)
        named = sum(1 for n in tree if n.get("role", {}).get("value") == "StaticText"
                    and not n.get("ignored") and "Cubs" in n.get("name", {}).get("value", ""))
        in_charts = d.execute_script("""return Array.from(document.querySelectorAll(
            '#charts th')).filter(th => th.textContent.includes('Cubs')).length""")
        self.assertEqual(named - in_charts, shown)
        self.filter_to(d, "Team", "")

    def check_chart_labels(self, d):
        crossings = d.execute_script("""
            const out = [];
            for (const fig of document.querySelectorAll('#charts figure')) {
              const box = (fig.querySelector('.scroll svg') || fig).getBoundingClientRect();
              const labels = Array.from(fig.querySelectorAll('.bar text, .bar th, .bar td'))
                .filter(e => e.textContent).map(e => [e.textContent, e.getBoundingClientRect()]);
              for (const [t, r] of labels) {
                if (r.left < box.left - .5 || r.right > box.right + .5 ||
                    r.top < box.top - .5 || r.bottom > box.bottom + .5) out.push('clipped ' + t);
              }
              for (let i = 0; i < labels.length; i++)
                for (let j = i + 1; j < labels.length; j++) {
                  const [s, a] = labels[i], [t, b] = labels[j];
                  if (a.left < b.right - .5 && b.left < a.right - .5 &&
                      a.top < b.bottom - .5 && b.top < a.bottom - .5) out.push(s + ' meets ' + t);
                }
            }
            return out;""")
        self.assertEqual(crossings, [])


class Printed(unittest.TestCase):
    """Sixty cards printed by chromium: column names on every sheet of the
    table, words whole, the heading with its table."""

    def test_print(self):
        import base64
        folder, page = make_page(ARGS.out, "printed", csv_of(many_cards(60)))
        with headless.Browser(width=1280, height=900) as d:
            d.get("file://" + page)
            d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            words = set(d.execute_script("""return document.body.innerText + Array.from(
                document.querySelectorAll('#cards thead th'), th => ' ' + th.dataset.name).join('')""").split())
            d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            pdf = base64.b64decode(d.execute_cdp_cmd("Page.printToPDF", {})["data"])
        path = os.path.join(ARGS.out, "printed.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        sheets = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True,
                                check=True, text=True).stdout.split("\f")
        sheets = [t for t in sheets if t.strip()]
        first = next(i for i, t in enumerate(sheets) if re.search(r"^\s*Cards\s*$", t, re.M))
        self.assertGreater(len(sheets) - first, 1)
        for i in range(first, len(sheets)):
            with self.subTest(sheet=i + 1):
                # The names may wrap within their cells.
                self.assertLessEqual({"Issue", "Year", "Company", "Type", "Set", "Card", "#",
                                      "Quantity", "Player's", "Name", "Team", "Position", "Key",
                                      "Phrase", "Comment"}, set(sheets[i].split()))
                # Every word printed is a word of the page: none cut in two.
                self.assertEqual(set(sheets[i].split()) - words, set())
        # The heading stays with the first rows of its table.
        self.assertIn(many_cards(60)[0][5].split()[0], sheets[first].split())
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", str(first + 2), "-l",
                        str(first + 2), "-singlefile", path,
                        os.path.join(ARGS.out, "printed-sheet")], check=True)


def pdf_text(d, path, layout=True):
    """The page printed by Chromium to `path`, and its text a sheet at a time."""
    import base64
    with open(path, "wb") as f:
        f.write(base64.b64decode(d.execute_cdp_cmd("Page.printToPDF", {})["data"]))
    text = subprocess.run(["pdftotext"] + (["-layout"] if layout else []) + [path, "-"],
                          capture_output=True, check=True, text=True).stdout
    return text.split("\f")[:-1]


class WantList(unittest.TestCase):
    """A checklist's want list printed from the page: each set's missing
    cards in collectors' order, runs as ranges, a single card with its
    player; alone, on one sheet."""

    def test_want_list(self):
        held = [[1990, "Fleer", "Update", x, 1, "Player " + x, "", "", "", ""]
                for x in ("5", "6", "12")] + [[1991, "Topps", "", "1", 1, "Done", "", "", "", ""]]
        folder, _ = make_page(ARGS.out, "wants", csv_of(held))
        numbers = ["T3", "1", "2", "3", "4", "5", "6", "7", "12", "12a", "101", "102", "103",
                   "104", "T1", "T2", "01", "0", "U7-9", "U7-10"]
        with open(folder + "-list.csv", "w", encoding="utf-8") as f:
            f.write("IssueYear,IssueCompany,TypeSet,CardNumber,PlayerName\n" +
                    "".join("1990,Fleer,Update,%s,Player %s\n" % (x, x) for x in numbers) +
                    "1991,Topps,,1,Done\n")
        page = folder + "-list.html"
        with open(page, "w", encoding="utf-8") as f:
            f.write(run(ARGS.export, "--format", "html", "--checklist", folder + "-list.csv",
                        folder))
        want = ["0 Player 0", "01 Player 01", "1-4", "7 Player 7",
                "12a Player 12a", "101-104", "T1-T3", "U7-9 Player U7-9", "U7-10 Player U7-10"]
        with headless.Browser(width=1280, height=900) as d:
            d.get("file://" + page)
            # Each set's bar is named by the set.
            self.assertEqual([(n["role"]["value"], n["name"]["value"])
                              for n in ax_nodes(d, "#progress progress")],
                             [("progressbar", "1990, Fleer, Update"), ("progressbar", "1991, Topps")])
            with self.subTest(printed="the page"):
                sheets = pdf_text(d, os.path.join(ARGS.out, "wants-page.pdf"), layout=False)
                lines = [l.strip() for l in "".join(sheets).splitlines() if l.strip()]
                at = lines.index("1990, Fleer, Update")
                self.assertEqual(lines[at + 2:at + 2 + len(want)], want)
                self.assertIn("Cards", lines)
            with self.subTest(printed="the want list alone"):
                # The button's print, with the browser's dialog left out.
                d.execute_script("window.print = () => {};"
                                 "document.querySelector('button.print-wants').click()")
                path = os.path.join(ARGS.out, "want-list.pdf")
                sheets = pdf_text(d, path, layout=False)
                self.assertEqual(len(sheets), 1)
                lines = [l.strip() for l in sheets[0].splitlines() if l.strip()]
                self.assertEqual(lines, ["Sets to complete", "1990, Fleer, Update",
                                         "20 cards listed, 3 owned, 15% complete"] + want)
                subprocess.run(["pdftoppm", "-png", "-r", "70", "-singlefile", path,
                                os.path.join(ARGS.out, "want-list")], check=True)


class Widths(unittest.TestCase):
    """The page at every width: the document never scrolls sideways and no
    label is covered; where the table does not fit it scrolls in its own
    box, its header and first column staying in view."""

    # Width, and whether the table fits beside the page's margins.
    CASES = [(320, False), (400, False), (640, False),  # 640: 1280 at 200%
             (1000, False), (1024, False), (1280, True), (1920, True)]

    def test_widths(self):
        _, page = make_page(ARGS.out, "widths", csv_of(many_cards(60)))
        with headless.Browser(width=1280, height=900) as d:
            for width, fits in self.CASES:
                with self.subTest(width=width):
                    set_viewport(d, width, 800)
                    d.get("file://" + page)
                    # The last column sorted, so that its arrow is drawn.
                    d.find_elements(By.CSS_SELECTOR, "#cards thead button")[-1].click()
                    got = d.execute_script("""
                        const doc = document.documentElement, wrap = document.querySelector('.wrap');
                        const figures = Array.from(document.querySelectorAll('#charts figure'),
                          f => f.getBoundingClientRect().right);
                        // A label's text within its cell, clear of the room
                        // kept for the sort arrow.
                        const covered = [];
                        for (const th of document.querySelectorAll('#cards thead th')) {
                          const b = th.querySelector('button'), box = th.getBoundingClientRect();
                          const arrow = parseFloat(getComputedStyle(b).paddingRight);
                          const range = document.createRange();
                          range.selectNodeContents(b);
                          for (const r of range.getClientRects())
                            if (r.left < box.left - .5 || r.right > box.right - arrow + .5 ||
                                r.bottom > box.bottom + .5) covered.push(b.textContent);
                        }
                        const fits = [doc.scrollWidth <= innerWidth, Math.max(...figures) <= innerWidth,
                                      covered, wrap.scrollWidth <= wrap.clientWidth];
                        wrap.scrollIntoView();
                        wrap.scrollTo(300, 400);
                        const box = wrap.getBoundingClientRect();
                        const head = document.querySelector('#cards thead').getBoundingClientRect();
                        const cell = document.querySelector('#cards tbody tr:nth-child(20) td')
                          .getBoundingClientRect();
                        return fits.concat([wrap.scrollLeft > 0, Math.abs(head.top - box.top) < 2,
                                            Math.abs(cell.left - box.left) < 2]);""")
                    self.assertEqual(got[:3], [True, True, []])
                    if fits:
                        self.assertTrue(got[3], "every column fits")
                    else:
                        self.assertEqual(got[4:], [True, True, True],
                                         "scrolled in its box, header and first column in view")
                    d.save_screenshot(os.path.join(ARGS.out, "page-%d.png" % width))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("export", "import", "summary", "oracle", "out"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--engine", choices=headless.ENGINES, default="chromium")
    # The 9999-card print, one build's work.
    parser.add_argument("--lean", action="store_true")
    ARGS, rest = parser.parse_known_args()
    headless.DEFAULT_ENGINE = ARGS.engine
    if not headless.available(ARGS.engine):
        print("page_test: no %s on this machine (scripts/deps.sh test installs it)" % ARGS.engine)
        sys.exit(77)
    if ARGS.engine != "chromium" and not any(not a.startswith("-") for a in rest):
        rest += LEAN[ARGS.engine]
    ARGS.importer = getattr(ARGS, "import")
    ARGS.out = os.path.abspath(os.path.join(ARGS.out, ARGS.engine)
                               if ARGS.engine != "chromium" else ARGS.out)
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
