// Keeps the game's files so that it opens without a network. The build
// fills in the version and the file list.
"use strict";
var VERSION = "coinpusher-@VERSION@";
var FILES = @FILES@;

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(VERSION).then(function (c) { return c.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf("coinpusher-") === 0 && k !== VERSION;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files come from the cache (the page's address with any
// arguments is the page); what it fetched on demand (the CJK faces) is kept
// once fetched; everything else, the game's requests to its servers among
// them, goes to the network.
self.addEventListener("fetch", function (e) {
  var req = e.request;
  if (req.method !== "GET") return;
  var url = new URL(req.url);
  if (url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope);
  if (url.pathname.indexOf(scope.pathname) !== 0) return;
  var path = url.pathname.substring(scope.pathname.length) || "./";
  var key = req.mode === "navigate" ? "./" : path;
  e.respondWith(caches.open(VERSION).then(function (cache) {
    return cache.match(key, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      return fetch(req).then(function (resp) {
        if (resp.ok && path.indexOf("fonts/") === 0) cache.put(path, resp.clone());
        return resp;
      });
    });
  }));
});
