// The page's side of the browser build, run before the program starts (emcc --pre-js).
// The save folder /save lives in IndexedDB (IDBFS): start-up waits until the stored copy is
// read back; Module.nekoPersist writes the folder back after the frames that committed to
// the save. One write runs at a time and one more is kept waiting behind it, so the stored
// copy is always the folder as it stood after a whole frame: IDBFS writes every changed file
// in one IndexedDB transaction, which lands whole or not at all.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("neko-save");
  FS.syncfs(true, function (err) {
    if (err) console.warn("nekoyashiki: the stored save could not be read back:", err);
    removeRunDependency("neko-save");
  });
});

Module.nekoPersisting = false;
Module.nekoPersistAgain = false;
Module.nekoPersists = 0;  // completed writes, for tests
Module.nekoPersist = function () {
  if (Module.nekoPersisting) {
    Module.nekoPersistAgain = true;
    return;
  }
  Module.nekoPersisting = true;
  FS.syncfs(false, function (err) {
    Module.nekoPersisting = false;
    if (err) console.warn("nekoyashiki: the save could not be stored:", err);
    else Module.nekoPersists++;
    if (Module.nekoPersistAgain) {
      Module.nekoPersistAgain = false;
      Module.nekoPersist();
    }
  });
};

// One request of the game's HTTP client (engine/services/http_fetch.cpp): the whole request
// within timeoutMs, the body read up to maxBody bytes. Ends: 0 completed, 1 timed out, 2 no
// answer, 3 body too large, 4 cut off.
Module.nekoFetch = function (id, url, timeoutMs, maxBody, cookies) {
  var controller = new AbortController();
  var timedOut = false;
  var ended = false;
  var status = 0;
  var timer = setTimeout(function () {
    timedOut = true;
    controller.abort();
  }, timeoutMs);
  function end(how, bytes) {
    if (ended) return;
    ended = true;
    clearTimeout(timer);
    var n = bytes ? bytes.length : 0;
    var p = n > 0 ? _malloc(n) : 0;
    if (n > 0) HEAPU8.set(bytes, p);
    _neko_fetch_done(id, status, how, p, n);
    if (p) _free(p);
  }
  fetch(url, {
    signal: controller.signal,
    credentials: cookies ? "same-origin" : "omit",
    redirect: "follow",
    // Asked every time; what the server lets browsers keep (the banner's picture, with its
    // entity tag) comes back as a 304 instead of its bytes again.
    cache: "no-cache",
  }).then(function (res) {
    status = res.status;
    if (!res.body) return end(0, new Uint8Array(0));
    var reader = res.body.getReader();
    var chunks = [];
    var total = 0;
    function next() {
      return reader.read().then(function (r) {
        if (r.done) {
          var all = new Uint8Array(total);
          var at = 0;
          for (var i = 0; i < chunks.length; i++) {
            all.set(chunks[i], at);
            at += chunks[i].length;
          }
          return end(0, all);
        }
        total += r.value.length;
        if (total > maxBody) {
          controller.abort();
          return end(3, null);
        }
        chunks.push(r.value);
        return next();
      });
    }
    return next().catch(function () {
      end(timedOut ? 1 : 4, null);
    });
  }).catch(function () {
    end(timedOut ? 1 : 2, null);
  });
};

// A tweet: the browser's sharing with the picture where it can share files, else the web
// composer in a new tab and the picture offered as a download.
Module.nekoShare = function (text, picturePath, composer) {
  var file = null;
  try {
    var bytes = FS.readFile(picturePath);
    file = new File([bytes], "nekoyashiki.png", { type: "image/png" });
  } catch (e) {
    console.warn("nekoyashiki: the tweet's picture is missing:", picturePath);
  }
  var data = file ? { text: text, files: [file] } : { text: text };
  if (navigator.share && navigator.canShare && navigator.canShare(data)) {
    navigator.share(data).catch(function () {});
    return;
  }
  window.open(composer + encodeURIComponent(text), "_blank", "noopener");
  if (file) {
    var a = document.createElement("a");
    a.href = URL.createObjectURL(file);
    a.download = file.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }
};

// The canvas's size in pixels: the viewport's at the device's pixel ratio.
Module.nekoCanvasSize = function () {
  var ratio = window.devicePixelRatio || 1;
  return [Math.max(64, Math.round(window.innerWidth * ratio)),
          Math.max(64, Math.round(window.innerHeight * ratio))];
};

// The page hidden is the game's background (saved and stored at once: a phone may end a
// hidden tab without warning); shown again, its foreground.
Module.nekoStarted = function () {
  document.addEventListener("visibilitychange", function () {
    _neko_page_visibility(document.visibilityState === "hidden" ? 1 : 0);
  });
  window.addEventListener("pagehide", function () { _neko_page_visibility(1); });
  window.addEventListener("pageshow", function (e) {
    if (e.persisted) _neko_page_visibility(0);
  });
  window.addEventListener("resize", function () {
    var size = Module.nekoCanvasSize();
    _neko_page_resized(size[0], size[1]);
  });
  if (Module.nekoReady) Module.nekoReady();
};

// The program's WebAssembly memory in bytes (bench/web/measure-web).
Module.nekoMemoryBytes = function () { return HEAPU8.length; };
