#!/usr/bin/python3
"""The browser build in headless Chromium as a phone (390 x 844 CSS pixels at ratio 3, touch),
against a server serving build/web (tests/web/run-web-tests starts it and passes its address).

  tests/web/browser_test.py URL [--server-log FILE] [unittest options]

Each test opens its own browser profile (a fresh save) unless it says otherwise. The game is
read through window.nekoyashiki.command, the driver's lines; touches are the browser's own
(DevTools' Input.dispatchTouchEvent on the canvas).
"""
import http.server
import json
import os
import shutil
import socket
import socketserver
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

BASE = None
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER_LOG = None
# The server answers the game's requests (date, banner, ...); a static server does not.
WITH_GAME_SERVER = True


def phone_options(profile):
    width, height = (int(v) for v in os.environ.get("NEKO_WEB_SIZE", "390x844").split("x"))
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    o.add_argument("--headless=new")
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    o.add_argument(f"--user-data-dir={profile}")
    o.add_argument("--disable-gpu")
    o.add_argument("--autoplay-policy=user-gesture-required")
    o.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": width, "height": height,
                          "pixelRatio": float(os.environ.get("NEKO_WEB_RATIO", "3")),
                          "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                     "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36",
    })
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return o


class Browser:
    def __init__(self, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="neko-web-")
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                       options=phone_options(self.profile))
        self.driver.set_script_timeout(30)
        self.logs = []

    def close(self):
        self.driver.quit()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url=None):
        self.driver.get(url or BASE)

    def wait(self, what, seconds=20, step=0.05):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            v = self.driver.execute_script(f"return {what};")
            if v:
                return v
            time.sleep(step)
        raise AssertionError(f"not within {seconds} s: {what}")

    def wait_stored(self, seconds=20):
        """Waits until what the game has committed so far is in the browser's storage: two
        animation frames (the frame after a commit asks for the write), then no write running
        and none waiting behind it."""
        self.driver.set_script_timeout(seconds)
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => requestAnimationFrame(() => done(true)));""")
        self.wait("!Module.nekoPersisting && !Module.nekoPersistAgain", seconds)

    def command(self, line):
        text = self.driver.execute_script(
            "return window.nekoyashiki.command(arguments[0]);", json.dumps(line))
        return json.loads(text)

    def state(self):
        a = self.command({"cmd": "state"})
        assert a.get("ok"), a
        return a

    def until_state(self, test, seconds=20):
        end = time.monotonic() + seconds
        last = None
        while time.monotonic() < end:
            last = self.state()
            if test(last):
                return last
            time.sleep(0.05)
        raise AssertionError(f"state not reached within {seconds} s; last: "
                             + json.dumps(last)[:400])

    def console(self):
        self.logs += self.driver.get_log("browser")
        return self.logs

    def errors(self):
        found = [e for e in self.console() if e.get("level") == "SEVERE"]
        if not WITH_GAME_SERVER:
            # A static server has none of the game's answers: its 404s are expected.
            found = [e for e in found if "Failed to load resource" not in e.get("message", "")]
        return found

    def touch(self, x, y, hold=0.05):
        """A tap of one finger at the scene point (x, y), through the browser's touch events."""
        px, py = self.driver.execute_script(
            "return window.nekoyashiki.pagePoint(arguments[0], arguments[1]);", x, y)
        point = [{"x": px, "y": py, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": point})
        time.sleep(hold)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchEnd", "touchPoints": []})


def nodes(browser):
    a = browser.command({"cmd": "nodes"})
    assert a.get("ok"), a
    return a["nodes"]


def centre(node):
    b = node.get("box") or node.get("bounds")
    if b:
        return b[0] + b[2] / 2, b[1] + b[3] / 2
    return node["x"], node["y"]


class PhoneTest(unittest.TestCase):
    """A test with a browser of its own, and the ways into the game a player takes."""

    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()

    def start_game(self):
        b = self.browser
        b.open()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready")
        return b.until_state(lambda s: s.get("scene") == "game", 30)

    def start_after_the_tour(self, **saved):
        """A player who has finished the tour (and holds `saved`): the save is written, kept
        in the browser and read again by a reload."""
        b = self.browser
        self.start_game()
        for key, value in {"TUTORIAL": 1, **saved}.items():
            self.assertTrue(b.command({"cmd": "store_set", "key": key, "value": value})["ok"])
        b.wait_stored()
        b.driver.refresh()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready")
        return b.until_state(
            lambda s: s.get("scene") == "game" and not s["state"]["tutorialFlg"], 30)

    def close_new_cat_window(self):
        """A newly met cat's window may stand first: closed as a player would."""
        b = self.browser
        for n in nodes(b):
            if n.get("handler") == "tapNewNekoClose" and n.get("shown"):
                b.touch(*centre(n))
                time.sleep(0.5)


class BrowserTest(PhoneTest):
    def test_loads_logo_then_board_without_console_errors(self):
        b = self.browser
        start = time.monotonic()
        b.open()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready")
        scenes = set()
        end = time.monotonic() + 30
        while time.monotonic() < end and "game" not in scenes:
            scenes.add(b.state().get("scene"))
            time.sleep(0.02)
        self.assertIn("logo", scenes)
        self.assertIn("game", scenes)
        print(f"\n  navigation to the board: {time.monotonic() - start:.2f} s", file=sys.stderr)
        size = b.driver.execute_script(
            "var c = document.getElementById('canvas'); return [c.width, c.height];")
        self.assertEqual(size, [1170, 2532], "the canvas is drawn at the device's pixel ratio")
        scroll = b.driver.execute_script(
            "window.scrollTo(0, 500); return [window.scrollY, document.body.scrollHeight];")
        self.assertEqual(scroll[0], 0, "the page does not scroll")
        self.assertEqual(b.errors(), [])

    def test_screenshot_is_a_png_data_url_and_step_is_refused(self):
        b = self.browser
        self.start_game()
        shot = b.command({"cmd": "screenshot"})
        self.assertTrue(shot["ok"], shot)
        self.assertTrue(shot["path"].startswith("data:image/png;base64,iVBORw0KGgo"))
        step = b.command({"cmd": "step", "frames": 1})
        self.assertFalse(step["ok"])
        bad = b.command({"cmd": "no such command"})
        self.assertFalse(bad["ok"])

    def test_progress_survives_reload(self):
        b = self.browser
        self.start_game()
        a = b.command({"cmd": "store_set", "key": "MONEY", "value": 4321})
        self.assertTrue(a["ok"], a)
        # The frame after the change commits, and the page then keeps the save.
        b.wait_stored()
        before = b.command({"cmd": "store"})
        b.driver.refresh()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready")
        after = b.command({"cmd": "store"})
        self.assertEqual(after["store"].get("MONEY"), 4321, after)
        self.assertEqual(before["store"].get("MONEY"), 4321)

    def test_hidden_page_is_background_and_shown_again_asks_the_date(self):
        if SERVER_LOG is None:
            self.skipTest("needs the game server's access log")
        b = self.browser
        self.start_game()
        b.until_state(lambda s: not s["state"]["noDateFlg"], 20)

        def date_requests():
            with open(SERVER_LOG, encoding="utf-8", errors="replace") as f:
                return sum(1 for line in f if " GET /getDate.php" in line)

        b.wait("!Module.nekoPersisting")
        before = date_requests()
        stored = b.driver.execute_script("return Module.nekoPersists;")
        visibility = """Object.defineProperty(document, 'visibilityState',
                          {value: arguments[0], configurable: true});
                        document.dispatchEvent(new Event('visibilitychange'));"""
        b.driver.execute_script(visibility, "hidden")
        # Hidden: the game saved at once and the save is stored without another frame.
        b.wait(f"Module.nekoPersists > {stored}", 5)
        time.sleep(1)
        self.assertEqual(date_requests(), before)
        b.driver.execute_script(visibility, "visible")
        end = time.monotonic() + 10
        while time.monotonic() < end and date_requests() == before:
            time.sleep(0.1)
        self.assertGreater(date_requests(), before, "the date is asked again when shown")
        self.assertEqual(b.errors(), [])

    def test_a_long_break_behind_a_hidden_page_pays_the_away_bonus(self):
        b = self.browser
        self.start_after_the_tour()
        self.close_new_cat_window()
        visibility = """Object.defineProperty(document, 'visibilityState',
                          {value: arguments[0], configurable: true});
                        document.dispatchEvent(new Event('visibilitychange'));"""
        b.driver.execute_script(visibility, "hidden")
        left = b.command({"cmd": "store"})["store"].get("BEFOREFOREGROUND", 0)
        self.assertGreater(left, 1.0, "going to the background keeps the moment")
        # The page stayed hidden for an hour and a minute: six whole ten-minute periods.
        away = b.driver.execute_script("return Date.now() / 1000;") - 3660.5
        self.assertTrue(b.command({"cmd": "store_set", "key": "BEFOREFOREGROUND",
                                   "value": away})["ok"])
        before = b.state()["state"]
        b.driver.execute_script(visibility, "visible")
        b.until_state(lambda s: s["state"]["money"] > before["money"], 15)
        end = time.monotonic() + 5
        shown = {}
        while time.monotonic() < end and "foreMMoneyLabel" not in shown:
            shown = {n.get("member"): n for n in nodes(b) if n.get("shown")}
            time.sleep(0.1)
        self.assertIn("foreMWin", shown, "the away-bonus window tells the player")
        self.assertEqual(shown["foreMCntLabel"].get("text"), "6")
        self.assertEqual(shown["foreMMoneyLabel"].get("text"), str(6 * before["entryPrice"]))
        self.assertEqual(b.command({"cmd": "store"})["store"].get("BEFOREFOREGROUND"), 0)
        self.assertEqual(b.errors(), [])

    def press(self, handler, seconds=10):
        """Touches the menu item of `handler` once it shows, and lets its window pop in."""
        b = self.browser
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for n in nodes(b):
                if n.get("handler") == handler and n.get("shown"):
                    b.touch(*centre(n))
                    time.sleep(0.5)
                    return
            time.sleep(0.1)
        raise AssertionError(f"no {handler} shown within {seconds} s")

    def test_purchase_by_touch_and_the_menus_banner_from_the_server(self):
        b = self.browser
        self.start_after_the_tour(MONEY=50000)
        if WITH_GAME_SERVER:
            s = b.until_state(lambda s: s["state"]["bannerDone"], 20)
            self.assertIn("banner/", s["state"]["bannerImgUrl"], "the server's banner")
        self.close_new_cat_window()
        money = b.command({"cmd": "store"})["store"]["MONEY"]
        self.press("tapMenu")
        self.assertTrue(b.state()["state"]["windowOpen"])
        self.press("tapShop")
        self.press("tapSikake")
        self.press("tapSikake1")
        self.press("tapBuy")
        end = time.monotonic() + 10
        while time.monotonic() < end and b.command({"cmd": "store"})["store"]["MONEY"] == money:
            time.sleep(0.1)
        after = b.command({"cmd": "store"})["store"]
        self.assertLess(after["MONEY"], money, "the purchase was paid")
        self.assertEqual(b.errors(), [])

    def test_escape_is_the_back_key(self):
        b = self.browser
        self.start_after_the_tour()
        self.close_new_cat_window()
        self.press("tapMenu")
        self.assertTrue(b.state()["state"]["windowOpen"])
        for kind in ("keyDown", "keyUp"):
            b.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27})
        b.until_state(lambda s: not s["state"]["windowOpen"], 5)

    def test_second_tab_refuses_to_play(self):
        b = self.browser
        self.start_game()
        b.driver.switch_to.new_window("tab")
        b.open()
        b.wait("window.nekoyashiki && window.nekoyashiki.elsewhere === true", 10)
        text = b.driver.execute_script("return document.getElementById('note').textContent;")
        self.assertIn("another tab", text)
        self.assertFalse(b.driver.execute_script("return !!window.Module.calledRun;"))

    def test_tour_with_touches(self):
        b = self.browser
        s = self.start_game()
        self.assertTrue(s["state"]["tutorialFlg"], "a fresh save starts with the tour")
        end = time.monotonic() + 120
        moves = 0
        while time.monotonic() < end:
            s = b.state()
            if not s["state"]["tutorialFlg"]:
                break
            target = tour_target(nodes(b))
            if target is not None:
                b.touch(*target)
                moves += 1
            time.sleep(0.15)
        self.assertFalse(b.state()["state"]["tutorialFlg"], f"the tour ended ({moves} touches)")
        self.assertEqual(b.errors(), [])


