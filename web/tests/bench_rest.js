// The page at rest and per move, at 1x and 4x CPU throttling (a mid-range phone): the page
// thread's share of a core and every Chromium process's, on a still home screen and on a 10 x 10
// board with lit chains (their gems pulse), the loop's turns and the canvas pixels uploaded per
// second there, and page-thread time per move. Prints them; asserts nothing.
//   node web/tests/bench_rest.js [build-web]
'use strict';
const path = require('path');
const { startServer, startBrowser, phonePage, stopAll, browserCpuSeconds } = require('./browser');
const g = require('./game');

const WEB = process.argv[2] || process.env.VELTIS_WEB_DIR || path.join(__dirname, '..', '..', 'build-web');


async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Counts what reaches the canvas, whichever code puts it there.
function countUploads() {
  window.veltisUploaded = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    window.veltisUploaded += rest.length >= 6 ? rest[4] * rest[5] : image.width * image.height;
    return put.call(this, image, ...rest);
  };
  if (!window.WebGL2RenderingContext) return;
  const gl = WebGL2RenderingContext.prototype, sub = gl.texSubImage2D, whole = gl.texImage2D;
  gl.texSubImage2D = function (...args) {
    window.veltisUploaded += args[4] * args[5];
    return sub.apply(this, args);
  };
  gl.texImage2D = function (...args) {
    window.veltisUploaded += args.length >= 9 ? args[3] * args[4] : 0;
    return whole.apply(this, args);
  };
}

async function rest(page, cdp, pid, what, ms = 10000) {
  const read = () => page.evaluate(() => ({
    pixels: window.veltisUploaded || 0,
    turns: window.veltisPage && veltisPage.loopTurns ? veltisPage.loopTurns() : NaN
  }));
  const t0 = await taskSeconds(cdp), c0 = browserCpuSeconds(pid), u0 = await read();
  await g.sleep(ms);
  const t1 = await taskSeconds(cdp), c1 = browserCpuSeconds(pid), u1 = await read();
  const s = ms / 1000;
  console.log(`  ${what}: page thread ${((t1 - t0) / s * 100).toFixed(2)} % of a core, all browser processes ` +
              `${((c1 - c0) / s * 100).toFixed(2)} %, ${((u1.pixels - u0.pixels) / s / 1000).toFixed(0)} k canvas ` +
              `pixels/s, ${((u1.turns - u0.turns) / s).toFixed(1)} loop turns/s`);
}

(async () => {
  const server = await startServer(WEB);
  const browser = await startBrowser();
  try {
    const pid = browser.process().pid;
    const level = g.levels('hard')[80];
    const solution = g.solutions()[level.levelID];
    for (const rate of [1, 4]) {
      console.log(`CPU throttled ${rate}x (360 x 640 page, device scale 3):`);
      const { context, page } = await phonePage(browser, { width: 360, height: 640 });
      await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.evaluateOnNewDocument(countUploads);
      const cdp = await page.createCDPSession();
      await cdp.send('Performance.enable');
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      // A returning player's home screen: a saved "config" past the first run.
      await page.goto(server.url);
      await page.waitForSelector('#tap', { visible: true, timeout: 60000 });
      await g.sleep(2000);  // the first start's own saves are written by then
      await page.evaluate((text) => { FS.writeFile('/veltis/documents/config', text); veltisPage.persist(); },
                          JSON.stringify({ isSoundOn: true, isFirstTime: false, isNotifFirstTime: false, inNotifOn: false }));
      await g.waitFor('config saved', () => page.evaluate(() => veltisPage.persisted > 0), 30000);
      await page.reload();
      await g.tapPrompt(page);
      await g.waitScene(page, 'GameHome', 60000);
      await g.sleep(4000);
      await rest(page, cdp, pid, 'still home screen');

      await page.goto(server.url + '?arg=--play&arg=Hard%20Pack&arg=81');
      await g.tapPrompt(page);
      await g.waitScene(page, 'proto', 60000);
      // All but the last move of its solution: chains lit, the level not yet won.
      const t0 = await taskSeconds(cdp);
      await g.playLevel(page, level, solution.slice(0, -1), { keepGoing: true });
      const t1 = await taskSeconds(cdp);
      await g.sleep(3000);
      await rest(page, cdp, pid, '10 x 10 board at rest, chains lit');
      console.log(`  per move on it (swipe, slide, lighting; ${solution.length - 1} moves, 600 ms apart): page thread ` +
                  `${((t1 - t0) * 1000 / (solution.length - 1)).toFixed(1)} ms`);
      await context.close();
    }
  } finally {
    await browser.close().catch(() => {});
    await server.stop();
    stopAll();
  }
})().catch((e) => { console.error(e); stopAll(); process.exit(1); });
