// The browser tests: Veltis built for the browser (VELTIS_WEB_DIR), served on 127.0.0.1 and
// played in Debian's headless Chromium by touch. VELTIS_DESKTOP names the desktop build whose
// picture of the tutorial's first page the browser's must match. Prints each test and exits
// non-zero when one fails.
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { startServer, startBrowser, phonePage, stopAll } = require('./browser');
const picture = require('./picture');
const g = require('./game');

const WEB = process.env.VELTIS_WEB_DIR || path.join(__dirname, '..', '..', 'build-web');
const DESKTOP = process.env.VELTIS_DESKTOP || path.join(__dirname, '..', '..', 'build', 'veltis');
const OUT = fs.mkdtempSync(path.join(os.tmpdir(), 'veltis-web-tests-'));

const tests = [];
function test(name, fn) { tests.push({ name, fn }); }

const COMPLETED = 'assets/icons/veltis-icon-level-unlock';
const ASSETS = path.join(__dirname, '..', '..', 'assets');

const tapPrompt = g.tapPrompt;

const touchPage = g.touchPage;

// Fresh page through the tutorial's three pages into the guided first level.
async function intoGuidedLevel(page) {
  await tapPrompt(page);
  await g.waitScene(page, 'splash', 15000, 0);
  await g.waitScene(page, 'TutorialLayer1');
  await g.throughIntroPages(page);
}

let browser, server;

test('the comparison of pictures tells a copy from another screen', async () => {
  const { PNG } = require('pngjs');
  const make = (rgb) => {
    const p = new PNG({ width: 4, height: 4 });
    for (let i = 0; i < p.data.length; i += 4) { p.data.set(rgb, i); p.data[i + 3] = 255; }
    return p;
  };
  assert.equal(picture.difference(make([10, 20, 30]), make([10, 20, 30])).offShare, 0);
  assert.equal(picture.difference(make([10, 20, 30]), make([30, 40, 50])).offShare, 0, 'within the tolerance');
  assert.equal(picture.difference(make([0, 0, 0]), make([255, 255, 255])).offShare, 1);
  assert.throws(() => picture.difference(make([0, 0, 0]), new PNG({ width: 2, height: 2 })));
});

test('a fresh page: tap prompt, splash, tutorial pages, guided level 1 won by a swipe', async () => {
  const { context, page, errors } = await phonePage(browser);
  await page.goto(server.url);
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  assert.equal(await page.$eval('#tap span', (e) => e.textContent), 'Tap to play');
  await g.sleep(1500);
  assert.equal(await g.scene(page), '', 'the launch picture waits for the tap');
  await tapPrompt(page);
  await g.waitScene(page, 'splash', 15000, 0);
  await g.waitScene(page, 'TutorialLayer1');

  // The same screen from the desktop build, on the same 640 x 960 pixels.
  await g.sleep(2500);
  const browserShot = path.join(OUT, 'browser-tutorial1.png');
  await page.screenshot({ path: browserShot, captureBeyondViewport: false });
  const documents = fs.mkdtempSync(path.join(OUT, 'desktop-'));
  const desktopShot = path.join(OUT, 'desktop-tutorial1.png');
  execFileSync(DESKTOP, ['--documents', documents, '--caches', documents, '--language', 'en', '--window', '640x960',
                         '--screenshot', desktopShot, '--screenshot-after', '4500'],
               { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }, stdio: 'inherit' });
  const d = picture.difference(picture.load(browserShot), picture.load(desktopShot));
  console.log(`    tutorial page 1, browser against desktop: ${(d.offShare * 100).toFixed(2)} % of pixels differ, ` +
              `mean difference ${d.meanDiff.toFixed(2)}`);
  assert.ok(d.offShare < 0.02 && d.meanDiff < 3, `${browserShot} and ${desktopShot} differ`);

  await g.throughIntroPages(page);
  const level = g.levels('initial')[0];
  await g.playLevel(page, level, g.solutions()[level.levelID]);
  await g.waitScene(page, 'TutorialLayer3');
  assert.deepEqual(errors, []);
  await context.close();
});

// A returning player: the three tests below go on in one profile, in order.
const returning = {};
function returningPage() {
  if (!returning.page) throw new Error('the returning player\'s page was not made: the progress test failed');
  return returning.page;
}

const DOCUMENTS = '/veltis/documents';

async function readSaved(page, name) {
  return page.evaluate((file) => {
    try { return FS.readFile(file, { encoding: 'utf8' }); } catch (e) { return null; }
  }, `${DOCUMENTS}/${name}`);
}

