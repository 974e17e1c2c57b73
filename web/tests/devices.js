// Two devices of one player, the desktop build on a documents folder of its own and the browser
// build in Chromium, that played offline and then meet on the real back-end of server/.
'use strict';
const assert = require('assert/strict');
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const g = require('./game');

// The desktop game on `documents` until stop(); stopped by its id, also when this process ends.
function startDesktop(desktop, documents) {
  const child = spawn(desktop, ['--documents', documents, '--caches', documents, '--language', 'en',
                                '--window', '320x480', '--screenshot', path.join(documents, 'shot.png'),
                                '--screenshot-after', '600000'],
                      { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
                        stdio: ['ignore', 'ignore', 'inherit'] });
  const stop = () => {
    if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGKILL');
  };
  process.once('exit', stop);
  return {
    exited: () => child.exitCode !== null || child.signalCode !== null,
    stop: () => new Promise((done) => {
      if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
      child.once('exit', () => done());
      stop();
    }),
  };
}

function register(test, { server, startParse, phonePage, writeSaved, readSaved, DESKTOP, OUT, ASSETS }) {
  test('a desktop and a browser that played offline meet on the real back-end: both show the union, the streak of the merged days', async () => {
    const parse = startParse();
    if (!parse) {
      console.log('     skipped: this machine cannot run the back-end (server/veltis-server.sh check says why)');
      return;
    }
    const today = Math.floor(Date.now() / 86400000);
    // One player on both (as after a move code): the same anonymous account.
    const sync = JSON.stringify({ enabled: true, account: crypto.randomBytes(16).toString('hex') });
    const day = (d) => ({ day: d, moves: 6, elapsedtime: 50000, rating: 2 });
    // The desktop solved two levels and the daily levels of the three days before today...
    const desktopFiles = {
      settings: JSON.stringify(parse.settings),
      progresssync: sync,
      scoring: JSON.stringify([
        { levelid: 'initial-001', moves: 1, elapsedtime: 9001, levelIndex: 1 },
        { levelid: 'initial-002', moves: 1, elapsedtime: 4001, levelIndex: 2 },
      ]),
      dailyresults: JSON.stringify({ results: [day(today - 3), day(today - 2), day(today - 1)], streak: 3,
                                     bestStreak: 3, lastSolvedDay: today - 1 }),
    };
    // ...the browser the first level faster, another pack's first, and today's daily level.
    const browserFiles = {
      settings: JSON.stringify(parse.settings),
      progresssync: sync,
      scoring: JSON.stringify([
        { levelid: 'initial-001', moves: 1, elapsedtime: 3001, levelIndex: 1 },
        { levelid: 'beginner-001', moves: 40, elapsedtime: 20001, levelIndex: 1 },
      ]),
      dailyresults: JSON.stringify({ results: [day(today)], streak: 1, bestStreak: 1, lastSolvedDay: today }),
    };
    const documents = fs.mkdtempSync(path.join(OUT, 'desktop-documents-'));
    for (const [name, text] of Object.entries(desktopFiles)) fs.writeFileSync(path.join(documents, name), text);

    const union = (scoringText, dailyText) => {
      if (!scoringText || !dailyText) return false;
      const ids = JSON.parse(scoringText).map((r) => r.levelid).sort();
      return JSON.stringify(ids) === JSON.stringify(['beginner-001', 'initial-001', 'initial-002']) &&
             JSON.parse(dailyText).results.length === 4;
    };
    const rowWith = async (levelId) => {
      const rows = await parse.master('/classes/Progress?limit=1000');
      return (rows.results || []).find((r) => r.levels.some((l) => l.levelid === levelId)) || null;
    };
    let desktop = null;
    const { context, page, errors } = await phonePage();
    try {
      // The desktop goes online first and backs up what it played.
      desktop = startDesktop(DESKTOP, documents);
      await g.waitFor('the desktop\'s progress on the server', async () => {
        assert.ok(!desktop.exited(), 'the desktop game ended early');
        return rowWith('initial-002');
      }, 60000, 250);
      await desktop.stop();

      // The browser starts on its own files, meets the row and writes the union back.
      await page.goto(server().url);
      await page.waitForSelector('#tap', { visible: true, timeout: 30000 });
      for (const [name, text] of Object.entries(browserFiles)) await writeSaved(page, name, text);
      await page.goto(server().url);
      await g.tapPrompt(page);
      await g.waitFor('the union in the browser\'s files', async () =>
        union(await readSaved(page, 'scoring'), await readSaved(page, 'dailyresults')), 60000, 250);
      await g.waitFor('the union on the server', async () => {
        const row = await rowWith('beginner-001');
        return row && row.levels.length === 3 && row.daily.results.length === 4;
      }, 30000, 250);

      // The desktop, started again, takes the union.
      desktop = startDesktop(DESKTOP, documents);
      const read = (name) => fs.existsSync(path.join(documents, name)) ? fs.readFileSync(path.join(documents, name), 'utf8') : null;
      await g.waitFor('the union in the desktop\'s files', async () => {
        assert.ok(!desktop.exited(), 'the desktop game ended early');
        return union(read('scoring'), read('dailyresults'));
      }, 60000, 250);
      await desktop.stop();

      for (const [who, scoring, daily] of [['desktop', read('scoring'), read('dailyresults')],
                                           ['browser', await readSaved(page, 'scoring'), await readSaved(page, 'dailyresults')]]) {
        const first = JSON.parse(scoring).find((r) => r.levelid === 'initial-001');
        assert.equal(first.elapsedtime, 3001, `${who}: the better record of a level, whole`);
        const d = JSON.parse(daily);
        assert.equal(d.streak, 4, `${who}: the streak of the merged days, not the longest of either`);
        assert.equal(d.lastSolvedDay, today, who);
      }
      // What the browser's game shows: its statistics count the four days.
      await page.goto(server().url + '?arg=--scene&arg=PlayerStatistics');
      await g.tapPrompt(page);
      await g.waitScene(page, 'PlayerStatistics', 30000);
      const strings = JSON.parse(fs.readFileSync(path.join(ASSETS, 'languages', 'en.language'), 'utf8')).strings;
      const line = `${strings['stats.streak']} 4    ${strings['stats.beststreak']} 4`;
      await g.waitFor(`"${line}" on the statistics`, () => g.findText(page, line), 15000, 200);
      assert.deepEqual(errors, []);
    } finally {
      if (desktop) await desktop.stop();
      await context.close();
      parse.stop();
    }
  });
}

module.exports = { register };
