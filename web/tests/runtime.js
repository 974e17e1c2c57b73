// Browser tests of the page's own machinery: saves that cannot be kept or are damaged, keys
// that must stay on their origin, a page that sleeps at rest. run.js registers them.
'use strict';
const assert = require('assert/strict');
const http = require('http');
const g = require('./game');

const NO_SAVE = {
  en: 'Your progress cannot be kept in this browser: it will be lost when the page closes.',
  fr: 'Votre progression ne peut pas \u00eatre gard\u00e9e dans ce navigateur : elle sera perdue \u00e0 la fermeture de la page.'
};
const CONFIG = JSON.stringify({ isSoundOn: true, isFirstTime: false, isNotifFirstTime: false, inNotifOn: false });

// Leaves IndexedDB as an earlier visit would have, from a page of the same origin that is not
// the game: records of [path, timestamp (ISO text, or any value as it stands), mode, text].
async function seedStore(page, url, records, version = 21) {
  await page.goto(`${url}version.json`);
  await page.evaluate((records, version) => new Promise((done, fail) => {
    const open = indexedDB.open('/veltis', version);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction(['FILE_DATA'], 'readwrite');
      for (const [path, when, mode, text] of records) {
        const timestamp = typeof when === 'string' && !isNaN(Date.parse(when)) ? new Date(when) : when;
        const value = { timestamp, mode };
        if (text !== undefined) value.contents = new TextEncoder().encode(text);
        t.objectStore('FILE_DATA').put(value, path);
      }
      t.oncomplete = () => { open.result.close(); done(); };
      t.onerror = () => fail(t.error);
    };
  }), records, version);
}

async function storedRecords(page) {
  return page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open('/veltis');
    open.onsuccess = () => {
      const out = {};
      const t = open.result.transaction(['FILE_DATA'], 'readonly');
      t.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return;
        out[c.key] = { isDate: c.value.timestamp instanceof Date,
                       text: c.value.contents ? new TextDecoder().decode(c.value.contents) : null };
        c.continue();
      };
      t.oncomplete = () => { open.result.close(); done(out); };
    };
  }));
}

const DIR = 0o40777, FILE = 0o100666, WHEN = '2026-12-30T10:00:00Z';

async function noticesShown(page) {
  return page.$$eval('.notice', (list) => list.map((n) => n.textContent));
}

// A back-end on 127.0.0.1 that records what it is asked and answers with `answer(req, res)`.
function startRecorder(answer) {
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push({ method: req.method, url: req.url, restKey: req.headers['x-parse-rest-api-key'] });
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'X-Parse-Application-Id, X-Parse-REST-API-Key, Content-Type');
    if (req.method === 'OPTIONS') { res.end(); return; }
    answer(req, res, `http://127.0.0.1:${server.address().port}`);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    seen, base: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); })
  })));
}

