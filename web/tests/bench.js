// Figures of the browser build in Debian's headless Chromium (a phone-sized page): sizes
// gzipped, navigation to the first frame and to an interactive home screen, the tab's CPU
// over 10 s on a still home screen and on the play scene at rest, and CPU per move on a
// 10 x 10 level. Prints them; asserts nothing.
//   node web/tests/bench.js [build-web]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { startServer, startBrowser, phonePage, stopAll } = require('./browser');
const g = require('./game');

const WEB = process.argv[2] || process.env.VELTIS_WEB_DIR || path.join(__dirname, '..', '..', 'build-web');

// The fields of /proc/PID/stat after the command's name, or null once the process is gone.
function statFields(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  } catch (e) {
    return null;
  }
}

// CPU seconds of every Chromium process (renderer, GPU, browser), from /proc.
function browserCpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  // The browser and its descendants (zygote, renderers), level by level.
  const pids = [rootPid];
  for (let grew = true; grew;) {
    grew = false;
    for (const entry of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(entry) || pids.includes(Number(entry))) continue;
      const fields = statFields(entry);
      if (fields && pids.includes(Number(fields[1]))) { pids.push(Number(entry)); grew = true; }
    }
  }
  let total = 0;
  for (const pid of pids) {
    const fields = statFields(pid);
    if (fields) total += (Number(fields[11]) + Number(fields[12])) / tick;
  }
  return total;
}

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

const tapPrompt = g.tapPrompt;

(async () => {
  const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
  let gzTotal = 0;
  for (const f of ['veltis.wasm', 'veltis.data', 'veltis.js', 'veltis-page.js', 'index.html']) {
    const raw = fs.readFileSync(path.join(WEB, f));
    const gz = zlib.gzipSync(raw, { level: 9 }).length;
    gzTotal += gz;
    console.log(`size ${f}: ${kb(raw.length)}, gzipped ${kb(gz)}`);
  }
  console.log(`size in all, gzipped: ${(gzTotal / 1024 / 1024).toFixed(2)} MB`);

  const server = await startServer(WEB);
  const browser = await startBrowser();
  try {
    const pid = browser.process().pid;
    const { page } = await phonePage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');

    // A returning player: the tutorial done once, then a fresh navigation to the home screen.
    await page.goto(server.url);
    await tapPrompt(page);
    await g.waitScene(page, 'TutorialLayer1', 30000);
    await g.sleep(600);
    await g.finishTutorial(page);
    await g.waitFor('saved', () => page.evaluate(() => veltisPage.persisted > 0));
    await g.sleep(500);

    await page.goto(server.url + '?again');
    await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
    const first = await page.evaluate(() => veltisPage.firstFrameMs);
    await tapPrompt(page);
    const tapped = await page.evaluate(() => performance.now());
    await g.waitScene(page, 'GameHome', 30000);
    // Interactive: the home screen's play button is drawn and its entrance has ended.
    await g.waitFor('the play button', () => g.findImage(page, 'icon-start'));
    const home = await page.evaluate(() => performance.getEntriesByName('veltis-scene-GameHome')[0].startTime);
    console.log(`navigation to the first frame (the launch picture): ${first.toFixed(0)} ms`);
    console.log(`navigation to the home screen: ${home.toFixed(0)} ms ` +
                `(of which ${(tapped - first).toFixed(0)} ms waiting for the test's tap)`);

    await g.sleep(3000);
    let cpu = await cpuOver(page, cdp, pid, 10000);
    console.log(`CPU over 10 s, still home screen: page main thread ${cpu.page.toFixed(2)} % of a core, ` +
                `all browser processes ${cpu.all.toFixed(2)} %`);

    // The 10 x 10 level, straight from the address.
    await page.goto(server.url + '?arg=--play&arg=Hard%20Pack&arg=81');
    await tapPrompt(page);
    await g.waitScene(page, 'proto', 30000);
    await g.sleep(3000);
    cpu = await cpuOver(page, cdp, pid, 10000);
    console.log(`CPU over 10 s, play scene at rest: page main thread ${cpu.page.toFixed(2)} % of a core, ` +
                `all browser processes ${cpu.all.toFixed(2)} %`);

    const level = g.levels('hard')[80];
    const moves = [];
    for (let i = 0; i < 10; i++) moves.push(i % 2 ? `R${1 + (i % 10)}L` : `C${1 + (i % 10)}D`);
    const t0 = await taskSeconds(cdp), c0 = browserCpuSeconds(pid);
    const began = Date.now();
    await g.playLevel(page, level, moves, { keepGoing: true });
    const seconds = (Date.now() - began) / 1000;
    const t1 = await taskSeconds(cdp), c1 = browserCpuSeconds(pid);
    console.log(`CPU per move on a 10 x 10 level (swipe, slide and lighting, ${moves.length} moves over ` +
                `${seconds.toFixed(1)} s): page main thread ${((t1 - t0) * 1000 / moves.length).toFixed(1)} ms, ` +
                `all browser processes ${((c1 - c0) * 1000 / moves.length).toFixed(1)} ms`);
  } finally {
    await browser.close().catch(() => {});
    await server.stop();
    stopAll();
  }
})().catch((e) => { console.error(e); stopAll(); process.exit(1); });
