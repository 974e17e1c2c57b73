// The progress rows and codes against the running server of a data folder, over REST with the
// keys a game holds (and the master key only to look behind the scenes):
//   node server/test/progress.test.js DATA_DIR     (or VELTIS_SERVER_DATA)
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const dataDir = process.argv[2] || process.env.VELTIS_SERVER_DATA;
if (!dataDir) {
  console.error('usage: node progress.test.js DATA_DIR');
  process.exit(2);
}
if (fs.existsSync(path.join(dataDir, 'skipped'))) {
  // The fixture found the machine unable to run the server and said why.
  test('the server could not run here', { skip: fs.readFileSync(path.join(dataDir, 'skipped'), 'utf8') }, () => {});
  return;
}

const env = {};
for (const line of fs.readFileSync(path.join(dataDir, 'server.env'), 'utf8').split('\n')) {
  const eq = line.indexOf('=');
  if (eq > 0) env[line.slice(0, eq)] = line.slice(eq + 1);
}
const base = `http://127.0.0.1:${env.PARSE_PORT}/parse`;

async function call(method, route, { body, token, master } = {}) {
  const headers = { 'X-Parse-Application-Id': env.APP_ID, 'Content-Type': 'application/json' };
  if (master) headers['X-Parse-Master-Key'] = env.MASTER_KEY;
  else headers['X-Parse-REST-API-Key'] = env.REST_KEY;
  if (token) headers['X-Parse-Session-Token'] = token;
  const answer = await fetch(base + route, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(20000),
  });
  const text = await answer.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    json = { text };
  }
  return { status: answer.status, json };
}

async function newPlayer() {
  const id = crypto.randomBytes(16).toString('hex');
  const answer = await call('POST', '/users', { body: { authData: { anonymous: { id } } } });
  assert.equal(answer.status, 201, JSON.stringify(answer.json));
  return { id, userId: answer.json.objectId, token: answer.json.sessionToken };
}

const today = Math.floor(Date.now() / 86400000);

function progress(overrides = {}) {
  return {
    epoch: 0,
    levels: [
      { levelid: 'initial-001', moves: 1, elapsedtime: 4000, levelIndex: 1, solvedday: today },
      { levelid: 'initial-007', moves: 3, elapsedtime: 39000, levelIndex: 7, moveshown: true },
      { levelid: `daily-${today}`, moves: 6, elapsedtime: 61000, levelIndex: 1 },
    ],
    unlocks: { initialpack: 8, beginnerpack: 1 },
    achievements: ['VELTIS-ACH-001'],
    daily: { results: [{ day: today, moves: 6, elapsedtime: 61000, rating: 2 }], streak: 1, bestStreak: 1, lastSolvedDay: today },
    ...overrides,
  };
}

const fn = (name, token, params = {}) => call('POST', `/functions/${name}`, { body: params, token });

test('a player makes one row of their own, owner and ACL set by the server', async () => {
  const p = await newPlayer();
  const made = await call('POST', '/classes/Progress', { body: progress(), token: p.token });
  assert.equal(made.status, 201, JSON.stringify(made.json));
  assert.equal(made.json.owner.objectId, p.userId);
  assert.deepEqual(made.json.ACL, { [p.userId]: { read: true, write: true } });
  const again = await call('POST', '/classes/Progress', { body: progress(), token: p.token });
  assert.equal(again.json.code, 137, 'a second row for the same player');
  const mine = await fn('progressMine', p.token);
  assert.equal(mine.json.result.objectId, made.json.objectId);
  assert.deepEqual(mine.json.result.levels, progress().levels);
});

test('two first saves racing leave one row', async () => {
  const p = await newPlayer();
  const answers = await Promise.all(
    Array.from({ length: 8 }, () => call('POST', '/classes/Progress', { body: progress(), token: p.token }))
  );
  assert.equal(answers.filter((a) => a.status === 201).length, 1, JSON.stringify(answers.map((a) => a.json)));
  const rows = await call('GET', `/classes/Progress?where=${encodeURIComponent(JSON.stringify({ owner: { __type: 'Pointer', className: '_User', objectId: p.userId } }))}`, { master: true });
  assert.equal(rows.json.results.length, 1);
});

