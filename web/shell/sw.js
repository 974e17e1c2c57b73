// Keeps the game's files so that it starts offline after the first visit. Each build writes
// its own version here, so a new build installs a new cache and drops the old one.
const VERSION = '@VERSION@';
const CACHE = 'veltis-' + VERSION;
const FILES = ['./', 'index.html', 'veltis-page.js', 'veltis.js', 'veltis.wasm', 'veltis.data',
               'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'version.json'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('veltis-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/version.json')) {
    // The version check asks the network first; offline, the cached answer says "no news".
    event.respondWith(fetch(request).catch(() => caches.match(request, { ignoreSearch: true })));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || fetch(request))));
});