// Writes a saved file as an earlier run would have left it, and waits until it is on IndexedDB.
async function writeSaved(page, name, text) {
  const before = await page.evaluate(() => veltisPage.persisted);
  await page.evaluate((file, text) => { FS.writeFile(file, text); veltisPage.persist(); }, `${DOCUMENTS}/${name}`, text);
  await g.waitFor(`${name} on IndexedDB`, () => page.evaluate((n) => veltisPage.persisted > n, before));
}

async function levelsShownSolved(page) {
  return (await g.shown(page)).drawn.filter((c) => c.kind === 'image' && c.name.includes(COMPLETED)).length;
}

test('progress survives a reload: the level list shows the tutorial levels solved', async () => {
  const { context, page, errors } = await phonePage(browser);
  Object.assign(returning, { context, page, errors });
  await page.goto(server.url);
  await tapPrompt(page);
  await g.waitScene(page, 'TutorialLayer1', 30000);
  await g.finishTutorial(page);
  await g.sleep(1500);
  await g.tapImageUntil(page, 'veltis-icon-menu-level', async () => (await g.scene(page)) === 'LevelSelection2');
  await g.sleep(1500);
  const before = await levelsShownSolved(page);
  assert.ok(before >= 7, `${before} levels shown solved before the reload`);
  // Closing the tab right after the win loses nothing: the save is on IndexedDB already.
  await g.waitFor('the saved game on IndexedDB', () => page.evaluate(() => veltisPage.persisted > 0));

  await page.reload();
  await tapPrompt(page);
  await g.waitScene(page, 'GameHome', 20000);
  await g.sleep(1500);
  // Home asks once about reminders (yes, for the next test), then the packs.
  await g.tapImageUntil(page, 'icon-start', async () => (await g.scene(page)) === 'PackSelection' ||
                                                       (await g.shown(page)).alert);
  assert.ok((await g.shown(page)).alert, 'the reminders question');
  await g.answerAlert(page, 'Yes');
  if ((await g.scene(page)) !== 'PackSelection') {
    await g.tapImageUntil(page, 'icon-start', async () => (await g.scene(page)) === 'PackSelection');
  }
  await g.sleep(1200);
  const pack = await g.waitFor('the tutorial levels\' pack', () => g.findText(page, 'Initial Pack'));
  await g.tapContent(page, pack.x, pack.y);
  await g.waitScene(page, 'LevelSelection2');
  await g.sleep(1500);
  assert.equal(await levelsShownSolved(page), before, 'the same levels shown solved after the reload');
  assert.deepEqual(errors, []);
});

