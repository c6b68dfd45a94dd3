// Tilestack's service worker: keeps every file of the game in one cache per version, so that the
// game starts with no network once it has been opened, and installs a new version next to the
// old one.
//
// The build writes the site's files and their version into this file (cmake/web_sw.cmake): a new
// build is a new sw.js, which the page looks for each time the game has started (index.html).
//
// Versions: a new worker installs its whole cache (all files or none, fetched past the HTTP
// cache), then waits while an older version runs in a page. It takes over when the page asks it
// to, which the page does once the game has started (index.html): by then the running page holds
// everything it needs in memory and asks the network for nothing more, so taking over mid-game
// is safe, and the next start gets the new version whole, never a mix of old and new files.
// With no page asking (all closed), the browser activates it on the next visit. Once active it
// deletes the caches of older versions and takes control of the open pages.
"use strict";

const VERSION = "@TS_BUILD_VERSION@";
const FILES = @TS_SITE_FILES@;
const PREFIX = "tilestack-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      cache.addAll(FILES.map((name) => new Request(name, { cache: "reload" }))),
    ),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "tilestack:take-over") self.skipWaiting();
});

// Cache first for the game's own files; a page of the game's folder (the start address, with
// or without index.html and a query) is index.html. Everything else goes to the network as if
// there were no worker.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate") {
    if (name !== "" && name !== "index.html") return;
    name = "index.html";
  } else if (!FILES.includes(name)) {
    return;
  }
  event.respondWith(
    (async () => {
      const cached = await caches.open(CACHE).then((cache) => cache.match(name));
      return cached || fetch(request);
    })(),
  );
});