test('a bad payload gets the validation error and the row stays as it was', async () => {
  const p = await newPlayer();
  const made = await call('POST', '/classes/Progress', { body: progress(), token: p.token });
  assert.equal(made.status, 201);
  const record = (r) => ({ levels: [{ levelid: 'initial-001', moves: 1, elapsedtime: 4000, levelIndex: 1, ...r }] });
  const daily = (r) => ({ daily: { results: [{ day: today, moves: 6, elapsedtime: 61000, rating: 2, ...r }], streak: 1, bestStreak: 1, lastSolvedDay: today } });
  const bad = {
    'an unknown level': { levels: [{ levelid: 'initial-999', moves: 4, elapsedtime: 1 }] },
    'fewer moves than the proven minimum': { levels: [{ levelid: 'initial-007', moves: 2, elapsedtime: 1, fingerprint: '0123456789abcdef' }] },
    'fewer moves than an expert level proven shortest': { levels: [{ levelid: 'expert-049', moves: 10, elapsedtime: 1, fingerprint: '0123456789abcdef' }] },
    'an expert level at a wrong position': { levels: [{ levelid: 'expert-049', moves: 11, elapsedtime: 1, levelIndex: 48 }] },
    'a fingerprint that is not one': record({ fingerprint: 'FFFF' }),
    'moves as a string': record({ moves: '1' }),
    'a negative time': record({ elapsedtime: -1 }),
    'a time of years': record({ elapsedtime: 1e12 }),
    'a wrong position': record({ levelIndex: 2 }),
    'a level solved on a day to come': record({ solvedday: today + 5 }),
    'a daily level of a day to come': { levels: [{ levelid: `daily-${today + 5}`, moves: 6, elapsedtime: 1 }] },
    'a level twice': { levels: [...progress().levels, progress().levels[0]] },
    'a rating above the reference': daily({ rating: 3 }),
    'no rating': daily({ rating: 0 }),
    'a daily result to come': daily({ day: today + 5 }),
    'a best streak under the streak': { daily: { results: [], streak: 3, bestStreak: 2, lastSolvedDay: today } },
    'an unlock past the pack': { unlocks: { initialpack: 41 } },
    'an unlock past the expert pack': { unlocks: { expertpack: 61 } },
    'an unknown pack': { unlocks: { secretpack: 1 } },
    'an achievement twice': { achievements: ['a', 'a'] },
    'a member of its own': record({ cheat: true }),
    'an epoch put back': { epoch: -1 },
    'over the size cap': { achievements: Array.from({ length: 150 }, (_, i) => `${i}`.padStart(99, 'x')), levels: Array.from({ length: 3000 }, () => progress().levels[0]) },
    'wrong types': { levels: 'all of them', unlocks: [], daily: 7 },
    'deeply nested': { unlocks: JSON.parse('{"initialpack":'.repeat(50) + '1' + '}'.repeat(50)) },
  };
  for (const [name, change] of Object.entries(bad)) {
    const answer = await call('PUT', `/classes/Progress/${made.json.objectId}`, { body: change, token: p.token });
    assert.ok(answer.status >= 400 && answer.status < 500, `${name}: ${answer.status}`);
    if (name !== 'over the size cap' && name !== 'deeply nested') assert.equal(answer.json.code, 142, `${name}: ${JSON.stringify(answer.json)}`);
  }
  for (const field of [{ owner: { __type: 'Pointer', className: '_User', objectId: 'x' } }, { invented: 1 }, { ACL: { '*': { read: true } } }]) {
    const answer = await call('PUT', `/classes/Progress/${made.json.objectId}`, { body: field, token: p.token });
    assert.ok(answer.status >= 400, JSON.stringify(field));
  }
  const after = await call('GET', `/classes/Progress/${made.json.objectId}`, { token: p.token });
  assert.deepEqual(after.json.levels, progress().levels);
  assert.deepEqual(after.json.unlocks, progress().unlocks);
  assert.deepEqual(after.json.ACL, made.json.ACL);
  const good = await call('PUT', `/classes/Progress/${made.json.objectId}`, { body: { epoch: 1, unlocks: { initialpack: 40 } }, token: p.token });
  assert.equal(good.status, 200, JSON.stringify(good.json));
  // The expert pack's levels are known, each at its position and its proven shortest length.
  const expert = {
    levels: [{ levelid: 'expert-049', moves: 11, elapsedtime: 90000, levelIndex: 49, fingerprint: '0123456789abcdef' }],
    unlocks: { initialpack: 40, expertpack: 60 },
  };
  const withExpert = await call('PUT', `/classes/Progress/${made.json.objectId}`, { body: expert, token: p.token });
  assert.equal(withExpert.status, 200, JSON.stringify(withExpert.json));
});