test('reminders: scheduled when the page is hidden, shown in the page when it is opened after they came due', async () => {
  const page = returningPage();
  // Another tab in front hides the game's page: the game is suspended and schedules its reminders.
  const other = await returning.context.newPage();
  await other.bringToFront();
  await g.waitFor('the game\'s page hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
  const store = await g.waitFor('the reminders scheduled', async () => {
    const text = await readSaved(page, 'localnotifications');
    const table = text && JSON.parse(text);
    return table && table.scheduled && table.scheduled.length >= 1 ? table : null;
  }, 20000, 200);
  const strings = JSON.parse(fs.readFileSync(path.join(ASSETS, 'languages', 'en.language'), 'utf8')).strings;
  assert.ok(store.scheduled.every((n) => n.alert === strings['notif-msg1']), JSON.stringify(store));
  // The player stays away past them: the same store, its times moved into the past.
  const away = Math.max(...store.scheduled.map((n) => n.utcSeconds)) - Math.floor(Date.now() / 1000) + 3600;
  for (const n of store.scheduled) n.utcSeconds -= away;
  await writeSaved(page, 'localnotifications', JSON.stringify(store));
  // Opened again: a reload while still hidden (showing it first would resume the game, which
  // cancels its reminders), then brought to the front.
  await page.reload();
  await g.waitFor('the saved game loaded', () => page.evaluate(() => !!veltisPage.run), 30000);
  await page.bringToFront();
  await other.close();
  await page.waitForSelector('.notice', { visible: true, timeout: 30000 });
  const notices = await page.$$eval('.notice', (list) => list.map((n) => n.firstChild.textContent));
  assert.deepEqual(notices, store.scheduled.map(() => strings['notif-msg1']));
  await tapPrompt(page);
  await g.waitScene(page, 'GameHome', 20000);
  await g.sleep(1000);
  const after = JSON.parse(await readSaved(page, 'localnotifications'));
  assert.deepEqual(after.scheduled, [], 'shown once, then gone');
  assert.deepEqual(returning.errors, []);
});

test('quitting from the home screen leaves a page that says so and starts the game again', async () => {
  const page = returningPage();
  const isClosed = () => page.evaluate(() => veltisPage.isClosed);
  // The back key asks before leaving; a rating prompt may come first, and is declined.
  let asked = false;
  for (let i = 0; i < 6 && !(await isClosed()); i++) {
    const s = await g.shown(page);
    if (!s || !s.alert) {
      // The home screen takes the back key once its entrance is over.
      await g.pressUntil(page, 'Escape', async () => (await isClosed()) || (await g.shown(page)).alert);
      continue;
    }
    const isQuestion = s.panel.some((c) => c.kind === 'text' && c.name === 'Quit Veltis?');
    asked = asked || isQuestion;
    await g.answerAlert(page, isQuestion ? 'Quit' : 'Later');
    await g.sleep(300);
  }
  assert.ok(asked, 'the question before leaving');
  await page.waitForSelector('#closed', { visible: true, timeout: 15000 });
  assert.equal(await page.$eval('#closed-title', (e) => e.textContent), 'Veltis is closed.');
  await page.click('#again');
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  assert.deepEqual(returning.errors, []);
  await returning.context.close();
  returning.page = null;
});

test('a level opened from the address on a slow phone waits at the tap for its packs', async () => {
  const { context, page, errors } = await phonePage(browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(server.url + '?arg=--play&arg=Initial%20Pack&arg=1');
  await page.waitForSelector('#tap', { visible: true, timeout: 60000 });
  await tapPrompt(page);
  await g.waitScene(page, 'proto', 60000);
  assert.deepEqual(errors, []);
  await context.close();
});

// The game's picture on a still page: once settled, a screenshot of the page.
async function stillPicture(page) {
  await page.goto(server.url);
  await tapPrompt(page);
  await g.waitScene(page, 'TutorialLayer1');
  await g.sleep(1500);
  return picture.load(await page.screenshot({ captureBeyondViewport: false }));
}

test('the canvas shows the same picture through WebGL, after a lost WebGL context, and through putImageData without WebGL', async () => {
  const gl = await phonePage(browser);
  const shown = await stillPicture(gl.page);
  assert.equal(await gl.page.evaluate(() => veltisPage.isCanvasTexture()), true);
  // The context goes and comes back on a still screen: the whole picture returns with it.
  await gl.page.evaluate(() => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    const lose = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    canvas.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext(), 200), { once: true });
    canvas.addEventListener('webglcontextrestored', () => setTimeout(done, 500), { once: true });
    lose.loseContext();
  }));
  const again = picture.load(await gl.page.screenshot({ captureBeyondViewport: false }));
  const lost = picture.difference(shown, again, 2);
  assert.ok(lost.offShare < 0.001, `after a lost context: ${JSON.stringify(lost)}`);
  assert.deepEqual(gl.errors, []);
  await gl.context.close();

  const plain = await phonePage(browser);
  await plain.page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  const without = await stillPicture(plain.page);
  assert.equal(await plain.page.evaluate(() => veltisPage.isCanvasTexture()), false);
  const apart = picture.difference(shown, without, 2);
  assert.ok(apart.offShare < 0.001, `without WebGL: ${JSON.stringify(apart)}`);
  assert.deepEqual(plain.errors, []);
  await plain.context.close();
});

test('a link opens in a new tab and the game stays where it was', async () => {
  const { context, page, errors } = await phonePage(browser);
  await page.goto(server.url);
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  // The player's settings file points the win screen's banner at a page of the loopback server.
  const target = server.url + 'manifest.webmanifest?from=banner';
  await writeSaved(page, 'settings', JSON.stringify({ storeLinks: { quillet: target } }));
  await page.goto(server.url + '?arg=--play&arg=Initial%20Pack&arg=1');
  await tapPrompt(page);
  await g.waitScene(page, 'proto', 30000);
  const level = g.levels('initial')[0];
  await g.playLevel(page, level, g.solutions()[level.levelID]);
  await g.waitFor('the win screen', async () => (await g.shown(page)).overlay === 'GameStats', 20000);
  await g.sleep(2500);  // the banner comes in
  const opened = context.waitForTarget((t) => t.url() === target, { timeout: 15000 });
  await g.tapImage(page, 'mask-border');
  const tab = await opened;
  assert.notEqual(await tab.page(), page);
  assert.equal((await g.shown(page)).overlay, 'GameStats', 'the game stays on its win screen');
  assert.ok(page.url().startsWith(server.url));
  assert.deepEqual(errors, []);
  await context.close();
});

