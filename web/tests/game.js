// Driving Veltis in a page: what is on screen (from the game's own draw list), content units
// to page pixels, taps and swipes by touch, waiting for scenes.
'use strict';
const fs = require('fs');
const path = require('path');

const ASSETS = path.join(__dirname, '..', '..', 'assets');

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

async function shown(page) {
  return page.evaluate(() => {
    if (!window.veltisPage || !veltisPage.run) return null;
    const p = Module._veltis_web_shown(veltisPage.run);
    const s = UTF8ToString(p);
    Module._free(p);
    return JSON.parse(s);
  });
}

// Page (CSS) pixels of a point in content units.
async function toPage(page, x, y) {
  return page.evaluate((x, y) => {
    const p = Module._veltis_web_letterbox(veltisPage.run);
    const box = JSON.parse(UTF8ToString(p));
    Module._free(p);
    const r = Module.canvas.getBoundingClientRect();
    const sx = r.width / Module.canvas.width, sy = r.height / Module.canvas.height;
    return { x: r.left + (box.x + x * box.scale) * sx, y: r.top + (box.y + y * box.scale) * sy };
  }, x, y);
}

async function letterbox(page) {
  return page.evaluate(() => {
    const p = Module._veltis_web_letterbox(veltisPage.run);
    const box = JSON.parse(UTF8ToString(p));
    Module._free(p);
    return { ...box, width: Module.canvas.width, height: Module.canvas.height };
  });
}

