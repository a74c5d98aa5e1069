// The service worker: keeps every file of one build in one cache named by the build's version,
// and answers the page from it, so the game starts and plays with no network at all. The build
// writes VERSION and FILES; a new build is a new worker with a new cache, which takes over only
// when no page of the old one is open any more, and then drops the old cache whole: the two
// builds' files never mix.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = `plumwick-${VERSION}`;

self.addEventListener('install', (event) => {
  // Every file or none: a build half kept would not play offline. The versioned files come
  // from the browser's own cache where the page has just fetched them; the page and the
  // manifest are asked for afresh.
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      Promise.all(FILES.map((url) => {
        const plain = !url.includes('?v=');
        return fetch(url, { cache: plain ? 'no-cache' : 'default' }).then((response) => {
          if (!response.ok) throw new Error(`${url}: ${response.status}`);
          return cache.put(url, response);
        });
      }))).catch((e) => caches.delete(CACHE).then(() => {
      throw e;
    })));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys
        .filter((k) => k.startsWith('plumwick-') && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Opening the game (with any options in the address) is this build's page.
  if (request.mode === 'navigate') {
    event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match('index.html'))
      .then((page) => page || fetch(request)));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request))
    .then((kept) => kept || fetch(request)));
});
