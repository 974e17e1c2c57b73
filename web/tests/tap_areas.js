// The tap areas of the phone page (360 x 640 CSS pixels at a pixel ratio of 3, by touch): on the
// home screen, the pack list, the level list and the play screen, every tap target takes a tap
// anywhere within 44 CSS pixels around its centre, whatever the size of its picture. run.js
// registers the test.
'use strict';
const assert = require('assert/strict');
const g = require('./game');
const { seedStore, DIR, FILE, WHEN, CONFIG } = require('./runtime');

const MIN_CSS = 44;

// Each target on screen with its picture's size in CSS pixels, and the probes 21.5 CSS pixels
// off its centre (left, right, up, down) that reach another target or none.
async function tapAreas(page) {
  return page.evaluate((half) => {
    const read = (p) => { const s = UTF8ToString(p); Module._free(p); return JSON.parse(s); };
    const shown = read(Module._veltis_web_shown(veltisPage.run));
    const box = read(Module._veltis_web_letterbox(veltisPage.run));
    const rect = Module.canvas.getBoundingClientRect();
    const unit = Module.canvas.width / rect.width / box.scale;  // content units a CSS pixel
    return shown.targets.map((t, i) => {
      const missed = [];
      for (const [dx, dy] of [[-half, 0], [half, 0], [0, -half], [0, half]]) {
        const hit = Module._veltis_web_target_at(veltisPage.run, t.x + dx * unit, t.y + dy * unit);
        if (hit !== i) missed.push({ dx, dy, hit });
      }
      return { i, x: t.x, y: t.y, cssW: t.w / unit, cssH: t.h / unit, missed };
    });
  }, MIN_CSS / 2 - 0.5);
}

async function checkScreen(page, name) {
  const areas = await tapAreas(page);
  assert.ok(areas.length > 0, `${name}: no tap targets`);
  const small = areas.filter((a) => a.missed.length > 0);
  assert.deepEqual(small, [], `${name}: tap areas under ${MIN_CSS} CSS px`);
  return areas;
}

function register(test, env) {
  test('tap areas: every button of home, the pack list, the level list and play takes taps 44 CSS px across on a phone', async () => {
    const { context, page } = await env.phonePage({ width: 360, height: 640, deviceScaleFactor: 3 });
    try {
      await seedStore(page, env.server().url, [
        ['/veltis', WHEN, DIR], ['/veltis/documents', WHEN, DIR], ['/veltis/caches', WHEN, DIR],
        ['/veltis/documents/config', WHEN, FILE, CONFIG],
        ['/veltis/documents/settings', WHEN, FILE, '{"parse": {"baseUrl": ""}}']
      ]);
      await page.goto(env.server().url);
      await g.tapPrompt(page);
      await g.waitScene(page, 'GameHome', 30000);
      await g.waitFor('the play button', () => g.findImage(page, 'icon-start'));
      await g.sleep(2500);  // its entrance settles
      const seen = { home: await checkScreen(page, 'home') };
      await g.tapImageUntil(page, 'icon-start', async () => (await g.scene(page)) === 'PackSelection');
      await g.sleep(1500);
      seen.packs = await checkScreen(page, 'pack list');
      const pack = await g.waitFor('the first pack', () => g.findText(page, 'Initial Pack'));
      await g.tapContent(page, pack.x, pack.y);
      await g.waitScene(page, 'LevelSelection2');
      await g.sleep(1500);
      seen.levels = await checkScreen(page, 'level list');
      const first = await g.waitFor('level 1', () => g.findText(page, '1'));
      await g.tapContent(page, first.x, first.y);
      await g.waitScene(page, 'proto');
      await g.sleep(2000);
      seen.play = await checkScreen(page, 'play');
      for (const [name, areas] of Object.entries(seen)) {
        const least = Math.min(...areas.map((a) => Math.min(a.cssW, a.cssH)));
        console.log(`    ${name}: ${areas.length} targets, the smallest picture ${least.toFixed(0)} CSS px`);
      }
    } finally {
      await context.close();
    }
  });
}

module.exports = { register, tapAreas };