async function waitFor(what, test, timeoutMs = 15000, stepMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(stepMs);
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function scene(page) {
  return page.evaluate(() => document.body.dataset.scene || '');
}

// Waits until the scene is on screen, or, with `since` (a count of scene changes taken
// earlier with sceneCount), until it has been on screen at any time after that mark.
async function waitScene(page, name, timeoutMs = 15000, since = null) {
  const test = () => page.evaluate((name, since) => {
    const seen = veltisPage.scenes || [];
    return (document.body.dataset.scene || '') === name ||
           (since !== null && seen.slice(since).some((s) => s === name || s.startsWith(name + '+')));
  }, name, since);
  try {
    await waitFor(`scene ${name}`, test, timeoutMs);
  } catch (e) {
    throw new Error(`timed out waiting for scene ${name}; scenes so far: ` +
                    (await page.evaluate(() => (veltisPage.scenes || []).join(', '))));
  }
}

async function sceneCount(page) {
  return page.evaluate(() => (veltisPage.scenes || []).length);
}

async function tapContent(page, x, y) {
  const p = await toPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

async function swipeContent(page, x1, y1, x2, y2, steps = 5) {
  const a = await toPage(page, x1, y1);
  const b = await toPage(page, x2, y2);
  await page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= steps; i++) {
    await sleep(10);
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
  }
  await page.touchscreen.touchEnd();
}

// The first drawn picture whose file contains the name.
async function findImage(page, name) {
  const s = await shown(page);
  return s && s.drawn.find((c) => c.kind === 'image' && c.name.includes(name));
}

async function findText(page, text, where = 'drawn') {
  const s = await shown(page);
  return s && s[where].find((c) => c.kind === 'text' && c.name === text);
}

async function tapImage(page, name) {
  const c = await waitFor(`picture ${name}`, () => findImage(page, name));
  await tapContent(page, c.x, c.y);
}

// Taps the picture until the condition holds: a screen still coming in may not take taps yet.
async function tapImageUntil(page, name, condition, attempts = 4) {
  for (let i = 0; i < attempts; i++) {
    await tapImage(page, name);
    try {
      await waitFor(`the tap on ${name}`, condition, 3000);
      return;
    } catch (e) { /* again */ }
  }
  throw new Error(`tapping ${name} did nothing`);
}

// Presses the key until the condition holds: a screen still coming in may not take it yet.
async function pressUntil(page, key, condition, attempts = 4) {
  for (let i = 0; i < attempts; i++) {
    await page.keyboard.press(key);
    try {
      await waitFor(`the ${key} key`, condition, 3000);
      return;
    } catch (e) { /* again */ }
  }
  throw new Error(`pressing ${key} did nothing`);
}

// Taps the button of the alert on screen with this label (or this position from the left).
async function answerAlert(page, which) {
  const s = await shown(page);
  const buttons = s.panel.filter((c) => c.kind === 'text').slice(2);  // after its title and message
  const index = typeof which === 'number' ? which : buttons.findIndex((b) => b.name === which);
  if (!buttons[index]) throw new Error(`the alert has no button ${which}: ${JSON.stringify(s.panel)}`);
  const before = JSON.stringify(s.panel);
  await tapContent(page, buttons[index].x, buttons[index].y);
  await waitFor('the alert answered', async () => {
    const now = await shown(page);
    return !now || !now.alert || JSON.stringify(now.panel) !== before;
  });
}

function levels(pack) {
  return JSON.parse(fs.readFileSync(path.join(ASSETS, 'packs', pack + '.txt'), 'utf8'));
}

// The stored solutions of every shipped level, the expert pack's too.
function solutions() {
  const out = {};
  for (const file of ['solutions.json', 'expert_solutions.json']) {
    for (const s of JSON.parse(fs.readFileSync(path.join(ASSETS, 'packs', file), 'utf8'))) {
      out[s.levelID] = s.moves.split(' ');
    }
  }
  return out;
}

// The board's tiles: the squares of the size that as many are drawn of as the level has tiles.
function tilesOf(drawn, count) {
  const squares = drawn.filter((c) => c.kind === 'rect' && Math.abs(c.w - c.h) < 0.5 && c.w >= 15 && c.w <= 120);
  const bySize = new Map();
  for (const s of squares) {
    const k = Math.round(s.w);
    bySize.set(k, (bySize.get(k) || []).concat([s]));
  }
  for (const list of bySize.values()) if (list.length === count) return list;
  return null;
}

// Plays a level's stored solution by swipes: each move is a drag of 20 units on a tile of its
// row or column ("R2L": left on row 2, "C3U": up on column 3).
async function playLevel(page, level, moves, options = {}) {
  const start = level.startConfiguration;
  const s = await waitFor('the board', async () => {
    const now = await shown(page);
    return now && now.scene === 'proto' && tilesOf(now.drawn, start.length) ? now : null;
  });
  const tiles = tilesOf(s.drawn, start.length);
  // The grid from the tiles where they start: reading order on both sides.
  const byPlace = [...tiles].sort((a, b) => (Math.abs(a.y - b.y) > 1 ? a.y - b.y : a.x - b.x));
  const cells = [...start].sort((a, b) => (a.row !== b.row ? a.row - b.row : a.col - b.col));
  const pitch = tiles[0].w + Math.max(1, tiles[0].w * 0.05);
  const ref = { x: byPlace[0].x, y: byPlace[0].y, row: cells[0].row, col: cells[0].col };
  let cellPitch = pitch;
  for (let i = 1; i < cells.length; i++) {
    if (cells[i].row !== ref.row) { cellPitch = (byPlace[i].y - ref.y) / (cells[i].row - ref.row); break; }
    if (cells[i].col !== ref.col) { cellPitch = (byPlace[i].x - ref.x) / (cells[i].col - ref.col); break; }
  }
  for (const move of moves) {
    const isRow = move[0] === 'R';
    const line = parseInt(move.slice(1, -1), 10);
    const way = move[move.length - 1];
    // The board at rest: no light cue drawn over its squares.
    const current = await waitFor('the board at rest', async () => tilesOf((await shown(page)).drawn, start.length));
    const want = isRow ? ref.y + (line - ref.row) * cellPitch : ref.x + (line - ref.col) * cellPitch;
    const tile = current.find((t) => Math.abs((isRow ? t.y : t.x) - want) < cellPitch / 3);
    if (!tile) throw new Error(`no tile on ${move}`);
    const dx = way === 'L' ? -20 : way === 'R' ? 20 : 0;
    const dy = way === 'U' ? -20 : way === 'D' ? 20 : 0;
    await swipeContent(page, tile.x, tile.y, tile.x + dx, tile.y + dy);
    await sleep(600);  // the slides and the pins
  }
  if (!options.keepGoing) await sleep(2500);  // the win, and the next board coming in
}

// A touch anywhere on a tutorial page leads on; a page still coming in may not take it yet.
async function touchPage(page, from) {
  await sleep(600);
  for (let attempt = 0; attempt < 4; attempt++) {
    await tapContent(page, 160, 240);
    try {
      await waitFor(`a page after ${from}`, async () => (await scene(page)) !== from, 3000);
      return;
    } catch (e) { /* again */ }
  }
  throw new Error(`the tutorial stays on ${from}`);
}

// The launch picture's "Tap to play", once it shows.
async function tapPrompt(page) {
  await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
  const box = await (await page.$('#tap span')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// From the tutorial's first page through its three pages into the guided first level.
async function throughIntroPages(page) {
  for (const from of ['TutorialLayer1', 'TutorialLayer2', 'TutorialLayer6']) await touchPage(page, from);
  await waitScene(page, 'proto');
}

// From the tutorial's first page: its pages and the seven guided levels, to the win screen.
async function finishTutorial(page) {
  await throughIntroPages(page);
  const all = levels('initial');
  const moves = solutions();
  const pages = { 1: 'TutorialLayer3', 2: 'TutorialLayer5', 3: 'TutorialLayer4' };
  for (let i = 0; i < 7; i++) {
    await playLevel(page, all[i], moves[all[i].levelID]);
    if (pages[i + 1]) {
      await waitScene(page, pages[i + 1]);
      await touchPage(page, pages[i + 1]);
      await waitScene(page, 'proto');
    }
  }
  await waitFor('the win screen', async () => (await shown(page)).overlay === 'GameStats');
}

module.exports = {
  sceneCount, touchPage, tapPrompt, throughIntroPages, finishTutorial,
  sleep, shown, toPage, letterbox, waitFor, scene, waitScene, tapContent, swipeContent, findImage, findText,
  tapImage, tapImageUntil, pressUntil, answerAlert, levels, solutions, playLevel
};
