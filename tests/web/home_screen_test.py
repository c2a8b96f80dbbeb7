"""The game as an app on a phone's home screen: the manifest and its icons, the service worker
that keeps the build (a start without a network, a second visit from the cache) and the update
to a new build. Run by tests/web/browser_test.py, whose helpers and server address it uses.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

import browser_test as bt

# A second visit: what may come over the network. How soon it draws its first frame is
# printed here and measured by bench/web/measure-web (budget 0.5 s on loopback).
SECOND_VISIT_BYTES = 50 * 1024


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as res:
        return res.status, dict(res.headers), res.read()


def rgba(png):
    """The picture's pixels as an array of rows of RGBA (ffmpeg decodes it)."""
    import numpy
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(png)
        f.flush()
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height", "-of", "csv=p=0", f.name],
                               capture_output=True, text=True, check=True).stdout.strip()
        w, h = (int(v) for v in probe.split(","))
        raw = subprocess.run(["ffmpeg", "-v", "error", "-i", f.name, "-f", "rawvideo", "-pix_fmt",
                              "rgba", "-"], capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(h, w, 4).astype(int)


def motif_outside_safe_zone(pixels):
    """How a maskable icon breaks its safe zone (the central circle of 80 % of the side across,
    what every launcher's mask keeps): "" when it does not. Outside the circle only the ground
    may show, and the ground is a vertical gradient, so each row outside is one colour; the
    motif must show inside."""
    import numpy
    h, w, _ = pixels.shape
    if (pixels[:, :, 3] != 255).any():
        return "not opaque everywhere (a launcher shows what is see-through as black or white)"
    y, x = numpy.mgrid[0:h, 0:w]
    outside = numpy.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) > 0.4 * w
    for row in range(h):
        ground = pixels[row][outside[row]][:, :3]
        if len(ground) and (ground.max(axis=0) - ground.min(axis=0)).max() > 6:
            return f"row {row} holds more than the ground outside the safe zone"
    inside = ~outside
    ground = pixels[:, :1, :3]  # each row's ground colour, from its left edge
    motif = (abs(pixels[:, :, :3] - ground).max(axis=2) > 40) & inside
    if motif.mean() < 0.1:
        return f"almost no motif inside the safe zone ({motif.mean() * 100:.1f} % of the pixels)"
    return ""


class ManifestTest(unittest.TestCase):
    """The manifest, the page's links for the phones and the server's headers, read over HTTP."""

    @classmethod
    def setUpClass(cls):
        cls.status, cls.headers, body = fetch(bt.BASE + "manifest.webmanifest")
        cls.manifest = json.loads(body)
        cls.page = fetch(bt.BASE)[2].decode()

    def test_manifest_names_the_app_as_the_page_does(self):
        m = self.manifest
        self.assertEqual(self.headers["Content-Type"], "application/manifest+json")
        self.assertIn('<link rel="manifest" href="manifest.webmanifest">', self.page)
        title = re.search(r"<title>([^<]*)</title>", self.page).group(1)
        self.assertEqual(m["name"], title)
        self.assertTrue(m["short_name"] and len(m["short_name"]) <= 12, m["short_name"])
        self.assertIn(m["display"], ("standalone", "fullscreen"))
        self.assertEqual(m["orientation"], "portrait")
        self.assertEqual(m["start_url"], "./")
        for field in ("theme_color", "background_color"):
            self.assertRegex(m[field], r"^#[0-9a-f]{6}$")
        theme = re.search(r'<meta name="theme-color" content="([^"]*)">', self.page).group(1)
        self.assertEqual(theme, m["theme_color"], "the tab's colour is the app's")
        self.assertIn('name="apple-mobile-web-app-status-bar-style"', self.page)

    def test_icons_exist_at_their_sizes_and_maskable_ones_keep_the_safe_zone(self):
        icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in self.manifest["icons"]}
        self.assertEqual(set(icons), {(s, p) for s in ("192x192", "512x512")
                                      for p in ("any", "maskable")})
        touch = re.search(r'<link rel="apple-touch-icon" sizes="180x180" href="([^"]*)">',
                          self.page)
        self.assertIsNotNone(touch, "an Apple touch icon")
        icons[("180x180", "touch")] = touch.group(1)
        for (size, purpose), src in icons.items():
            with self.subTest(src=src):
                status, headers, png = fetch(bt.BASE + src)
                self.assertEqual(headers["Content-Type"], "image/png")
                pixels = rgba(png)
                self.assertEqual(f"{pixels.shape[1]}x{pixels.shape[0]}", size)
                if purpose != "any":  # iOS too fills what is see-through, and masks the corners
                    self.assertEqual(motif_outside_safe_zone(pixels), "")

    def test_safe_zone_check_sees_a_motif_too_large(self):
        import numpy
        h = w = 96
        y, x = numpy.mgrid[0:h, 0:w]
        pixels = numpy.zeros((h, w, 4), dtype=int)
        pixels[:, :, 2] = y  # the ground: a vertical gradient
        pixels[:, :, 3] = 255
        disc = numpy.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2)
        for radius, fits in ((0.36 * w, True), (0.45 * w, False)):
            icon = pixels.copy()
            icon[disc < radius, :3] = 250
            with self.subTest(radius=radius):
                self.assertEqual(motif_outside_safe_zone(icon) == "", fits)
        see_through = pixels.copy()
        see_through[0, 0, 3] = 0
        self.assertIn("opaque", motif_outside_safe_zone(see_through))

    def test_worker_is_never_kept_stale_by_the_http_cache(self):
        status, headers, body = fetch(bt.BASE + "sw.js")
        self.assertEqual(headers["Cache-Control"], "no-cache")
        self.assertEqual(headers.get("Service-Worker-Allowed"), "/")
        self.assertTrue(headers["Content-Type"].startswith("text/javascript"))
        kept = json.loads(re.search(r"const FILES = (\{.*?\});", body.decode(), re.S).group(1))
        names = set(kept)
        self.assertIn("index.html", names)
        self.assertIn("manifest.webmanifest", names)
        for ext in (".js", ".wasm", ".data"):
            self.assertTrue(any(n.startswith("nekoyashiki.") and n.endswith(ext) for n in names))
        self.assertTrue(all(src["src"] in names for src in self.manifest["icons"]))
        self.assertNotIn("sw.js", names)


