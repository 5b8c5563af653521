"""The collection's web page in a real browser, against the program's own
answers: one table of checks on a small collection, then the page with
JavaScript off. A screenshot of the page is left in the output directory.

  page_test.py --export E --import I --summary S --oracle O --out DIR
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    import headless
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
except ImportError as e:  # pragma: no cover
    sys.exit("page_test: %s (scripts/deps.sh installs python3-selenium)" % e)

ARGS = None
HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS = ["IssueYear", "IssueCompany", "TypeSet", "CardNumber", "Quantity", "PlayerName",
          "Team", "Position", "KeyPhrases", "Comments"]
HOSTILE = "<img src=x onerror=alert(1)>"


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
                box.send_keys("a\b")  # an input event for the emptied box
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

    def check_hostile_card(self, d):
        cell = [r for r in self.rows(d) if r[5] == HOSTILE]
        self.assertEqual(len(cell), 1)
        self.assertEqual(cell[0][6], "</td><script>alert(2)</script>")
        self.assertEqual(cell[0][9], "&amp; 'quoted' & <i>x</i>")
        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, "img, i, b, #cards script")), 0)
        self.assertEqual(len(d.find_elements(By.TAG_NAME, "script")), 1)
        with self.assertRaises(NoAlertPresentException):
            d.switch_to.alert.text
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
        for chart, heading in ((1, "Team"), (2, "Issue company")):
            table = summary_table(text, heading)
            top = sorted(table, key=lambda kv: -kv[1])[:10]
            got = self.bars(d, chart)
            self.assertEqual([(k, n) for k, n, _, _ in got], top, heading)
            longest = max(w for _, _, _, w in got)
            for key, n, _, width in got:
                self.assertAlmostEqual(width, longest * n / top[0][1], delta=0.2, msg=key)

    def check_print(self, d):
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
        checks = [self.check_row_count, self.check_sorts, self.check_filters,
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


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("export", "import", "summary", "oracle", "out"):
        parser.add_argument("--" + name, required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.importer = getattr(ARGS, "import")
    os.makedirs(ARGS.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
