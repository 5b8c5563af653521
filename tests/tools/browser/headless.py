"""The browsers the page is tested in, each with a fresh profile: Debian's
chromium, headless, through chromium-driver; WebKitGTK (the engine of
Safari) through webkit2gtk-driver on a virtual display of its own (Xvfb);
Firefox ESR, headless, through its own remote protocol (Marionette), for
which Debian ships no driver: `Marionette` below speaks it over a socket
and answers the calls of selenium's driver that the tests make."""

import atexit
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import warnings

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
XVFB = "/usr/bin/Xvfb"
FIREFOX = "/usr/bin/firefox-esr"
ENGINES = ("chromium", "webkit", "firefox")


def available(engine):
    """Whether this machine has the engine and what drives it."""
    needs = {"chromium": [CHROMIUM, DRIVER], "webkit": [WEBKIT_DRIVER, XVFB],
             "firefox": [FIREFOX]}[engine]
    return all(os.access(p, os.X_OK) for p in needs)


class Browser:
    """A fresh profile each time; the profile goes when the browser does.
    `engine` is one of ENGINES; the driver's `engine` says which it is.
    `reader`: Chromium as it runs beside a screen reader, its accessibility
    tree whole from the start (slower: only for the tests that read it)."""

    def __init__(self, javascript=True, width=1280, height=1000, engine=None, reader=False):
        engine = engine or DEFAULT_ENGINE
        self.profile = tempfile.mkdtemp(prefix="stackard-%s-" % engine)
        try:
            if engine == "chromium":
                self.driver = self._chromium(javascript, width, height, reader)
            elif engine == "webkit":
                if not javascript:
                    raise ValueError("WebKitWebDriver cannot turn the page's script off")
                self.driver = self._webkit(width, height)
            else:
                self.driver = Marionette(self.profile, javascript, width, height)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.driver.engine = engine

    def _chromium(self, javascript, width, height, reader):
        options = Options()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (width, height)):
            options.add_argument(flag)
        # Accessibility on from the start, as it is while a screen reader
        # runs: the tree then holds every row and cell, not only those drawn
        # since the tree was first asked for.
        if reader:
            options.add_argument("--force-renderer-accessibility")
        # The sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if not javascript:
            options.add_experimental_option(
                "prefs", {"profile.managed_default_content_settings.javascript": 2})
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        return webdriver.Chrome(service=Service(DRIVER), options=options)

    def _webkit(self, width, height):
        from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
        display.start()
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # The driver and its browser find the display in the environment.
        os.environ.update(display.environment)
        # selenium's WebKitGTK driver warns of its own old arguments.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module="selenium")
        driver = webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options)
        driver.set_window_rect(0, 0, width, height)
        return driver

    def __enter__(self):
        return self.driver

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