VISIBILITY = """Object.defineProperty(document, 'visibilityState',
                 {value: arguments[0], configurable: true});
               document.dispatchEvent(new Event('visibilitychange'));"""


# The browser's offer to install (beforeinstallprompt), as Chromium makes it.
OFFER = """var e = new Event("beforeinstallprompt", {cancelable: true});
           e.prompt = function () { window.installPrompted = true; return Promise.resolve(); };
           window.dispatchEvent(e);"""
HINT_SHOWN = "return getComputedStyle(document.getElementById('install')).display;"


def worker_in_control(b, seconds=30):
    """Waits until this build's worker is active and controls the page."""
    b.driver.set_script_timeout(seconds)
    b.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => {
          if (navigator.serviceWorker.controller) return done(true);
          navigator.serviceWorker.addEventListener("controllerchange", () => done(true));
        });""")


def cache_names(b):
    return b.driver.execute_script("return caches.keys();")


def offline(b, cut):
    b.driver.execute_cdp_cmd("Network.enable", {})
    b.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": cut, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def server_requests(b):
    """The game's requests to its server that have ended, by file name."""
    done = {}
    for e in b.command({"cmd": "events"})["events"]:
        if e.get("type") == "http_done":
            done[e["url"].split("/")[-1].split("?")[0]] = e
    return done


def errors_but_the_network_cut(b):
    """Console errors, but for the browser's own line for each request the cut network failed."""
    return [e for e in b.errors() if "net::ERR_INTERNET_DISCONNECTED" not in e.get("message", "")]