def tour_page_shown(all_nodes):
    return any(n.get("member") == "tutorialWin" and n.get("shown") for n in all_nodes)


def rgb(png, path):
    """The picture's pixels as rows of RGB bytes (ffmpeg decodes it), and its size."""
    import subprocess
    import numpy
    with open(path, "wb") as f:
        f.write(png)
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                            "stream=width,height", "-of", "csv=p=0", path],
                           capture_output=True, text=True, check=True).stdout.strip()
    w, h = (int(v) for v in probe.split(","))
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                          "rgb24", "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(h, w, 3).astype(int)


class SameFrameTest(unittest.TestCase):
    """The browser draws with the desktop's renderer: its board, from a fresh save with the
    tour's first page up, matches the native headless build's capture of the same at the same
    pixel size (960 x 1920: a 480 x 960 phone at ratio 2). Stated tolerance: at most 1 % of the
    pixels differ by more than 48 in a channel (cats walk in at random moments, the pack's
    pictures are palette-reduced)."""

    def test_board_matches_the_native_headless_capture(self):
        import base64
        import subprocess
        work = tempfile.mkdtemp(prefix="neko-frame-")
        try:
            native = os.path.join(ROOT, "build/default/game/nekoyashiki")
            lines = [{"cmd": "step", "seconds": 0.5}] * 20
            script = "".join(json.dumps(c) + "\n" for c in lines)
            # Steps to the board, then two seconds on it, as the browser below waits.
            proc = subprocess.Popen([native, "--headless", "--driver", "--data",
                                     os.path.join(work, "native")], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

            def ask(c):
                proc.stdin.write(json.dumps(c) + "\n")
                proc.stdin.flush()
                return json.loads(proc.stdout.readline())

            for _ in range(80):
                if ask({"cmd": "state"})["scene"] == "game" and tour_page_shown(
                        ask({"cmd": "nodes"})["nodes"]):
                    break
                ask({"cmd": "step", "seconds": 0.25})
            ask({"cmd": "step", "seconds": 1.5})
            shot = os.path.join(work, "native.png")
            self.assertTrue(ask({"cmd": "screenshot", "path": shot})["ok"])
            ask({"cmd": "quit"})
            proc.wait(10)
            with open(shot, "rb") as f:
                a = rgb(f.read(), os.path.join(work, "a.png"))

            os.environ["NEKO_WEB_SIZE"] = "480x960"
            os.environ["NEKO_WEB_RATIO"] = "2"
            try:
                b = Browser()
            finally:
                del os.environ["NEKO_WEB_SIZE"]
                del os.environ["NEKO_WEB_RATIO"]
            try:
                b.open()
                b.wait("window.nekoyashiki && window.nekoyashiki.ready")
                b.until_state(lambda s: s.get("scene") == "game", 30)
                end = time.monotonic() + 20
                while time.monotonic() < end and not tour_page_shown(nodes(b)):
                    time.sleep(0.05)
                time.sleep(1.5)
                self.assertTrue(b.command({"cmd": "background"})["ok"])
                web = b.command({"cmd": "screenshot"})
            finally:
                b.close()
            self.assertTrue(web["ok"], web)
            self.assertEqual(web["size"], [960, 1920])
            c = rgb(base64.b64decode(web["path"].split(",", 1)[1]), os.path.join(work, "b.png"))
            self.assertEqual(a.shape, c.shape)
            # The strip under the bottom bar is the window's own banner in the browser (a
            # phone's advertising banner); headless leaves it bare.
            strip = 150
            far = (abs(a[:-strip] - c[:-strip]).max(axis=2) > 48).mean()
            print(f"\n  pixels differing by more than 48: {far * 100:.2f} %", file=sys.stderr)
            if os.environ.get("NEKO_WEB_KEEP"):
                shutil.copy(os.path.join(work, "a.png"), "/tmp/frame-native.png")
                shutil.copy(os.path.join(work, "b.png"), "/tmp/frame-web.png")
            self.assertLess(far, 0.01)
        finally:
            shutil.rmtree(work, ignore_errors=True)


class FaultHandler(http.server.BaseHTTPRequestHandler):
    """A game server that answers every request badly, each in its own way (the fault table's
    cases a browser can meet), and lets any page's origin read the answers."""
    faults = {
        "/getNewRelease.php": "status500",
        "/getBannerURL.php": "cutoff",
        "/getTweetURL.php": "oversized",
        "/getRevFlg.php": "hung",
        "/getDate.php": "notutf8",
    }
    hung = threading.Event()

    def log_message(self, *args):
        pass

    def head(self, status, length=None):
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "text/plain")
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()

    def do_GET(self):
        fault = self.faults.get(self.path.split("?")[0], "status500")
        if fault == "status500":
            self.head(500, 5)
            self.wfile.write(b"error")
        elif fault == "cutoff":
            self.head(200, 1000)
            self.wfile.write(b"1,http://x/")
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        elif fault == "oversized":
            self.head(200, 5 * 1024 * 1024)
            chunk = b"0" * 65536
            try:
                for _ in range(80):
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif fault == "hung":
            self.hung.wait(60)
        else:
            self.head(200, 4)
            self.wfile.write(b"\xff\xfe\xfd\xfc")


class FaultServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class FaultTest(unittest.TestCase):
    """The game against a server that answers badly, or none: it plays on offline."""

    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()

    def play_against(self, server):
        b = self.browser
        b.open(BASE + "?server=" + server)
        b.wait("window.nekoyashiki && window.nekoyashiki.ready")
        b.until_state(lambda s: s.get("scene") == "game", 30)
        return b

    def finished_requests(self, b, want, seconds):
        done = {}
        end = time.monotonic() + seconds
        while time.monotonic() < end and len(done) < want:
            for e in b.command({"cmd": "events"})["events"]:
                if e.get("type") == "http_done":
                    done[e["url"].split("/")[-1].split("?")[0]] = e
            time.sleep(0.2)
        return done

    def test_bad_answers_fail_their_requests_and_the_game_plays_on(self):
        server = FaultServer(("127.0.0.1", 0), FaultHandler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            b = self.play_against(f"http://127.0.0.1:{server.server_address[1]}/")
            # The hung one ends at the whole-request timeout (15 s).
            done = self.finished_requests(b, 5, 30)
            for name in ("getNewRelease.php", "getBannerURL.php", "getTweetURL.php",
                         "getRevFlg.php"):
                self.assertIn(name, done)
                self.assertFalse(done[name]["ok"], done[name])
            self.assertEqual(done["getNewRelease.php"]["status"], 500)
            s = b.state()
            self.assertEqual(s["scene"], "game")
            self.assertTrue(s["state"]["noDateFlg"], "an answer that is no date is no date")
        finally:
            FaultHandler.hung.set()
            server.shutdown()
            server.server_close()

    def test_dead_server_plays_offline(self):
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))  # held, never listening: connections are refused
        try:
            b = self.play_against(f"http://127.0.0.1:{holder.getsockname()[1]}/")
            done = self.finished_requests(b, 5, 20)
            self.assertTrue(done and all(not e["ok"] for e in done.values()), done)
            s = b.state()
            self.assertEqual(s["scene"], "game")
            self.assertTrue(s["state"]["tutorialFlg"], "the tour runs offline too")
        finally:
            holder.close()


def tour_target(all_nodes):
    """Where a new player following the screen touches next (the headless demo's choice)."""
    shown = [n for n in all_nodes if n.get("shown")]
    for handler in ("tapNewNekoClose", "tapZukanClose", "tapBuy", "tapEsaYES"):
        for n in shown:
            if n.get("handler") == handler:
                return centre(n)
    for n in shown:
        if n.get("member") == "tutorialYajirusi":
            up = n.get("movement") == "Yajirusi_Up"
            reach = n.get("size", [0, 0])[1] / 2 + 20
            return n["x"], n["y"] + (reach if up else -reach)
    for n in shown:
        if n.get("member") == "tutorialWin":
            return centre(n)
    return None


if __name__ == "__main__":
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    BASE = args.pop(0)
    if "--server-log" in args:
        i = args.index("--server-log")
        SERVER_LOG = args[i + 1]
        del args[i:i + 2]
    if "--static" in args:
        args.remove("--static")
        WITH_GAME_SERVER = False
    # The home-screen tests use this module's helpers and settings: the one module object.
    sys.modules["browser_test"] = sys.modules[__name__]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from home_screen_test import InstalledAppTest, ManifestTest, UpdateTest  # noqa: F401
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)
