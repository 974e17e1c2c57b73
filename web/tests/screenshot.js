// The README's picture: the game in a phone-sized browser page (360 x 640, two pixels a unit),
// on a level of the Medium Pack.   node web/tests/screenshot.js build-web docs/browser.png
'use strict';
const path = require('path');
const { startServer, startBrowser, phonePage, stopAll } = require('./browser');
const g = require('./game');

(async () => {
  const [dir, out] = [process.argv[2] || 'build-web', process.argv[3] || 'docs/browser.png'];
  const server = await startServer(path.resolve(dir));
  const browser = await startBrowser();
  try {
    const { page } = await phonePage(browser, { width: 360, height: 640 });
    await page.goto(server.url + '?arg=--play&arg=Medium%20Pack&arg=5');
    await g.tapPrompt(page);
    await g.waitScene(page, 'proto', 30000);
    await g.sleep(3000);
    await page.screenshot({ path: out, captureBeyondViewport: false });
    console.log(out);
  } finally {
    await browser.close().catch(() => {});
    await server.stop();
    stopAll();
  }
})().catch((e) => { console.error(e); stopAll(); process.exit(1); });