test('the Expert Pack comes with the play package: its row below the Hard Pack, locked, and its first level won', async () => {
  const { context, page, errors } = await phonePage(browser);
  await page.goto(server.url + '?arg=--scene&arg=PackSelection');
  await tapPrompt(page);
  await g.waitScene(page, 'PackSelection', 30000);
  const hard = await g.waitFor('the Hard Pack\'s row', () => g.findText(page, 'Hard Pack'));
  const expert = await g.waitFor('the Expert Pack\'s row', () => g.findText(page, 'Expert Pack'));
  assert.ok(expert.y > hard.y, 'below the Hard Pack');
  assert.ok(await g.findText(page, 'AFTER THE HARD PACK'), 'locked until the Hard Pack is finished');
  await g.tapContent(page, expert.x, expert.y);
  await g.sleep(1500);
  assert.equal(await g.scene(page), 'PackSelection', 'a locked pack does not open');

  // Its levels play as the others: the first one by its stored solution, recorded with its fingerprint.
  await page.goto(server.url + '?arg=--play&arg=Expert%20Pack&arg=1');
  await tapPrompt(page);
  await g.waitScene(page, 'proto', 30000);
  const level = g.levels('expert')[0];
  await g.playLevel(page, level, g.solutions()[level.levelID]);
  await g.waitFor('the win screen', async () => (await g.shown(page)).overlay === 'GameStats', 20000);
  const record = JSON.parse(await readSaved(page, 'scoring')).find((r) => r.levelid === level.levelID);
  assert.ok(record, 'the win is saved');
  assert.equal(record.moves, 9);
  assert.match(record.fingerprint, /^[0-9a-f]{16}$/);
  assert.deepEqual(errors, []);
  await context.close();
});