class InstalledAppTest(bt.PhoneTest):
    """A phone that has visited once: the browser finds the game installable, and it starts
    from its own cache, without a network, or with one and almost nothing fetched."""

    def test_installable_then_offline_start_plays_the_save(self):
        b = self.browser
        self.start_after_the_tour(MONEY=4321)
        worker_in_control(b)
        self.assertEqual(b.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})
        offline(b, True)
        b.driver.refresh()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready", 30)
        s = b.until_state(lambda s: s.get("scene") == "game", 30)
        self.assertFalse(s["state"]["tutorialFlg"])
        self.assertEqual(b.command({"cmd": "store"})["store"].get("MONEY"), 4321)
        end = time.monotonic() + 20
        done = {}
        while time.monotonic() < end and "getDate.php" not in done:
            done = server_requests(b)
            time.sleep(0.2)
        self.assertIn("getDate.php", done)
        self.assertTrue(all(not e["ok"] for e in done.values()), done)
        self.assertTrue(b.state()["state"]["noDateFlg"], "no date: the offline path")
        self.assertEqual(errors_but_the_network_cut(b), [])

    def test_second_visit_comes_from_the_cache(self):
        if bt.SERVER_LOG is None:
            self.skipTest("needs the game server's access log")
        b = self.browser
        self.start_game()
        # The browser's offer to install: the hint shows, and its button asks the browser.
        b.driver.execute_script(OFFER)
        b.wait("window.nekoyashiki.installHintShown === true", 10)
        # A finger on its button: the page's touch handling for the game must let it through.
        x, y = b.driver.execute_script("""
            var r = document.querySelector('#install .add').getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];""")
        b.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
        b.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd",
                                                              "touchPoints": []})
        b.wait("window.installPrompted === true", 5)
        self.assertEqual(b.driver.execute_script(HINT_SHOWN), "none")
        worker_in_control(b)
        b.wait_stored()
        with open(bt.SERVER_LOG, "rb") as f:
            mark = len(f.read())
        b.open()
        b.wait("window.nekoyashiki && window.nekoyashiki.ready", 30)
        b.until_state(lambda s: s.get("scene") == "game", 30)
        first_frame = b.driver.execute_script("return window.nekoyashiki.firstFrameMs;") / 1000
        b.until_state(lambda s: s["state"]["bannerDone"], 20)
        b.driver.execute_script(OFFER)
        time.sleep(2)  # the last answers' lines; the hint would have shown by now
        self.assertEqual(b.driver.execute_script(HINT_SHOWN), "none", "the hint shows once")
        with open(bt.SERVER_LOG, "rb") as f:
            f.seek(mark)
            lines = f.read().decode(errors="replace").splitlines()
        # "TIME GET TARGET STATUS BYTES MICROSus": the body bytes of every answer, and what its
        # status line and headers took (measured on the sw.js answer the server sends).
        answers = [ln.split() for ln in lines if re.match(r"\S+ (GET|HEAD) \S+ \d{3} \d+ ", ln)]
        body = sum(int(a[4]) for a in answers)
        sent = body + len(answers) * header_bytes()
        print(f"\n  second visit: {len(answers)} answers, {sent} bytes ({body} of bodies); first "
              f"frame {first_frame:.3f} s", file=sys.stderr)
        self.assertFalse([a for a in answers if ".wasm" in a[2] or ".data" in a[2]
                          or a[2].split("?")[0] in ("/", "/index.html")], answers)
        self.assertLessEqual(sent, SECOND_VISIT_BYTES, answers)
        self.assertEqual(b.errors(), [])