DEFAULT_ENGINE = "chromium"
MINIBROWSER = next((p for p in ("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                                "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
                    if os.path.exists(p)), "MiniBrowser")


class VirtualDisplay:
    """One Xvfb for the whole run, at a display number it chose itself (so
    that runs side by side never meet), open only to holders of its cookie."""

    def __init__(self):
        self.process = None
        self.environment = {}

    def start(self):
        if self.process:
            return
        self.folder = tempfile.mkdtemp(prefix="stackard-xvfb-")
        cookie = os.urandom(16)
        auth = os.path.join(self.folder, "Xauthority")
        # One entry for any host and any display number (the X authority
        # file's format: family, address, number, name, data).
        name = b"MIT-MAGIC-COOKIE-1"
        entry = b"\xff\xff" + b"\0\0" + b"\0\0" + len(name).to_bytes(2, "big") + name + \
            len(cookie).to_bytes(2, "big") + cookie
        with open(auth, "wb") as f:
            f.write(entry)
        read, write = os.pipe()
        self.process = subprocess.Popen(
            [XVFB, "-displayfd", str(write), "-auth", auth, "-nolisten", "tcp",
             "-screen", "0", "1920x1200x24"], pass_fds=(write,),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.environment = {"DISPLAY": ":" + number, "XAUTHORITY": auth}
        atexit.register(self.stop)

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait(10)
            self.process = None
            shutil.rmtree(self.folder, ignore_errors=True)


display = VirtualDisplay()


class Marionette:
    """Firefox, headless, driven over Marionette: the calls of selenium's
    WebDriver and WebElement that the tests use, by the same names."""

    def __init__(self, profile, javascript, width, height):
        prefs = {"marionette.port": 0, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False,
                 "toolkit.telemetry.reportingpolicy.firstRun": False,
                 "browser.startup.homepage_override.mstone": "ignore",
                 "app.update.disabledForTesting": True, "network.proxy.type": 0,
                 "browser.aboutwelcome.enabled": False, "javascript.enabled": javascript}
        with open(os.path.join(profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--marionette", "--no-remote", "--profile", profile,
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1"))
        port_file = os.path.join(profile, "MarionetteActivePort")
        for _ in range(600):
            if os.path.exists(port_file):
                with open(port_file) as f:
                    port = f.read().strip()
                if port:
                    break
            if self.process.poll() is not None:
                raise RuntimeError("firefox ended before it could be driven")
            time.sleep(0.05)
        else:
            self.process.kill()
            raise RuntimeError("firefox opened no Marionette port")
        self.socket = socket.create_connection(("127.0.0.1", int(port)), timeout=600)
        self.pending = b""
        self.id = 0
        self._receive()  # the greeting
        self._call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {
            "pageLoadStrategy": "normal", "timeouts": {"script": 300000}}}})
        self.set_window_size(width, height)
        self.switch_to = _SwitchTo(self)

    def _receive(self):
        while b":" not in self.pending:
            self.pending += self._read()
        length, _, rest = self.pending.partition(b":")
        length = int(length)
        while len(rest) < length:
            rest += self._read()
        self.pending = rest[length:]
        return json.loads(rest[:length])

    def _read(self):
        data = self.socket.recv(1 << 16)
        if not data:
            raise WebDriverException("firefox closed its Marionette connection")
        return data

    def _call(self, command, params=None):
        self.id += 1
        data = json.dumps([0, self.id, command, params or {}]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            _, number, error, answer = self._receive()
            if number == self.id:
                break
        if error:
            if error.get("error") == "no such alert":
                raise NoAlertPresentException(error.get("message"))
            raise WebDriverException("%s: %s" % (error.get("error"), error.get("message")))
        return answer.get("value") if isinstance(answer, dict) and "value" in answer else answer

    # Values to and from the page: elements stand as references.
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def _out(self, v):
        if isinstance(v, _Element):
            return {self.ELEMENT: v.id}
        if isinstance(v, (list, tuple)):
            return [self._out(x) for x in v]
        return v

    def _in(self, v):
        if isinstance(v, dict) and self.ELEMENT in v:
            return _Element(self, v[self.ELEMENT])
        if isinstance(v, list):
            return [self._in(x) for x in v]
        if isinstance(v, dict):
            return {k: self._in(x) for k, x in v.items()}
        return v

    def get(self, url):
        self._call("WebDriver:Navigate", {"url": url})

    def refresh(self):
        self._call("WebDriver:Refresh")

    @property
    def current_url(self):
        return self._call("WebDriver:GetCurrentURL")

    def execute_script(self, script, *args):
        return self._in(self._call("WebDriver:ExecuteScript",
                                   {"script": script, "args": self._out(list(args))}))

    def execute_async_script(self, script, *args):
        return self._in(self._call("WebDriver:ExecuteAsyncScript",
                                   {"script": script, "args": self._out(list(args))}))

    def find_elements(self, by, value, within=None):
        params = {"using": by, "value": value}
        if within:
            params["element"] = within
        return [_Element(self, e[self.ELEMENT])
                for e in self._call("WebDriver:FindElements", params)]

    def find_element(self, by, value, within=None):
        params = {"using": by, "value": value}
        if within:
            params["element"] = within
        return _Element(self, self._call("WebDriver:FindElement", params)[self.ELEMENT])

    def set_window_size(self, width, height):
        self._call("WebDriver:SetWindowRect", {"width": width, "height": height})

    def print_page(self, **params):
        """The page printed to PDF, as selenium's print_page: base64."""
        return self._call("WebDriver:Print", params)

    def save_screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self._call("WebDriver:TakeScreenshot", {"full": False})))
        return True

    def quit(self):
        try:
            self._call("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (WebDriverException, OSError):
            pass
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.socket.close()


class _SwitchTo:
    def __init__(self, driver):
        self.driver = driver

    @property
    def alert(self):
        driver = self.driver

        class Alert:
            text = driver._call("WebDriver:GetAlertText")
        return Alert()

    @property
    def active_element(self):
        return self.driver._in(self.driver._call("WebDriver:GetActiveElement"))


class _Element:
    def __init__(self, driver, ident):
        self.driver, self.id = driver, ident

    def _call(self, command, **params):
        return self.driver._call(command, dict(params, id=self.id))

    def find_elements(self, by, value):
        return self.driver.find_elements(by, value, within=self.id)

    def find_element(self, by, value):
        return self.driver.find_element(by, value, within=self.id)

    def click(self):
        self._call("WebDriver:ElementClick")

    def clear(self):
        self._call("WebDriver:ElementClear")

    def send_keys(self, text):
        # selenium's keys are the protocol's; a backspace typed as "\b".
        self._call("WebDriver:ElementSendKeys", text=text.replace("\b", "\ue003"))

    def get_attribute(self, name):
        return self.driver.execute_script("return arguments[0].getAttribute(arguments[1])",
                                          self, name)

    def is_displayed(self):
        return self._call("WebDriver:IsElementDisplayed")

    @property
    def text(self):
        return self._call("WebDriver:GetElementText")

    @property
    def size(self):
        rect = self._call("WebDriver:GetElementRect")
        return {"width": rect["width"], "height": rect["height"]}
