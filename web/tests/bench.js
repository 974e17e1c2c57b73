// Figures of the browser build in Debian's headless Chromium (a 360 x 640 phone page at a pixel
// ratio of 3, by touch), side by side with the peer's web build (PEER_WEB_DIR, from
// bench/peer_web.sh): sizes gzipped (what the first frame needs, and all the page fetches),
// navigation to the first frame and to an interactive home screen from a cold start (no cached
// copy), CPU over 10 s of a still screen (the page's main thread and all browser processes) and
// per move; at 1x and 4x CPU throttling, with and without Chromium's slow 4G emulation.
// Prints a table; asserts nothing.
//   node web/tests/bench.js [build-web] [peer site]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { startServer, startBrowser, phonePage, stopAll, browserCpuSeconds } = require('./browser');
const g = require('./game');

const WEB = process.argv[2] || process.env.VELTIS_WEB_DIR || path.join(__dirname, '..', '..', 'build-web');
const PEER = process.argv[3] || process.env.PEER_WEB_DIR || null;
const { PredefinedNetworkConditions } = require('puppeteer-core');


async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function cpuOver(page, cdp, pid, ms) {
  const t0 = await taskSeconds(cdp), c0 = browserCpuSeconds(pid);
  await g.sleep(ms);
  const t1 = await taskSeconds(cdp), c1 = browserCpuSeconds(pid);
  return { page: (t1 - t0) / (ms / 1000) * 100, all: (c1 - c0) / (ms / 1000) * 100 };
}


// The fixed timers between the tap and an interactive home screen: the launch picture's 900 ms,
// the splash's 500 ms and the home screen's 800 ms fade.
const FIXED_MS = 900 + 500 + 800;
const PHONE = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function phone(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  return { context, page, cdp };
}

// A cold start: no offline copy, nothing in the HTTP cache; saved data kept. The service
// worker stays out of the way from here on: the network emulation throttles the page's own
// requests, not a worker's.
async function forget(page, cdp) {
  await page.setBypassServiceWorker(true);
  await page.evaluate(async () => {
    for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
    for (const k of await caches.keys()) await caches.delete(k);
  }).catch(() => {});
  await cdp.send('Network.clearBrowserCache');
}

async function conditions(page, cdp, slow, cpu) {
  await page.emulateNetworkConditions(slow ? PredefinedNetworkConditions['Slow 4G'] : null);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
}

// Bytes that went over the wire (gzipped where served so), by the time of the game's first
// frame and in all.
async function wire(page, firstMs) {
  return page.evaluate((firstMs) => {
    let first = 0, all = 0;
    for (const e of performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))) {
      const bytes = e.transferSize || 0;  // headers and the body as sent
      all += bytes;
      if (e.responseEnd <= firstMs) first += bytes;
    }
    return { bytesFirst: first, bytesAll: all };
  }, firstMs);
}

async function veltis(browser, pid, url, slow, cpu) {
  const { context, page, cdp } = await phone(browser);
  const out = {};
  try {
    // A returning player: the tutorial done once (unthrottled), then a cold start.
    await page.goto(url);
    await g.tapPrompt(page);
    await g.waitScene(page, 'TutorialLayer1', 30000);
    await g.sleep(600);
    await g.finishTutorial(page);
    await g.waitFor('saved', () => page.evaluate(() => veltisPage.persisted > 0));
    await g.sleep(500);
    await forget(page, cdp);
    await conditions(page, cdp, slow, cpu);
    await page.goto(url + '?again');
    await page.waitForSelector('#tap', { visible: true, timeout: 120000 });
    // The page's first frame is its launch picture; the game's draws the same picture.
    out.game = await page.evaluate(() => veltisPage.firstFrameMs);
    out.first = await page.evaluate(() => (veltisLoad.launchMs === undefined ? veltisPage.firstFrameMs : veltisLoad.launchMs));
    await g.tapPrompt(page);
    const tapped = await page.evaluate(() => performance.now());
    await g.waitScene(page, 'GameHome', 120000);
    await g.waitFor('the play button', () => g.findImage(page, 'icon-start'), 30000);
    out.home = await page.evaluate(() => performance.now());
    out.tapWait = tapped - out.game;
    await g.waitFor('the sounds', () => page.evaluate(() => !!veltisLoad.landed.sounds), 120000, 200);
    Object.assign(out, await wire(page, out.game));
    await g.sleep(3000);
    out.still = await cpuOver(page, cdp, pid, 10000);
    await conditions(page, cdp, false, 1);
    await page.goto(url + '?arg=--play&arg=Hard%20Pack&arg=81');
    await g.tapPrompt(page);
    await g.waitScene(page, 'proto', 30000);
    await conditions(page, cdp, slow, cpu);
    await g.sleep(3000);
    out.rest = await cpuOver(page, cdp, pid, 10000);
    const level = g.levels('hard')[80];
    const moves = [];
    for (let i = 0; i < 10; i++) moves.push(i % 2 ? `R${1 + (i % 10)}L` : `C${1 + (i % 10)}D`);
    const t0 = await taskSeconds(cdp), c0 = browserCpuSeconds(pid);
    await g.playLevel(page, level, moves, { keepGoing: true });
    out.move = { page: (await taskSeconds(cdp) - t0) * 1000 / moves.length, all: (browserCpuSeconds(pid) - c0) * 1000 / moves.length };
  } finally {
    await context.close();
  }
  return out;
}