// The real back-end of server/ in a folder of its own, stopped by its process ids at the end
// (and by its watcher should this process die first); null when this machine cannot run it.
function startParse() {
  const script = path.join(__dirname, '..', '..', 'server', 'veltis-server.sh');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'veltis-web-parse-'));
  try {
    execFileSync(script, ['start', data], { env: { ...process.env, VELTIS_SERVER_OWNER_PID: String(process.pid) },
                                             stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    execFileSync(script, ['purge', data]);
    if (e.status === 77) return null;
    throw e;
  }
  const env = Object.fromEntries(fs.readFileSync(path.join(data, 'server.env'), 'utf8').split('\n')
    .filter((l) => l.includes('=')).map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
  const base = `http://127.0.0.1:${env.PARSE_PORT}/parse`;
  return {
    settings: JSON.parse(fs.readFileSync(path.join(data, 'settings.json'), 'utf8')),
    master: async (route) => (await fetch(base + route, { headers: { 'X-Parse-Application-Id': env.APP_ID,
                                                                     'X-Parse-Master-Key': env.MASTER_KEY } })).json(),
    stop: () => execFileSync(script, ['purge', data]),
  };
}

// Opens the Progress screen of a fresh page pointed at the back-end; gives the page.
async function progressScreen(parse) {
  const opened = await phonePage(browser);
  const { page } = opened;
  await page.goto(server.url);
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  await writeSaved(page, 'settings', JSON.stringify(parse.settings));
  return opened;
}

async function tapText(page, text) {
  const c = await g.waitFor(`the text ${text}`, () => g.findText(page, text));
  await g.tapContent(page, c.x, c.y);
}

test('a win in the browser is backed up on the real back-end, and another browser takes it with a move code', async () => {
  const parse = startParse();
  if (!parse) {
    console.log('     skipped: this machine cannot run the back-end (server/veltis-server.sh check says why)');
    return;
  }
  const { context, page, errors } = await phonePage(browser);
  try {
    await page.goto(server.url);
    await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
    await writeSaved(page, 'settings', JSON.stringify(parse.settings));
    await page.goto(server.url + '?arg=--play&arg=Initial%20Pack&arg=1');
    await tapPrompt(page);
    await g.waitScene(page, 'proto', 30000);
    const level = g.levels('initial')[0];
    await g.playLevel(page, level, g.solutions()[level.levelID]);
    const row = await g.waitFor('the win on the server', async () => {
      const rows = await parse.master('/classes/Progress');
      return (rows.results || []).find((r) => r.levels.some((l) => l.levelid === level.levelID)) || null;
    }, 30000, 500);
    const state = JSON.parse(await readSaved(page, 'progresssync'));
    assert.match(state.account, /^[0-9a-f]{32}$/);
    const user = await parse.master(`/users/${row.owner.objectId}`);
    assert.equal(user.objectId, row.owner.objectId);
    assert.deepEqual(Object.keys(row.ACL), [row.owner.objectId], 'the row is its owner\'s alone');

    // Headless Chromium keeps no promise to store the page's files: the first backup suggests a
    // recovery code, once.
    const strings = JSON.parse(fs.readFileSync(path.join(ASSETS, 'languages', 'en.language'), 'utf8')).strings;
    const persisted = await page.evaluate(() => navigator.storage.persisted());
    if (!persisted) {
      await g.waitFor('the recovery code suggested', async () => {
        const s = await g.shown(page);
        return s && s.alert && s.panel.some((c) => c.kind === 'text' && c.name === strings['progress.suggest']);
      }, 20000, 200);
      await g.answerAlert(page, 0);
      assert.equal(JSON.parse(await readSaved(page, 'progresssync')).suggested, true);
      // Kept on IndexedDB before this page goes, or the next one suggests it again over its screen.
      await g.waitFor('the suggestion kept', () => page.evaluate(() => new Promise((done) => {
        const open = indexedDB.open('/veltis');
        open.onerror = () => done(false);
        open.onsuccess = () => {
          const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
            .get('/veltis/documents/progresssync');
          get.onsuccess = () => {
            const bytes = get.result && get.result.contents;
            open.result.close();
            done(!!bytes && JSON.parse(new TextDecoder().decode(bytes)).suggested === true);
          };
          get.onerror = () => { open.result.close(); done(false); };
        };
      })), 10000, 100);
    }
    // The first page gives a move code on its Progress screen, which says what the browser keeps...
    await page.goto(server.url + '?arg=--scene&arg=ProgressScreen');
    await tapPrompt(page);
    await g.waitScene(page, 'ProgressScreen', 30000);
    await g.waitFor('what the browser keeps', () =>
      g.findText(page, strings[persisted ? 'progress.kept' : 'progress.mayerase']));
    await g.sleep(1500);  // the screen's entrance, during which taps are not taken
    const codeShown = async () => {
      const s = await g.shown(page);
      const line = s && s.drawn.find((c) => c.kind === 'text' && c.name.startsWith('Code for the other device'));
      return line && /([0-9A-Z]{4})-([0-9A-Z]{4})/.exec(line.name);
    };
    await tapText(page, 'Move to another device');
    const shownCode = await g.waitFor('the move code', codeShown, 20000, 200);
    // ...which a second browser, a device of its own, types in.
    const other = await progressScreen(parse);
    try {
      await other.page.goto(server.url + '?arg=--scene&arg=ProgressScreen');
      await tapPrompt(other.page);
      await g.waitScene(other.page, 'ProgressScreen', 30000);
      await g.sleep(1500);
      await tapText(other.page, 'I have a code');
      await g.waitFor('the keypad', () => g.findText(other.page, 'OK'));
      await other.page.keyboard.type((shownCode[1] + shownCode[2]).toLowerCase());
      await tapText(other.page, 'OK');
      await g.waitFor('the claim', () => g.findText(other.page, 'Progress brought here'), 20000, 200);
      const scoring = await g.waitFor('the first page\'s win in the second', async () => {
        const text = await readSaved(other.page, 'scoring');
        const list = text && JSON.parse(text);
        return list && list.some((r) => r.levelid === level.levelID) ? list : null;
      }, 30000, 500);
      assert.ok(scoring.length >= 1);
      const moved = JSON.parse(await readSaved(other.page, 'progresssync'));
      assert.equal(moved.account, state.account, 'the same player on both');
      assert.deepEqual(other.errors, []);
    } finally {
      await other.context.close();
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    parse.stop();
  }
});

// A back-end of the cloud sync on 127.0.0.1, allowing the page's origin: the two classes,
// a banner picture and one over the game's cap. Records what it was asked.
function startCloud() {
  const picture = fs.readFileSync(path.join(WEB, 'icons', 'icon-192.png'));
  const seen = [];
  const server = http.createServer((req, res) => {
    seen.push({ method: req.method, url: req.url, appId: req.headers['x-parse-application-id'],
                restKey: req.headers['x-parse-rest-api-key'] });
    res.setHeader('Access-Control-Allow-Origin', '*');
    if (req.method === 'OPTIONS') {
      res.setHeader('Access-Control-Allow-Headers', 'X-Parse-Application-Id, X-Parse-REST-API-Key, Content-Type');
      res.setHeader('Access-Control-Allow-Methods', 'GET');
      res.end();
      return;
    }
    const base = `http://127.0.0.1:${server.address().port}`;
    const row = (name) => ({ objectId: name, bannerUrl: `${base}/img/${name}.png`, textBanner: `${name} caption`,
                             textBannerFr: `${name} légende`, storeUrl: `${base}/store/${name}` });
    const json = (body) => { res.setHeader('Content-Type', 'application/json'); res.end(JSON.stringify(body)); };
    if (req.url.startsWith('/1/classes/MoreGames')) json({ results: [row('small'), row('huge')] });
    else if (req.url.startsWith('/1/classes/AppConfiguration')) json({ results: [] });
    else if (req.url === '/img/small.png') res.end(picture);
    else if (req.url === '/img/huge.png') res.end(Buffer.alloc(4 * 1024 * 1024 + 1, 7));
    else { res.statusCode = 404; res.end(); }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    server, seen, picture, base: `http://127.0.0.1:${server.address().port}/1/`,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); })
  })));
}

