// Keeps the game's files so that it starts offline after the first visit. Each build writes its
// version and the SHA-256 of each of its files here: a file is kept only when it matches, and one
// that does not (cut short, or left from another build) is answered as an error, so the page
// says it cannot start instead of waiting. Files are kept as the page fetches them (the first
// visit's ones when the page reports them), so a phone keeps only its own picture set.
const VERSION = '@VERSION@';
const CACHE = 'veltis-' + VERSION;
const FILES = '@FILES@';

self.addEventListener('install', (event) => event.waitUntil(self.skipWaiting()));

// Other builds' copies go; so does a kept file that this list does not name as it is (a build
// republished under the same version).
async function tidy() {
  const keys = await caches.keys();
  await Promise.all(keys.filter((k) => k.startsWith('veltis-') && k !== CACHE).map((k) => caches.delete(k)));
  const cache = await caches.open(CACHE);
  for (const request of await cache.keys()) {
    const name = listed(new URL(request.url));
    const hit = await cache.match(request);
    if (!name || !hit || await sha256(await hit.arrayBuffer()) !== FILES[name]) await cache.delete(request);
  }
}

self.addEventListener('activate', (event) => event.waitUntil(tidy().then(() => self.clients.claim())));

// The build's name of a request's file, or null for what the build does not list.
function listed(url) {
  const base = new URL(self.registration.scope);
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return null;
  const name = url.pathname.slice(base.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

async function sha256(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file from the network, checked; kept when it matches.
async function fetchChecked(name, request, mode) {
  const response = await fetch(request.url === undefined ? request : request.url, { cache: mode });
  if (!response.ok) return response;
  const body = await response.clone().arrayBuffer();
  if (await sha256(body) !== FILES[name]) {
    return new Response('', { status: 502, statusText: 'Not this build\'s ' + name });
  }
  const kept = new Response(body, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } });
  // Keeping is a bonus: with the storage full, the game still plays from the network.
  await caches.open(CACHE).then((cache) => cache.put(name, kept.clone())).catch(() => {});
  return kept;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/version.json')) {
    // The version check asks the network first; offline, the cached answer says "no news".
    event.respondWith(fetch(request).catch(() => caches.match(request, { ignoreSearch: true })));
    return;
  }
  const name = listed(url);
  if (!name) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name)).then((hit) => hit ||
    fetchChecked(name, request, 'no-cache')));
});

// The page names the files it fetched before the service worker took it over; a page that could
// not start asks for everything kept to go.
self.addEventListener('message', (event) => {
  const message = event.data || {};
  if (message.veltis === 'keep' && Array.isArray(message.files)) {
    event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(message.files.map(async (href) => {
      const name = listed(new URL(href, self.registration.scope));
      if (!name || await cache.match(name)) return;
      // The page's own copy is in the HTTP cache; a copy that does not match is fetched again.
      const response = await fetchChecked(name, href, 'force-cache').catch(() => null);
      if (!response || response.status === 502) await fetchChecked(name, href, 'reload').catch(() => null);
    }))).then(() => event.source && event.source.postMessage({ veltis: 'kept' })));
  } else if (message.veltis === 'drop') {
    event.waitUntil(caches.keys().then((keys) =>
      Promise.all(keys.filter((k) => k.startsWith('veltis-')).map((k) => caches.delete(k)))));
  }
});
