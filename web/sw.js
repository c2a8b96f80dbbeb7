// The page's service worker: it keeps one build of the game (the page, the program, the
// asset pack with the font, the manifest and the icons) in a cache named by the build's
// version, and answers those files from there, so the game starts without a network. The
// game server's answers (*.php, the banner and anything else not in the build) always go to
// the network, where the game's own offline paths take their failures.
//
// A new build installs beside the one in use and waits; the page hands over to it when it
// next starts, before the game runs (index.html), never during play. Caches of other
// versions are deleted when a version takes over.
//
// web/pack fills in the version and the files with the SHA-256 of their bytes.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const PREFIX = "nekoyashiki-";
const CACHE = PREFIX + VERSION;
const PAGE = "index.html";

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// One file of the build, checked against its hash: a server that changed builds while this
// one was installing fails the install (it is tried again at the next visit) instead of
// keeping a mix of two builds.
async function fetchChecked(name) {
  // Names without a hash may sit in the HTTP cache from an older build: ask the server.
  const res = await fetch(name, { cache: name === PAGE || !/\.[0-9a-f]{8,}\./.test(name) ? "no-cache" : "default" });
  if (!res.ok) throw new Error(`${name}: HTTP ${res.status}`);
  const body = await res.arrayBuffer();
  const sum = hex(await crypto.subtle.digest("SHA-256", body));
  if (sum !== FILES[name]) throw new Error(`${name}: not this build's (SHA-256 ${sum})`);
  const type = res.headers.get("Content-Type");
  return new Response(body, { headers: type ? { "Content-Type": type } : {} });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    await caches.delete(CACHE);  // what a failed install left
    const answers = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(CACHE);
    await Promise.all(answers.map(([name, res]) => cache.put(name, res)));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(PREFIX) && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The page asks a waiting version to take over when it starts and no game runs yet, and the
// version in control which build it keeps.
self.addEventListener("message", (event) => {
  if (event.data === "nekoyashiki-take-over") self.skipWaiting();
  if (event.data === "nekoyashiki-version" && event.ports[0]) event.ports[0].postMessage(VERSION);
});

const scope = new URL(self.registration.scope);

// The build's file a request asks for, or null for anything else.
function buildFile(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length);
  // The page under any query (?server=..., ?bench).
  if (request.mode === "navigate" && (name === "" || name === PAGE)) return PAGE;
  if (url.search !== "" || !Object.prototype.hasOwnProperty.call(FILES, name)) return null;
  return name;
}

self.addEventListener("fetch", (event) => {
  const name = buildFile(event.request);
  if (name === null) return;  // the network's, as without a worker
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    if (kept) return kept;
    // Not kept (storage cleared under us): the network's, and kept again when it is this build's.
    try {
      const res = await fetchChecked(name);
      await cache.put(name, res.clone());
      return res;
    } catch (e) {
      return fetch(event.request);
    }
  })());
});