def header_bytes():
    """The status line and headers of one of the server's answers."""
    import socket
    host, port = bt.BASE.split("//")[1].strip("/").split(":")
    with socket.create_connection((host, int(port)), timeout=5) as s:
        s.sendall(b"HEAD /sw.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = s.recv(4096)
            if not chunk:
                break
            head += chunk
    return len(head)


class UpdateTest(unittest.TestCase):
    """A server that deploys a new build while a phone has the old one: the phone plays the old
    one until its next start, then the new one, with its save; the old cache is gone."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="neko-update-")
        self.site = os.path.join(self.work, "site")
        shutil.copytree(os.path.join(bt.ROOT, "build/web"), self.site)
        self.log = os.path.join(self.work, "server.log")
        server_bin = os.environ.get("NEKO_WEB_SERVER",
                                    os.path.join(bt.ROOT, "build/default/server/nekoyashiki-server"))
        with open(self.log, "wb") as out:
            self.server = subprocess.Popen([server_bin, "--listen", "127.0.0.1:0", "--web",
                                            self.site], stdout=out, stderr=out)
        self.base = None
        end = time.monotonic() + 10
        while time.monotonic() < end and self.base is None:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                m = re.search(r"listening on (\S+)", f.read())
            self.base = m.group(1) if m else None
            time.sleep(0.05)
        self.assertIsNotNone(self.base, "the server did not start")
        self.profile = os.path.join(self.work, "profile")
        self.browser = bt.Browser(self.profile)

    def relaunch(self):
        """The player leaves the browser and starts it again (as a phone ends an app)."""
        self.browser.close()
        self.browser = bt.Browser(self.profile)
        return self.browser

    def tearDown(self):
        self.browser.close()
        self.server.send_signal(signal.SIGTERM)
        self.server.wait(10)
        shutil.rmtree(self.work, ignore_errors=True)

    def rebuild_with_one_asset_changed(self):
        """The build put together again with one file of the asset pack changed (its bytes, not
        its size, so the program's table of the pack stays right): new names, a new version."""
        built = os.path.join(self.work, "built")
        os.makedirs(built)
        for f in os.listdir(self.site):
            m = re.match(r"nekoyashiki\.[0-9a-f]{12}\.(js|wasm|data)$", f)
            if m:
                shutil.copy(os.path.join(self.site, f), os.path.join(built, "nekoyashiki." + m[1]))
        with open(os.path.join(built, "nekoyashiki.js"), encoding="utf-8") as f:
            program = f.read()
        entry = re.search(r'\{"filename":\s*"/assets/Rogo/Rogo\.ExportJson",\s*"start":\s*(\d+),'
                          r'\s*"end":\s*(\d+)', program)
        self.assertIsNotNone(entry, "the logo's armature in the pack's table")
        start, end = int(entry[1]), int(entry[2])
        with open(os.path.join(built, "nekoyashiki.data"), "r+b") as f:
            f.seek(start)
            doc = f.read(end - start)
            changed = doc.replace(b'\n "armatures"', b'\n\t"armatures"', 1)
            self.assertNotEqual(changed, doc)
            f.seek(start)
            f.write(changed)
        out = os.path.join(self.work, "next")
        subprocess.run([os.path.join(bt.ROOT, "web/pack"), built,
                        os.path.join(bt.ROOT, "web/index.html"),
                        os.path.join(bt.ROOT, "build/default/assets"), out], check=True)
        with open(os.path.join(out, "sw.js"), encoding="utf-8") as f:
            return out, re.search(r'const VERSION = "([0-9a-f]+)"', f.read())[1]

    def deploy(self, folder):
        for f in os.listdir(self.site):
            os.remove(os.path.join(self.site, f))
        for f in os.listdir(folder):
            shutil.copy(os.path.join(folder, f), self.site)
        with open(self.log, "rb") as f:
            before = f.read().count(b"config reloaded")
        self.server.send_signal(signal.SIGHUP)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            with open(self.log, "rb") as f:
                if f.read().count(b"config reloaded") > before:
                    return
            time.sleep(0.05)
        self.fail("the server did not load the new build")

    def served(self, pattern, seconds=30):
        """Waits until the server has answered a request for a target matching `pattern`."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                if re.search(r" GET /" + pattern + r" 200 ", f.read()):
                    return
            time.sleep(0.1)
        self.fail(f"nothing served for {pattern} within {seconds} s")

    def start(self):
        b = self.browser
        b.open(self.base)
        b.wait("window.nekoyashiki && window.nekoyashiki.ready", 30)
        b.until_state(lambda s: s.get("scene") == "game", 30)
        return b.driver.execute_script("return window.nekoyashiki.build;")

    def test_new_build_runs_at_the_next_start_with_the_save(self):
        b = self.browser
        old = self.start()
        # A player past the tour with some money: the game plays that save from its next start.
        for key, value in {"TUTORIAL": 1, "MONEY": 777}.items():
            self.assertTrue(b.command({"cmd": "store_set", "key": key, "value": value})["ok"])
        b.wait_stored()
        self.assertEqual(self.start(), old)
        worker_in_control(b)
        self.assertEqual(cache_names(b), ["nekoyashiki-" + old])
        folder, new = self.rebuild_with_one_asset_changed()
        new_data = next(f for f in os.listdir(folder) if f.endswith(".data"))
        self.assertNotEqual(new, old)
        self.deploy(folder)

        # The visit after the deployment plays the build it started with (unless the browser
        # had found the new one before the page started); the new one installs beside it, at
        # the latest while the game is in the background, and waits.
        if self.start() == old:
            game = b.driver.current_window_handle
            b.driver.switch_to.new_window("tab")  # the player looks at something else a while
            b.driver.get("about:blank")
            self.served(re.escape(new_data))
            time.sleep(1)
            b.driver.close()
            b.driver.switch_to.window(game)
            b.driver.set_script_timeout(30)
            b.driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                navigator.serviceWorker.getRegistration().then(function check(reg) {
                  if (reg.waiting) return done(true);
                  setTimeout(() => check(reg), 100);
                });""")
            self.assertEqual(sorted(cache_names(b)), sorted(["nekoyashiki-" + old,
                                                              "nekoyashiki-" + new]))
            time.sleep(1)
            self.assertEqual(b.driver.execute_script("return window.nekoyashiki.build;"), old,
                             "never a new build in the middle of play")
            self.assertEqual(b.state()["scene"], "game")
            # The next start (the browser started again) takes it over.
            b = self.relaunch()
            self.assertEqual(self.start(), new)

        # The new build runs, the old cache is gone, the save is there.
        self.assertEqual(b.driver.execute_script("return window.nekoyashiki.build;"), new)
        self.assertEqual(cache_names(b), ["nekoyashiki-" + new])
        saved = b.command({"cmd": "store"})["store"]
        self.assertEqual(saved.get("TUTORIAL"), 1)
        self.assertGreaterEqual(saved.get("MONEY", 0), 777)  # visitors may have paid since
        self.assertEqual(b.errors(), [])
