// The offline copy of one build. tools/build-web.sh writes the build's id (a hash of every file
// below) and its file list into this script, so each build has its own cache and a new build
// is a new worker. A new worker fetches its whole set before it takes over; it waits (the
// browser's rule) until no page of the old build is open, so a running game never meets files
// of another build, then drops the old set. See docs/web.md.
"use strict";

const BUILD = "@BUILD@";
const FILES = @FILES@;

// Sites under other paths of the same host keep their own caches.
const PREFIX = "schoolrun " + self.registration.scope + " ";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
  // "no-cache": the server confirms each file, so a stale HTTP cache cannot mix builds.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (!url.href.startsWith(self.registration.scope)) return;
  // The page with any query (?scene=...&seed=7) is the one page.
  const key = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: request.mode === "navigate" }))
      .then((hit) => hit || fetch(request)),
  );
});