test('the cloud sync reaches its back-end through the browser: keys sent, a banner kept, one over the cap refused', async () => {
  const cloud = await startCloud();
  const { context, page, errors } = await phonePage(browser);
  try {
    await page.goto(server.url);
    await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
    const keys = { applicationId: 'A'.repeat(40), restKey: 'R'.repeat(40) };
    await writeSaved(page, 'settings', JSON.stringify({ parse: { baseUrl: cloud.base, ...keys } }));
    // This back-end serves the banner classes only: the progress back-up, tested on the real
    // back-end below, stays off here.
    await writeSaved(page, 'progresssync', JSON.stringify({ enabled: false }));
    await page.reload();
    await tapPrompt(page);
    const list = await g.waitFor('the banner list saved', async () => {
      const text = await readSaved(page, 'bannerimagefilenameen');
      return text && JSON.parse(text);
    }, 45000, 200).catch(async (e) => {
      const docs = await page.evaluate(() => FS.readdir('/veltis/documents'));
      throw new Error(`${e.message}; the back-end was asked ${JSON.stringify(cloud.seen)}; ` +
                      `scene ${await g.scene(page)}; documents ${JSON.stringify(docs)}`);
    });
    assert.equal(list.length, 1, JSON.stringify(list));
    assert.deepEqual(list[0].slice(1), ['small caption', cloud.base.replace('/1/', '/store/small')]);
    await g.sleep(1000);  // the huge picture's refusal
    const cached = await page.evaluate(() => FS.readdir('/veltis/caches').filter((f) => !f.startsWith('.')));
    assert.deepEqual(cached, [list[0][0]], 'only the picture within the cap is kept');
    const bytes = await page.evaluate((f) => Array.from(FS.readFile(`/veltis/caches/${f}`)), list[0][0]);
    assert.ok(Buffer.from(bytes).equals(cloud.picture), 'the picture as served');
    const reads = cloud.seen.filter((r) => r.method === 'GET' && r.url.startsWith('/1/classes/'));
    assert.deepEqual(reads.map((r) => r.url.split('?')[0]).sort(), ['/1/classes/AppConfiguration', '/1/classes/MoreGames']);
    assert.ok(reads.every((r) => r.appId === keys.applicationId && r.restKey === keys.restKey), JSON.stringify(reads));
    assert.ok(cloud.seen.some((r) => r.url === '/img/huge.png'), 'the huge picture was asked for');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await cloud.stop();
  }
});

test('the tap prompt and the game speak the browser\'s language', async () => {
  const french = await startBrowser('fr-FR');
  try {
    const { page } = await phonePage(french);
    await page.goto(server.url);
    await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
    assert.equal(await page.evaluate(() => navigator.languages[0]), 'fr-FR');
    assert.equal(await page.$eval('#tap span', (e) => e.textContent), 'Touchez pour jouer');
    await tapPrompt(page);
    await g.waitScene(page, 'TutorialLayer1', 30000);
    await g.sleep(2000);
    const words = (lang) => JSON.parse(fs.readFileSync(path.join(ASSETS, 'languages', `${lang}.language`), 'utf8')).strings;
    const en = words('en'), fr = words('fr');
    const frenchOnly = new Set(Object.keys(fr).filter((k) => fr[k] && fr[k] !== en[k]).map((k) => fr[k]));
    const englishOnly = new Set(Object.keys(en).filter((k) => en[k] && en[k] !== fr[k]).map((k) => en[k]));
    const texts = (await g.shown(page)).drawn.filter((c) => c.kind === 'text').map((c) => c.name);
    assert.ok(texts.some((t) => frenchOnly.has(t)), `French words on the first page: ${JSON.stringify(texts)}`);
    assert.ok(!texts.some((t) => englishOnly.has(t)), `no English words: ${JSON.stringify(texts)}`);
  } finally {
    await french.close();
  }
});