function register(test, env) {
  test('saves: a damaged record is kept aside, one outside the game\'s folder left alone, the rest loaded before the game starts; the first recorded level asks to keep them', async () => {
    const { context, page } = await env.phonePage();
    try {
      const url = env.server().url;
      await seedStore(page, url, [
        ['/veltis', WHEN, DIR], ['/veltis/documents', WHEN, DIR], ['/veltis/caches', WHEN, DIR],
        ['/veltis/documents/config', WHEN, FILE, CONFIG],
        ['/veltis/documents/topunlocklevel', 'not a date', FILE, '{"kept": "aside"}'],
        ['/elsewhere/notes', WHEN, FILE, 'not ours']
      ]);
      await page.goto(url);
      await g.tapPrompt(page);
      // The saved "config" (not a first run) was read before the game started.
      await g.waitScene(page, 'GameHome', 30000);
      assert.ok(!(await page.evaluate(() => veltisPage.scenes)).includes('GameTutorialIntro'));
      const aside = await page.evaluate(() => FS.readFile('/veltis/documents/topunlocklevel-unreadable-1', { encoding: 'utf8' }));
      assert.equal(aside, '{"kept": "aside"}');
      await g.waitFor('a save', () => page.evaluate(() => veltisPage.persisted > 0));
      await g.waitFor('the damaged record replaced', async () => {
        const r = await storedRecords(page);
        return r['/veltis/documents/topunlocklevel-unreadable-1'] &&
          (!r['/veltis/documents/topunlocklevel'] || r['/veltis/documents/topunlocklevel'].isDate);
      });
      const stored = await storedRecords(page);
      assert.deepEqual(stored['/elsewhere/notes'], { isDate: true, text: 'not ours' });
      assert.equal(stored['/veltis/documents/config'].isDate, true);
      assert.deepEqual(await noticesShown(page), []);
      // A first recorded level (the end of its atomic write) asks the browser to keep the saves.
      const record = (text) => page.evaluate((text) => {
        FS.writeFile('/veltis/documents/.scoring.part', text);
        FS.rename('/veltis/documents/.scoring.part', '/veltis/documents/scoring');
        return Boolean(veltisPage.keepAsked);
      }, text);
      assert.equal(await record('[]'), false, 'no level solved yet');
      assert.equal(await record('[{"levelid": "initial-1", "moves": 3, "elapsedtime": 4000, "levelIndex": 1}]'), true);
    } finally {
      await context.close();
    }
  });

  test('saves impossible (no IndexedDB, failing to open, a 2 KB quota): said once in the page, in the player\'s language; the game goes on', async () => {
    const cases = [
      { name: 'no IndexedDB', language: 'en',
        before: (page) => page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined })) },
      { name: 'failing to open', language: 'fr',
        before: (page) => seedStore(page, env.server().url, [], 99) },
      { name: '2 KB quota', language: 'en',
        before: async (page) => {
          const cdp = await page.target().createCDPSession();
          await cdp.send('Storage.overrideQuotaForOrigin', { origin: env.server().url.replace(/\/$/, ''), quotaSize: 2048 });
        } }
    ];
    for (const c of cases) {
      const { context, page } = await env.phonePage();
      try {
        if (c.language === 'fr') {
          await page.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR'] }));
        }
        await c.before(page);
        await page.goto(env.server().url);
        await g.tapPrompt(page);
        await g.waitScene(page, 'TutorialLayer1', 30000);
        await g.touchPage(page, 'TutorialLayer1');  // more saves, still one word
        await g.waitFor(`${c.name}: the notice`, async () => (await noticesShown(page)).length > 0);
        assert.deepEqual(await noticesShown(page), [NO_SAVE[c.language]], c.name);
        assert.ok(await page.evaluate(() => veltisPage.savesFailed), c.name);
      } finally {
        await context.close();
      }
    }
  });

  test('keys: a redirect to another origin, or an address the browser reads as another, never reaches it', async () => {
    const other = await startRecorder((req, res) => { res.setHeader('Content-Type', 'application/json'); res.end('{"results": []}'); });
    const cloud = await startRecorder((req, res, base) => {
      if (req.url.startsWith('/1/classes/MoreGames')) {
        res.setHeader('Content-Type', 'application/json');
        // A banner whose address has no host: a browser would take it for the other server.
        res.end(JSON.stringify({ results: [{ objectId: 'b', bannerUrl: `http:///127.0.0.1:${other.base.split(':')[2]}/img/b.png`,
                                             textBanner: 'b', textBannerFr: 'b', storeUrl: `${base}/store` }] }));
        return;
      }
      res.statusCode = 307;
      res.setHeader('Location', `${other.base}${req.url}`);
      res.end();
    });
    const { context, page } = await env.phonePage();
    try {
      await page.goto(env.server().url);
      await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
      await page.evaluate((text) => { FS.writeFile('/veltis/documents/settings', text); veltisPage.persist(); },
                          JSON.stringify({ parse: { baseUrl: `${cloud.base}/1/`, applicationId: 'A'.repeat(40), restKey: 'R'.repeat(40) } }));
      await g.waitFor('settings saved', () => page.evaluate(() => veltisPage.persisted > 0));
      await page.reload();
      await g.tapPrompt(page);
      await g.waitFor('both classes asked', () => ['AppConfiguration', 'MoreGames'].every(
        (name) => cloud.seen.some((r) => r.url.startsWith(`/1/classes/${name}`) && r.restKey === 'R'.repeat(40))), 45000, 200);
      await g.sleep(1500);  // the redirect's answer and the banner's download
      assert.deepEqual(other.seen, [], 'the other server was never asked');
    } finally {
      await context.close();
      await cloud.stop();
      await other.stop();
    }
  });

  test('at rest the page sleeps: a still screen takes a turn only now and then, and pads are not polled once unused', async () => {
    const { context, page } = await env.phonePage();
    try {
      await page.evaluateOnNewDocument(() => { window.veltisPadListenMs = 3000; });
      // No back-end: its retries are due work of their own, not the still screen's.
      await seedStore(page, env.server().url, [
        ['/veltis', WHEN, DIR], ['/veltis/documents', WHEN, DIR], ['/veltis/caches', WHEN, DIR],
        ['/veltis/documents/settings', WHEN, FILE, '{"parse": {"baseUrl": ""}}']
      ]);
      await page.goto(env.server().url);
      await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
      await g.sleep(500);
      const held = await page.evaluate(() => veltisPage.loopTurns());
      await g.sleep(1000);
      assert.equal(await page.evaluate(() => veltisPage.loopTurns()), held, 'the launch picture waits without a turn');
      await g.tapPrompt(page);
      await g.waitScene(page, 'TutorialLayer1', 30000);
      await g.sleep(4000);  // its entrance settles; the last input is long past
      const before = await page.evaluate(() => veltisPage.loopTurns());
      await g.sleep(4000);
      const turns = await page.evaluate(() => veltisPage.loopTurns()) - before;
      assert.ok(turns <= 4, `${turns} turns in 4 s of a still screen`);
      assert.equal(await page.evaluate(() => veltisPage.isListeningForPads()), false);
      await g.touchPage(page, 'TutorialLayer1');
      assert.equal(await page.evaluate(() => veltisPage.isListeningForPads()), true, 'input listens again');
    } finally {
      await context.close();
    }
  });
}

module.exports = { register, seedStore, DIR, FILE, WHEN, CONFIG };
