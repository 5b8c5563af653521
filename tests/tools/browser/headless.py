"""Debian's chromium, headless, driven by chromium-driver through selenium."""

import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


class Browser:
    """A fresh profile each time; the profile goes when the browser does."""

    def __init__(self, javascript=True, width=1280, height=1000):
        self.profile = tempfile.mkdtemp(prefix="stackard-chromium-")
        options = Options()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (width, height)):
            options.add_argument(flag)
        # The sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if not javascript:
            options.add_experimental_option(
                "prefs", {"profile.managed_default_content_settings.javascript": 2})
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise

    def __enter__(self):
        return self.driver

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


# Runs an action in the page and answers, in milliseconds, how long it took
# until the frame after it was drawn.
TIME_TO_NEXT_FRAME = """
const done = arguments[arguments.length - 1];
const act = new Function(arguments[0]);
const t0 = performance.now();
act();
requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
"""

# Milliseconds from the start of the navigation until the page was loaded
# and first drawn, whichever came later.
OPEN_TIME = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => setTimeout(() => {
  const nav = performance.getEntriesByType("navigation")[0];
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  done(Math.max(nav.loadEventEnd, paint ? paint.startTime : 0));
}, 0));
"""
