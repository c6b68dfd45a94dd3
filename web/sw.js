// Tilestack's service worker: keeps every file of the game (of the language packs, only its
// page's language's) in one cache per version, so that the game starts with no network once it
// has been opened, and installs a new version next to the old one.
//
// The build writes the site's files and their version into this file (cmake/web_sw.cmake): a new
// build is a new sw.js, which the page looks for each time the game has started (index.html).
//
// Versions: a new worker installs its whole cache (all files or none), then waits while an
// older version runs in a page. Each file is taken from the browser's HTTP cache when it is
// there, whatever its age (the page has just loaded most of them: fetching them again would
// double a first visit's download; the page itself under the address it was opened at), and
// kept only if its SHA-256 is this version's; one that
// is not, or is not in the HTTP cache, is fetched from the server. It takes over when the page asks it
// to, which the page does once the game has started (index.html): by then the running page holds
// everything it needs in memory and asks the network for nothing more, so taking over mid-game
// is safe, and the next start gets the new version whole, never a mix of old and new files.
// With no page asking (all closed), the browser activates it on the next visit. Once active it
// deletes the caches of older versions and takes control of the open pages.
"use strict";

const VERSION = "@TS_BUILD_VERSION@";
const FILES = @TS_SITE_FILES@;
const DIGESTS = @TS_SITE_DIGESTS@;
const PREFIX = "tilestack-";
// The pictures with words come in packs of one language (tilestack-en.js and .data,
// tilestack-start-en..., -zh...); the worker keeps those of the language its page registered it
// for (sw.js?lang=zh), not the others.
const LANGUAGE = new URL(self.location.href).searchParams.get("lang") || "en";
const LANGUAGE_PACK = /^tilestack-(?:start-)?([a-z]{2})\.(js|data)$/;
const KEPT = FILES.filter((name) => {
  const m = LANGUAGE_PACK.exec(name);
  return !m || m[1] === LANGUAGE;
});
const CACHE = PREFIX + VERSION + "-" + LANGUAGE;

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(hash, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The addresses the page was opened at (the folder, index.html, with a query or not): the HTTP
// cache holds the page under that address, not under "index.html".
async function pageAddresses() {
  const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const scope = new URL(self.registration.scope);
  return pages.map((c) => new URL(c.url)).filter((u) => {
    if (u.origin !== scope.origin || !u.pathname.startsWith(scope.pathname)) return false;
    const name = u.pathname.slice(scope.pathname.length);
    return name === "" || name === "index.html";
  }).map((u) => u.origin + u.pathname + u.search);
}

// This version's copy of one file: the HTTP cache's if it is this version, else the server's.
async function fetchFile(name) {
  for (const address of name === "index.html" ? await pageAddresses() : []) {
    const response = await fetch(new Request(address, { cache: "only-if-cached", mode: "same-origin" }))
      .catch(() => null);
    if (response && response.ok && (await digest(response)) === DIGESTS[name]) return response;
  }
  for (const mode of ["force-cache", "reload"]) {
    const response = await fetch(new Request(name, { cache: mode }));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    if ((await digest(response)) === DIGESTS[name]) return response;
  }
  throw new Error(`${name}: the server's copy is not this version's`);
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const responses = await Promise.all(KEPT.map(fetchFile));
      const cache = await caches.open(CACHE);
      await Promise.all(KEPT.map((name, i) => cache.put(name, responses[i])));
    })(),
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

// Cache first for the game's own files (a pack of another language comes from the network); a page of the game's folder (the start address, with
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
