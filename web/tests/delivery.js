// How the build is delivered: the page server's compression and cache headers, what the page
// fetches and when, and a broken build's start. Run by run.js.
'use strict';
const assert = require('assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const g = require('./game');

// Publishes changed files into a copy of the build the way a host would receive them: the gzip
// and brotli copies follow each file; the service worker's list is rewritten unless the file is meant to
// arrive broken (listed in broken), and swEdits replace texts in sw.js.
const quickBrotli = (b) => zlib.brotliCompressSync(b, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 4 } });

function publish(site, files, swEdits = {}, broken = []) {
  let sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  for (const [name, content] of Object.entries(files)) {
    const file = path.join(site, name);
    const old = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
    fs.writeFileSync(file, content);
    fs.writeFileSync(file + '.gz', zlib.gzipSync(content));
    fs.writeFileSync(file + '.br', quickBrotli(content));
    if (!broken.includes(name)) {
      sw = sw.replace(old, crypto.createHash('sha256').update(content).digest('hex'));
    }
  }
  for (const [from, to] of Object.entries(swEdits)) sw = sw.split(from).join(to);
  fs.writeFileSync(path.join(site, 'sw.js'), sw);
  fs.writeFileSync(path.join(site, 'sw.js.gz'), zlib.gzipSync(sw));
  fs.writeFileSync(path.join(site, 'sw.js.br'), quickBrotli(sw));
}

function copyBuild(web, out) {
  const site = fs.mkdtempSync(path.join(out, 'site-'));
  fs.cpSync(web, site, { recursive: true,
                         filter: (f) => !/CMake|Makefile|cmake|compile_commands|fonts-cut|^src$/.test(path.basename(f)) });
  return site;
}

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

