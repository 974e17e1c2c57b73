// The game's requests as load, loopback only, bounded:
//   node load.js BASE_URL APP_ID REST_KEY CLIENTS SECONDS [WORKERS] [MIX]
// MIX "sync" (the default), the weekly sync: each client reads both classes at once, then
// downloads the banner pictures the games answer names at once, and starts again. MIX "save", the
// progress saved after each win: each client is a player of its own (an anonymous sign-up), and
// each win fetches the player's row and writes it back with the won level's record, as the game
// does. BASE_URL ends in "/parse/" and must be on 127.0.0.1 or [::1]. Prints one JSON line:
// requests and operations (syncs or saves) per second, p50 and p99 latency of a request in
// milliseconds, errors.
// The keys come as arguments from the caller's own environment (the bench script), never a file.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { fork } = require('child_process');

const MAX_CLIENTS = 1000;
const MAX_SECONDS = 120;

function parseArgs(argv) {
  const [base, appId, restKey, clients, seconds, workers, mix = 'sync'] = argv;
  const url = new URL(base || 'invalid:');
  if (url.protocol !== 'http:' || !['127.0.0.1', '[::1]'].includes(url.hostname)) {
    throw new Error('the load goes to 127.0.0.1 or [::1] only');
  }
  const n = Number(clients);
  const s = Number(seconds);
  if (!(n >= 1 && n <= MAX_CLIENTS) || !(s > 0 && s <= MAX_SECONDS)) {
    throw new Error(`1 to ${MAX_CLIENTS} clients, up to ${MAX_SECONDS} seconds`);
  }
  if (!['sync', 'save'].includes(mix)) throw new Error('the mix is "sync" or "save"');
  return { base, appId, restKey, clients: n, seconds: s, workers: Math.max(1, Math.min(Number(workers) || 4, n)), mix };
}

function send(agent, method, url, headers, body) {
  return new Promise((resolve) => {
    const started = process.hrtime.bigint();
    const request = http.request(url, { method, agent, headers, timeout: 30000 }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        resolve({ ok: response.statusCode >= 200 && response.statusCode < 300, ms, body: Buffer.concat(chunks) });
      });
      response.on('error', () => resolve({ ok: false, ms: 0 }));
    });
    request.on('timeout', () => request.destroy(new Error('timeout')));
    request.on('error', () => resolve({ ok: false, ms: Number(process.hrtime.bigint() - started) / 1e6 }));
    request.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

const get = (agent, url, headers) => send(agent, 'GET', url, headers);

const json = (r) => {
  try {
    return JSON.parse(r.body);
  } catch {
    return null;
  }
};

// The shipped levels, won in turn; past the last, the same levels again a second faster.
const LEVEL_IDS = ['initial', 'beginner', 'medium', 'hard'].flatMap((pack) =>
  JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'assets', 'packs', `${pack}.txt`), 'utf8'))
    .map((level) => level.levelID));

function recordOfWin(win) {
  return { levelid: LEVEL_IDS[win % LEVEL_IDS.length], moves: 50, elapsedtime: 600000 - 1000 * Math.floor(win / LEVEL_IDS.length) };
}

// One player's wins until the deadline: each a fetch of the row and the merged row written back.
async function player(base, headers, agent, deadline, record) {
  const signedUp = record(await send(agent, 'POST', `${base}users`, headers, {
    authData: { anonymous: { id: require('crypto').randomBytes(16).toString('hex') } },
  }));
  const session = signedUp.ok && json(signedUp);
  if (!session) return 0;
  const mine = { ...headers, 'X-Parse-Session-Token': session.sessionToken };
  const levels = new Map();
  let saves = 0;
  for (let win = 0; Date.now() < deadline; win++) {
    const r = recordOfWin(win);
    levels.set(r.levelid, r);
    const row = json(record(await send(agent, 'POST', `${base}functions/progressMine`, mine, {})));
    const value = {
      epoch: 0, levels: [...levels.values()], unlocks: {}, achievements: [],
      daily: { results: [], streak: 0, bestStreak: 0 },
    };
    const id = row && row.result && row.result.objectId;
    const written = record(await (id ? send(agent, 'PUT', `${base}classes/Progress/${id}`, mine, value)
                                     : send(agent, 'POST', `${base}classes/Progress`, mine, value)));
    if (written.ok && Date.now() < deadline) saves++;
  }
  return saves;
}

// One worker process runs its share of the clients until the deadline.
async function work({ base, appId, restKey, clients, seconds, mix }) {
  const headers = { 'X-Parse-Application-Id': appId, 'X-Parse-REST-API-Key': restKey, 'Content-Type': 'application/json' };
  const latencies = [];
  let errors = 0;
  let syncs = 0;
  const deadline = Date.now() + seconds * 1000;
  const record = (r) => {
    if (r.ok) latencies.push(r.ms);
    else errors++;
    return r;
  };
  async function client() {
    // Each client its own connections, as each player's device.
    const agent = new http.Agent({ keepAlive: true, maxSockets: 3 });
    if (mix === 'save') {
      const saves = await player(base, headers, agent, deadline, record);
      syncs += saves;
      agent.destroy();
      return;
    }
    while (Date.now() < deadline) {
      const [games] = await Promise.all([
        get(agent, `${base}classes/MoreGames`, headers).then(record),
        get(agent, `${base}classes/AppConfiguration`, headers).then(record),
      ]);
      let pictures = [];
      try {
        pictures = JSON.parse(games.body).results.map((row) => row.bannerUrl && row.bannerUrl.url).filter(Boolean);
      } catch {
        // an error answer: counted already
      }
      await Promise.all(pictures.map((url) => get(agent, url, {}).then(record)));
      if (Date.now() < deadline) syncs++;
    }
    agent.destroy();
  }
  await Promise.all(Array.from({ length: clients }, client));
  return { latencies, errors, syncs };
}

function percentile(sorted, p) {
  if (sorted.length === 0) return null;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function main() {
  if (process.argv[2] === '--worker') {
    process.on('message', async (job) => {
      process.send(await work(job));
      process.exit(0);
    });
    return;
  }
  const args = parseArgs(process.argv.slice(2));
  const shares = Array.from({ length: args.workers }, (_, i) =>
    Math.floor(args.clients / args.workers) + (i < args.clients % args.workers ? 1 : 0));
  const results = await Promise.all(shares.map((clients) => new Promise((resolve, reject) => {
    const child = fork(__filename, ['--worker']);
    child.on('message', resolve);
    child.on('exit', (code) => code !== 0 && reject(new Error(`a load worker ended with ${code}`)));
    child.send({ ...args, clients });
  })));
  const latencies = results.flatMap((r) => r.latencies).sort((a, b) => a - b);
  const round = (x) => (x === null ? null : Math.round(x * 10) / 10);
  console.log(JSON.stringify({
    mix: args.mix,
    clients: args.clients,
    seconds: args.seconds,
    requestsPerSecond: Math.round(latencies.length / args.seconds),
    operationsPerSecond: Math.round(results.reduce((n, r) => n + r.syncs, 0) / args.seconds),
    p50: round(percentile(latencies, 50)),
    p99: round(percentile(latencies, 99)),
    errors: results.reduce((n, r) => n + r.errors, 0),
  }));
}

main().catch((error) => {
  console.error(`load: ${error.message}`);
  process.exit(1);
});