test('a record made before its level was made again keeps its moves, as the game keeps it', async () => {
  const p = await newPlayer();
  // initial-007 needs 3 moves today; a record without a fingerprint may be from its earlier content.
  const old = { levelid: 'initial-007', moves: 2, elapsedtime: 39000, levelIndex: 7 };
  const made = await call('POST', '/classes/Progress', { body: progress({ levels: [old] }), token: p.token });
  assert.equal(made.status, 201, JSON.stringify(made.json));
  const fresh = { ...old, moves: 3, fingerprint: '0123456789abcdef' };
  const updated = await call('PUT', `/classes/Progress/${made.json.objectId}`, { body: { levels: [fresh] }, token: p.token });
  assert.equal(updated.status, 200, JSON.stringify(updated.json));
});

test("another player's row is out of reach", async () => {
  const owner = await newPlayer();
  const other = await newPlayer();
  const made = await call('POST', '/classes/Progress', { body: progress(), token: owner.token });
  const route = `/classes/Progress/${made.json.objectId}`;
  const answers = {
    get: await call('GET', route, { token: other.token }),
    find: await call('GET', '/classes/Progress', { token: other.token }),
    count: await call('GET', '/classes/Progress?count=1&limit=0', { token: other.token }),
    update: await call('PUT', route, { body: { achievements: [] }, token: other.token }),
    delete: await call('DELETE', route, { token: other.token }),
    'own delete': await call('DELETE', route, { token: owner.token }),
    'get without a session': await call('GET', route),
    'create without a session': await call('POST', '/classes/Progress', { body: progress() }),
  };
  for (const [name, answer] of Object.entries(answers)) {
    assert.ok(answer.status >= 400, `${name}: ${answer.status} ${JSON.stringify(answer.json)}`);
  }
  const after = await call('GET', route, { token: owner.token });
  assert.deepEqual(after.json.achievements, progress().achievements);
});

test('a move code carries the player to another device once, within its time', async () => {
  const first = await newPlayer();
  await call('POST', '/classes/Progress', { body: progress(), token: first.token });
  const made = await fn('progressMoveCode', first.token, { id: first.id });
  const { code, expiresAt } = made.json.result;
  assert.match(code, /^[34679ACDEFGHJKMNPQRTUVWXY]{8}$/);
  assert.ok(Math.abs(expiresAt - (Date.now() + 15 * 60 * 1000)) < 60000);
  const codes = await call('GET', '/classes/ProgressCode', { master: true });
  assert.ok(!JSON.stringify(codes.json).includes(code) && !JSON.stringify(codes.json).includes(first.id), 'kept hashed and sealed');

  const second = await newPlayer();
  const claimed = await fn('progressClaim', second.token, { code: `${code.slice(0, 4).toLowerCase()}-${code.slice(4)}` });
  assert.equal(claimed.json.result.id, first.id);
  const moved = await call('POST', '/users', { body: { authData: { anonymous: { id: claimed.json.result.id } } } });
  assert.equal(moved.json.objectId, first.userId, 'the same player');
  const stars = await fn('progressMine', moved.json.sessionToken);
  assert.deepEqual(stars.json.result.levels, progress().levels);

  const reused = await fn('progressClaim', (await newPlayer()).token, { code });
  assert.equal(reused.json.code, 101);
  // Asking for one on behalf of an account not signed in is refused.
  assert.equal((await fn('progressMoveCode', second.token, { id: first.id })).json.code, 101);

  const late = await fn('progressMoveCode', first.token, { id: first.id });
  const row = (await call('GET', '/classes/ProgressCode', { master: true })).json.results.find((r) => r.kind === 'move' && r.user.objectId === first.userId);
  await call('PUT', `/classes/ProgressCode/${row.objectId}`, { master: true, body: { expiresAt: { __type: 'Date', iso: new Date(Date.now() - 1000).toISOString() } } });
  assert.equal((await fn('progressClaim', (await newPlayer()).token, { code: late.json.result.code })).json.code, 101, 'expired');
});