test('the back key on the play scene asks before leaving, and the page back gesture too', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(server.url);
  await intoGuidedLevel(page);
  await g.sleep(800);
  await g.pressUntil(page, 'Escape', async () => (await g.shown(page)).alert);
  const alert = await g.shown(page);
  const asks = (a) => a.panel.some((c) => c.kind === 'text' && c.name === 'Leave the tutorial?');
  assert.ok(asks(alert), `the question: ${JSON.stringify(alert.panel)}`);
  assert.equal(await g.scene(page), 'proto', 'still playing while it asks');
  await g.answerAlert(page, 'Stay');
  await g.sleep(500);
  assert.equal(await g.scene(page), 'proto', 'stayed');
  await page.evaluate(() => history.back());
  await g.waitFor('the question again', async () => (await g.shown(page)).alert);
  assert.ok(asks(await g.shown(page)));
  assert.equal(await g.scene(page), 'proto');
  await context.close();
});

test('the mouse wheel turns the credits\' pages, as on the desktop', async () => {
  const { context, page, errors } = await phonePage(browser);
  await page.goto(server.url + '?arg=--scene&arg=Credit');
  await tapPrompt(page);
  await g.waitScene(page, 'Credit', 30000);
  await g.sleep(800);  // the first page is in
  const lines = async () => (await g.shown(page)).drawn.filter((c) => c.kind === 'text').map((c) => c.name);
  const first = await lines();
  assert.ok(first.length > 2, `the first page: ${JSON.stringify(first)}`);
  const at = await g.toPage(page, 160, 240);
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel({ deltaY: 100 });
  // Well before the pager's own change, five seconds after the first page.
  await g.waitFor('the next page', async () => {
    const now = await lines();
    return now.length > 1 && !now.includes(first[1]);
  }, 2500);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a landscape window keeps the portrait content area letterboxed', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(server.url);
  await tapPrompt(page);
  await g.waitScene(page, 'TutorialLayer1');
  const tall = await g.letterbox(page);
  assert.equal(tall.width, 640);
  assert.equal(tall.height, 960);
  await page.setViewport({ width: 800, height: 400, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const wide = await g.waitFor('the canvas resized', async () => {
    const b = await g.letterbox(page);
    return b.width === 1600 && b.height === 800 ? b : null;
  });
  const contentWidth = (wide.width - 2 * wide.x) / wide.scale;
  const contentHeight = (wide.height - 2 * wide.y) / wide.scale;
  assert.ok(wide.x > 0 && Math.abs(wide.y) < 1, `bars at the sides: ${JSON.stringify(wide)}`);
  assert.ok(contentHeight > contentWidth * 1.4, `still portrait: ${contentWidth} x ${contentHeight}`);
  // The bars take the screen's own background (the tutorial page's white), not black, once the
  // page's picture is drawn in between.
  await g.waitFor('white bars beside the page', async () => {
    const shot = picture.load(await page.screenshot({ captureBeyondViewport: false }));
    const perCanvasPixel = shot.width / wide.width;
    const at = (x, y) => {
      const i = (Math.round(y * perCanvasPixel) * shot.width + Math.round(x * perCanvasPixel)) * 4;
      return shot.data[i] > 245 && shot.data[i + 1] > 245 && shot.data[i + 2] > 245;
    };
    let isDrawn = false;
    for (let y = 0; y < wide.height && !isDrawn; y += 4) isDrawn = !at(wide.width / 2, y);
    const bars = [wide.x / 2, wide.width - wide.x / 2];
    return isDrawn && bars.every((x) => [0.1, 0.5, 0.9].every((y) => at(x, wide.height * y)));
  });
  // A tap in the letterboxed area still reaches the page under it.
  await g.touchPage(page, 'TutorialLayer1');
  await context.close();
});

test('offline: after the first visit the service worker starts the game with the server stopped', async () => {
  const own = await startServer(WEB);
  const { context, page } = await phonePage(browser);
  await page.goto(own.url);
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  await g.waitFor('the offline copy', () => page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active && navigator.serviceWorker.controller && veltisLoad.kept > 0;
  }), 30000, 200);
  await own.stop();
  await page.reload();
  await tapPrompt(page);
  await g.waitScene(page, 'splash', 15000, 0);
  await context.close();
});