function tests(test, { WEB, OUT, startServer, startBrowser, phonePage, browser }) {
  test('the page server sends each file brotli- or gzip-compressed as asked, with Vary, an ETag and revalidation', async () => {
    const own = await startServer(WEB);
    try {
      for (const name of ['veltis.wasm', 'veltis-core.data', 'index.html']) {
        const raw = fs.readFileSync(path.join(WEB, name));
        const url = own.url + (name === 'index.html' ? '' : name);
        const zipped = await get(url, { 'Accept-Encoding': 'gzip, deflate' });
        assert.equal(zipped.status, 200, name);
        assert.equal(zipped.headers['content-encoding'], 'gzip', name);
        assert.equal(zipped.headers.vary, 'Accept-Encoding', name);
        assert.equal(zipped.headers['cache-control'], 'no-cache', name);
        assert.ok(zlib.gunzipSync(zipped.body).equals(raw), `${name}: the gzip copy is the file`);
        assert.ok(zipped.body.length < raw.length * 0.9, `${name} is smaller gzipped`);
        const plain = await get(url);
        assert.equal(plain.headers['content-encoding'], undefined, name);
        assert.equal(plain.headers.vary, 'Accept-Encoding', name);
        assert.ok(plain.body.equals(raw), name);
        const again = await get(url, { 'Accept-Encoding': 'gzip', 'If-None-Match': zipped.headers.etag });
        assert.equal(again.status, 304, `${name}: unchanged, not sent again`);
        // Brotli where the browser takes it (Chromium does, here too), smaller still.
        const br = await get(url, { 'Accept-Encoding': 'gzip, deflate, br, zstd' });
        assert.equal(br.headers['content-encoding'], 'br', name);
        assert.equal(br.headers.vary, 'Accept-Encoding', name);
        assert.ok(zlib.brotliDecompressSync(br.body).equals(raw), `${name}: the brotli copy is the file`);
        assert.ok(br.body.length <= zipped.body.length, `${name}: brotli is no larger`);
        assert.notEqual(br.headers.etag, zipped.headers.etag, 'each copy has its own ETag');
      }
      assert.equal((await get(own.url + 'veltis.wasm.gz')).status, 404, 'the gzip copies are no addresses');
      assert.equal((await get(own.url + 'veltis.wasm.br')).status, 404, 'nor the brotli ones');
      assert.equal((await get(own.url + 'veltis.wasm')).headers['content-type'], 'application/wasm');
    } finally {
      await own.stop();
    }
  });

  test('the page shows the launch picture before the game arrives, fetches the pictures of its pixel ratio only, what the first frame needs first and once, the rest after the wasm', async () => {
    const { context, page } = await phonePage(browser());
    try {
      const own = await startServer(WEB);
      try {
        // The launch picture is on the page before the game has arrived.
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        await page.setRequestInterception(true);
        page.on('request', (r) => (r.url().endsWith('/veltis.wasm') ? held.then(() => r.continue()) : r.continue()));
        await page.goto(own.url, { waitUntil: 'domcontentloaded' });
        await g.waitFor('the launch picture', () => page.evaluate(() => veltisLoad.launchMs !== undefined), 10000, 50);
        assert.deepEqual(await page.$eval('#launch', (e) => [e.naturalWidth, e.naturalHeight, getComputedStyle(e).visibility]),
                         [640, 1136, 'visible']);
        assert.equal(await page.evaluate(() => veltisPage.firstFrameMs), undefined, 'the game has not drawn');
        release();
        await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
        assert.equal(await page.$eval('#launch', (e) => getComputedStyle(e).display), 'none', 'the game draws it now');
        await g.waitFor('the sounds', () => page.evaluate(() => !!veltisLoad.landed.sounds), 30000, 200);
        const seen = await page.evaluate(() => ({
          first: veltisPage.firstFrameMs,
          files: performance.getEntriesByType('resource').map((e) => ({ name: e.name.split('/').pop(), start: e.startTime,
                                                                         end: e.responseEnd }))
        }));
        const names = seen.files.map((f) => f.name);
        // 320 x 480 CSS pixels at a ratio of 2: the content area's scale is 2.
        assert.ok(names.includes('veltis-launch-2x.data') && names.includes('veltis-play-2x.data'), JSON.stringify(names));
        assert.ok(!names.some((n) => /-(1x|4x)\./.test(n)), JSON.stringify(names));
        // What the first frame needs is asked for once, by the page's head (the loaders take the
        // preloaded answers); the rest once the wasm is in.
        for (const early of ['veltis.wasm', 'veltis-core.data', 'veltis.js']) {
          assert.equal(names.filter((n) => n === early).length, 1, `${early} fetched once: ${JSON.stringify(names)}`);
        }
        const wasm = seen.files.find((x) => x.name === 'veltis.wasm');
        for (const late of ['veltis-play-2x.data', 'veltis-sounds.data']) {
          const f = seen.files.find((x) => x.name === late);
          assert.ok(f && f.start >= wasm.end, `${late} after the wasm (${JSON.stringify(f)}, ${JSON.stringify(wasm)})`);
        }
        const sounds = seen.files.find((x) => x.name === 'veltis-sounds.data');
        const play = seen.files.find((x) => x.name === 'veltis-play-2x.data');
        assert.ok(sounds.start >= play.end, 'the sounds after what play needs');
        await g.tapPrompt(page);
        await g.waitScene(page, 'splash', 15000, 0);
        // The stand-ins have given way to the sounds: an MP3 tune, effects as IMA ADPCM WAV.
        const heads = await page.evaluate(() => ['puzzle-1-a.mp3', 'chime.wav', 'buttonsound/whip.wav'].map((f) => {
          const bytes = FS.readFile('/assets/sounds/' + f);
          return { size: bytes.length, head: Array.from(bytes.subarray(0, 22)) };
        }));
        assert.ok(heads[0].size > 100000 && (String.fromCharCode(...heads[0].head.slice(0, 3)) === 'ID3' ||
                  (heads[0].head[0] === 0xff && (heads[0].head[1] & 0xe0) === 0xe0)), JSON.stringify(heads[0]));
        for (const wav of heads.slice(1)) {
          assert.equal(String.fromCharCode(...wav.head.slice(8, 12)), 'WAVE');
          assert.equal(wav.head[20] | (wav.head[21] << 8), 0x11, 'IMA ADPCM');
        }
      } finally {
        await own.stop();
      }
    } finally {
      await context.close();
    }
  });

  test('the launch picture keeps its aspect on every window shape, and "Tap to play" covers none of it', async () => {
    const { PNG } = require('pngjs');
    const sizes = { 'splashi4.png': 480 / 320, 'splashi5.png': 568 / 320, 'splashipadr.png': 480 / 360 };
    for (const viewport of [{ width: 360, height: 640 }, { width: 320, height: 480 }, { width: 412, height: 915 },
                            { width: 800, height: 400 }, { width: 768, height: 1024 }]) {
      const { context, page } = await phonePage(browser(), viewport);
      try {
        const own = await startServer(WEB);
        try {
          await page.goto(own.url);
          await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
          const picture = (await g.shown(page)).drawn.find((c) => c.kind === 'image' && c.name.includes('splash'));
          const aspect = sizes[picture.name.split('/').pop().replace(/@[24]x/, '')];
          assert.ok(Math.abs(picture.h / picture.w - aspect) < 0.01, `${JSON.stringify(viewport)}: ${JSON.stringify(picture)}`);
          // The prompt's box, and the picture under it without the prompt: all white.
          const box = await page.$eval('#tap span', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
          await page.$eval('#tap', (e) => { e.style.visibility = 'hidden'; });
          const shot = PNG.sync.read(await page.screenshot({ clip: { x: box[0], y: box[1], width: box[2], height: box[3] } }));
          let covered = 0;
          for (let i = 0; i < shot.data.length; i += 4) if (shot.data[i] + shot.data[i + 1] + shot.data[i + 2] < 700) covered++;
          assert.equal(covered, 0, `${JSON.stringify(viewport)}: the prompt at ${box} covers ${covered} pixels of the picture`);
          assert.ok(box[1] > 0 && box[1] + box[3] < viewport.height, 'the prompt is on the page');
        } finally {
          await own.stop();
        }
      } finally {
        await context.close();
      }
    }
  });

  test('a build that cannot start says so in the page, "Try again" takes the network, and the build fixed in place is played', async () => {
    const site = copyBuild(WEB, OUT);
    const wasm = fs.readFileSync(path.join(site, 'veltis.wasm'));
    const own = await startServer(site);
    const { context, page } = await phonePage(browser());
    try {
      // The upload of the wasm was cut short: the build's list still names the whole file.
      publish(site, { 'veltis.wasm': wasm.subarray(0, wasm.length >> 1) }, {}, ['veltis.wasm']);
      await page.goto(own.url);
      await page.waitForSelector('#failed', { visible: true, timeout: 30000 });
      assert.equal(await page.$eval('#failed-message', (e) => e.textContent), 'Veltis could not start.');
      assert.equal(await page.$eval('#retry', (e) => e.textContent), 'Try again');
      const french = await startBrowser('fr-FR');
      try {
        const fr = (await phonePage(french)).page;
        await fr.goto(own.url);
        await fr.waitForSelector('#failed', { visible: true, timeout: 30000 });
        assert.equal(await fr.$eval('#failed-message', (e) => e.textContent), 'Veltis n\u2019a pas pu d\u00e9marrer.');
        assert.equal(await fr.$eval('#retry', (e) => e.textContent), 'R\u00e9essayer');
      } finally {
        await french.close();
      }
      await g.waitFor('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), 15000, 200);
      // "Try again" lets go of the offline copy and its worker, and starts afresh.
      const reloaded = page.waitForNavigation({ timeout: 15000 });
      await page.click('#retry');
      await reloaded;
      await page.waitForSelector('#failed', { visible: true, timeout: 30000 });
      // With the worker in place again the cut file is still refused, never kept.
      await g.waitFor('the service worker', () => page.evaluate(() => !!navigator.serviceWorker.controller), 15000, 200);
      await page.reload();
      await page.waitForSelector('#failed', { visible: true, timeout: 30000 });
      // Fixed in place, under the same version: the next start plays it.
      publish(site, { 'veltis.wasm': wasm });
      await page.reload();
      await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
      await g.tapPrompt(page);
      await g.waitScene(page, 'splash', 15000, 0);
      assert.equal(await page.$eval('#failed', (e) => getComputedStyle(e).display), 'none');
    } finally {
      await context.close();
      await own.stop();
    }
  });
}

module.exports = { tests, publish, copyBuild };