test('wrong guesses get 429 after the limit, even for the right code then', async () => {
  const owner = await newPlayer();
  const { code } = (await fn('progressMoveCode', owner.token, { id: owner.id })).json.result;
  const guesser = await newPlayer();
  const statuses = [];
  for (let i = 0; i < 6; i++) statuses.push((await fn('progressClaim', guesser.token, { code: 'AAAAAAAA' })).status);
  assert.deepEqual(statuses, [404, 404, 404, 404, 404, 429]);
  assert.equal((await fn('progressClaim', guesser.token, { code })).status, 429);
  // Another device is not held back by the guesser.
  assert.equal((await fn('progressClaim', (await newPlayer()).token, { code })).json.result.id, owner.id);
});

test('a recovery code lasts until a new one replaces it', async () => {
  const p = await newPlayer();
  const old = (await fn('progressRecoveryCode', p.token, { id: p.id })).json.result.code;
  assert.match(old, /^[34679ACDEFGHJKMNPQRTUVWXY]{16}$/);
  for (let i = 0; i < 2; i++) {
    assert.equal((await fn('progressClaim', (await newPlayer()).token, { code: old })).json.result.id, p.id);
  }
  const fresh = (await fn('progressRecoveryCode', p.token, { id: p.id })).json.result.code;
  assert.equal((await fn('progressClaim', (await newPlayer()).token, { code: old })).json.code, 101, 'revoked');
  assert.equal((await fn('progressClaim', (await newPlayer()).token, { code: fresh })).json.result.id, p.id);
});

test("deleting removes the player's user, sessions, progress and codes", async () => {
  const p = await newPlayer();
  const keep = await newPlayer();
  await call('POST', '/classes/Progress', { body: progress(), token: p.token });
  await call('POST', '/classes/Progress', { body: progress(), token: keep.token });
  await fn('progressMoveCode', p.token, { id: p.id });
  await fn('progressRecoveryCode', p.token, { id: p.id });
  assert.equal((await fn('progressDelete', p.token)).json.result.deleted, true);
  const pointer = { __type: 'Pointer', className: '_User', objectId: p.userId };
  const left = async (className, field) =>
    (await call('GET', `/classes/${className}?where=${encodeURIComponent(JSON.stringify({ [field]: pointer }))}`, { master: true })).json.results.length;
  assert.equal(await left('Progress', 'owner'), 0);
  assert.equal(await left('ProgressCode', 'user'), 0);
  assert.equal(await left('_Session', 'user'), 0);
  assert.equal((await call('GET', `/users/${p.userId}`, { master: true })).status, 404);
  assert.ok((await call('GET', '/users/me', { token: p.token })).status >= 400);
  assert.ok((await fn('progressMine', keep.token)).json.result, "another player's row stays");
});

test('a deleted account stays deleted: its id signs up never again, and the mark names nobody', async () => {
  const p = await newPlayer();
  await call('POST', '/classes/Progress', { body: progress({ epoch: 4 }), token: p.token });
  const deleted = await fn('progressDelete', p.token, { epoch: 2 });
  assert.equal(deleted.json.result.epoch, 5, 'one above the row and the device');
  const again = await call('POST', '/users', { body: { authData: { anonymous: { id: p.id } } } });
  // The game knows a deleted account by these words with the code.
  assert.deepEqual(again.json, { code: 119, error: 'this account was deleted by its player' });
  const marks = JSON.stringify((await call('GET', '/classes/ProgressTombstone', { master: true })).json);
  assert.ok(!marks.includes(p.id) && !marks.includes(p.userId), marks);
  assert.ok((await call('GET', '/classes/ProgressTombstone', { token: (await newPlayer()).token })).status >= 400);

  // Leaving an account for another is no deletion: the player's other devices keep it.
  const left = await newPlayer();
  assert.equal((await fn('progressDelete', left.token, { leave: true })).json.result.deleted, true);
  assert.equal((await call('POST', '/users', { body: { authData: { anonymous: { id: left.id } } } })).status, 201);
});