test('a newly published build is loaded when the page checks, while the launch picture waits', async () => {
  const site = fs.mkdtempSync(path.join(OUT, 'site-'));
  fs.cpSync(WEB, site, { recursive: true, filter: (f) => !/CMake|Makefile|cmake|compile_commands|fonts-cut|src$/.test(path.basename(f)) });
  const own = await startServer(site);
  const { context, page } = await phonePage(browser);
  await page.goto(own.url);
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  // Published once the first visit's files are kept: a new worker waits while the old one keeps them.
  await g.waitFor('the offline copy', () => page.evaluate(async () => !!navigator.serviceWorker.controller &&
                                                                      veltisPage.version !== null && veltisLoad.kept > 0), 30000, 200);
  const old = JSON.parse(fs.readFileSync(path.join(site, 'version.json'), 'utf8')).version;
  const next = old + '-next';
  fs.writeFileSync(path.join(site, 'version.json'), JSON.stringify({ version: next }));
  // The new build's page carries a mark: the reloaded page must be it, not the old cached copy.
  const marked = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
    .replace('<head>', `<head><meta name="veltis-build" content="${next}">`);
  require('./delivery').publish(site, { 'index.html': marked }, { [old]: next });
  const reloaded = page.waitForNavigation({ timeout: 30000 });
  await page.evaluate(() => veltisPage.checkVersion());
  await reloaded;
  await g.waitFor('the new build', () => page.evaluate(async (next) => veltisPage.version === next &&
    (await caches.keys()).join() === 'veltis-' + next, next), 30000, 200).catch(async (e) => {
    const state = await page.evaluate(async () => ({ version: veltisPage.version, caches: await caches.keys() }));
    throw new Error(`${e.message}: the page has ${JSON.stringify(state)}`);
  });
  const mark = await page.evaluate(() => (document.querySelector('meta[name="veltis-build"]') || {}).content || null);
  assert.strictEqual(mark, next, 'the reloaded page is the new build\'s, not the old cached copy');
  await context.close();
  await own.stop();
});

require('./runtime').register(test, { server: () => server, phonePage: () => phonePage(browser) });
require('./devices').register(test, { server: () => server, phonePage: () => phonePage(browser), startParse, writeSaved,
                                      readSaved, DESKTOP, OUT, ASSETS });
require('./tap_areas').register(test, { server: () => server, phonePage: (viewport) => phonePage(browser, viewport) });
require('./delivery').tests(test, { WEB, OUT, startServer, startBrowser, phonePage, browser: () => browser });

(async () => {
  let failed = 0;
  try {
    server = await startServer(WEB);
    browser = await startBrowser();
    const only = process.env.VELTIS_WEB_TESTS ? new RegExp(process.env.VELTIS_WEB_TESTS) : null;
    for (const t of tests.filter((x) => !only || only.test(x.name))) {
      // A real browser on a busy machine now and then loses a protocol session or a deadline:
      // a test gets a second try, and a pass on it is reported as such.
      for (let attempt = 1; attempt <= 2; attempt++) {
        const began = Date.now();
        try {
          if (!browser.isConnected()) browser = await startBrowser();
          await t.fn();
          console.log(`ok   ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)` +
                      (attempt > 1 ? ' on its second try' : ''));
          break;
        } catch (e) {
          const pages = browser.isConnected() ? await browser.pages().catch(() => []) : [];
          for (const [i, p] of pages.entries()) {
            await p.screenshot({ path: path.join(OUT, `failed-${tests.indexOf(t)}-${attempt}-${i}.png`) }).catch(() => {});
            const s = await g.shown(p).catch(() => null);
            if (s) console.log(`     on screen: ${s.scene} ${s.overlay} alert=${s.alert} ` + JSON.stringify(s.panel).slice(0, 300));
          }
          console.log(`${attempt > 1 ? 'FAIL' : 'fail'} ${t.name}${attempt > 1 ? '' : ' (tried again)'}\n     ${e && e.stack ? e.stack : e}`);
          if (attempt > 1) failed++;
        }
      }
    }
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) await server.stop();
    stopAll();
  }
  console.log(failed ? `${failed} browser test(s) failed; pictures in ${OUT}` : `browser tests passed`);
  process.exit(failed ? 1 : 0);
})();