async function peer(browser, pid, url, slow, cpu) {
  const { context, page, cdp } = await phone(browser);
  const out = {};
  try {
    await conditions(page, cdp, slow, cpu);
    await page.goto(url + 'sixteen.html');
    // Its first frame: the puzzle's canvas drawn, which is when the page shows it.
    await page.waitForFunction(() => {
      const main = document.getElementById('puzzle'), canvas = document.getElementById('puzzlecanvas');
      return main && canvas && main.style.display !== 'none' && canvas.width > 0;
    }, { timeout: 120000, polling: 20 });
    out.first = out.game = await page.evaluate(() => performance.now());
    out.home = out.first;  // the puzzle plays at once
    out.tapWait = 0;
    await g.sleep(1000);
    Object.assign(out, await wire(page, out.first + 1000));
    await g.sleep(2000);
    out.still = await cpuOver(page, cdp, pid, 10000);
    out.rest = out.still;
    const box = await (await page.$('#puzzlecanvas')).boundingBox();
    const t0 = await taskSeconds(cdp), c0 = browserCpuSeconds(pid);
    const n = 10;
    for (let i = 0; i < n; i++) {
      // The arrows at the board's left edge turn a row.
      await page.touchscreen.tap(box.x + box.width * 0.06, box.y + box.height * (0.3 + 0.1 * (i % 4)));
      await g.sleep(400);
    }
    out.move = { page: (await taskSeconds(cdp) - t0) * 1000 / n, all: (browserCpuSeconds(pid) - c0) * 1000 / n };
  } finally {
    await context.close();
  }
  return out;
}

(async () => {
  // Gzipped, as the original bench counted; the page is served brotli where the browser takes it.
  const sizeOf = (dir, files, suffix = '.gz') => files.reduce((sum, f) => {
    const copy = path.join(dir, f + suffix);
    return sum + (fs.existsSync(copy) ? fs.statSync(copy).size
                                      : zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length);
  }, 0);
  const page = ['index.html', 'veltis-page.js', 'veltis-load.js', 'veltis.js', 'veltis.wasm', 'veltis-core.js', 'veltis-core.data',
                'veltis-launch-4x.js', 'veltis-launch-4x.data'];
  const late = ['veltis-play-4x.js', 'veltis-play-4x.data', 'veltis-sounds.js', 'veltis-sounds.data'];
  const mb = (n) => (n / 1024 / 1024).toFixed(2);
  const all = page.concat(late);
  console.log(`Veltis files at a pixel ratio of 3 (MB of 2^20 bytes), gzipped: the game's first frame ` +
              `${mb(sizeOf(WEB, page))} (wasm ${mb(sizeOf(WEB, ['veltis.wasm']))}), after it ${mb(sizeOf(WEB, late))} ` +
              `(pictures, packs and fonts ${mb(sizeOf(WEB, ['veltis-play-4x.data']))}, sounds ${mb(sizeOf(WEB, ['veltis-sounds.data']))}), ` +
              `whole ${mb(sizeOf(WEB, all))}; brotli (as served): first frame ${mb(sizeOf(WEB, page, '.br'))}, ` +
              `whole ${mb(sizeOf(WEB, all, '.br'))}; the page's own first frame (its launch picture) needs index.html: ` +
              `${(sizeOf(WEB, ['index.html'], '.br') / 1024).toFixed(0)} KB`);
  if (PEER) {
    console.log(`peer files, gzipped: ${mb(sizeOf(PEER, ['sixteen.html', 'js/sixteen.js', 'js/sixteen.wasm']))} MB`);
  }
  const server = await startServer(WEB);
  const peerServer = PEER ? await startServer(PEER) : null;
  const browser = await startBrowser();
  const rows = [];
  try {
    const pid = browser.process().pid;
    for (const slow of [false, true]) {
      for (const cpu of [1, 4]) {
        const label = `${cpu}x CPU, ${slow ? 'slow 4G' : 'loopback'}`;
        rows.push([`Veltis, ${label}`, await veltis(browser, pid, server.url, slow, cpu)]);
        if (peerServer) rows.push([`peer, ${label}`, await peer(browser, pid, peerServer.url, slow, cpu)]);
      }
    }
  } finally {
    await browser.close().catch(() => {});
    await server.stop();
    if (peerServer) await peerServer.stop();
    stopAll();
  }
  const f = (n, d = 0) => (n === undefined ? '-' : n.toFixed(d));
  console.log('\n| run | wire MB before the game\'s first frame / all | first frame ms: page / game | ' +
              'interactive home ms (less tap wait and fixed timers) | ' +
              'still screen CPU % page / all | play at rest CPU % page / all | per move ms page / all |');
  console.log('|---|---|---|---|---|---|---|');
  for (const [name, r] of rows) {
    const net = r.home - r.tapWait - (name.startsWith('Veltis') ? FIXED_MS : 0);
    console.log(`| ${name} | ${mb(r.bytesFirst)} / ${mb(r.bytesAll)} | ${f(r.first)} / ${f(r.game)} | ${f(r.home)} (${f(net)}) | ` +
                `${f(r.still.page, 2)} / ${f(r.still.all, 2)} | ${f(r.rest.page, 2)} / ${f(r.rest.all, 2)} | ` +
                `${f(r.move.page, 1)} / ${f(r.move.all, 1)} |`);
  }
})().catch((e) => { console.error(e); stopAll(); process.exit(1); });
