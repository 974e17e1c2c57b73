// Talks to a started Parse Server through its REST interface, with the master key from the data
// folder's server.env:
//   node seed.js wait DATA_DIR   waits until the server answers its health check
//   node seed.js seed DATA_DIR   makes the classes of seed/seed.json exist with their fields and
//                                read-only permissions, and hold exactly the seed's rows; a member
//                                {"picture": "pictures/x.png"} is uploaded and stored as a Parse File;
//                                the classes of cloud/classes.js get their fields, permissions and
//                                indexes (their rows are left alone)
'use strict';

const fs = require('fs');
const path = require('path');

const [command, dataDir] = process.argv.slice(2);
if (!['wait', 'seed'].includes(command) || !dataDir) {
  console.error('usage: node seed.js wait|seed DATA_DIR');
  process.exit(2);
}

function readEnv(dir) {
  const env = {};
  for (const line of fs.readFileSync(path.join(dir, 'server.env'), 'utf8').split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) env[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return env;
}

const env = readEnv(dataDir);
const base = `http://127.0.0.1:${env.PARSE_PORT}/parse`;
const masterHeaders = {
  'X-Parse-Application-Id': env.APP_ID,
  'X-Parse-Master-Key': env.MASTER_KEY,
};

async function call(method, route, body, extraHeaders = {}) {
  const headers = { ...masterHeaders, ...extraHeaders };
  let payload;
  if (Buffer.isBuffer(body)) {
    payload = body;
  } else if (body !== undefined) {
    headers['Content-Type'] = 'application/json';
    payload = JSON.stringify(body);
  }
  const answer = await fetch(base + route, { method, headers, body: payload, signal: AbortSignal.timeout(15000) });
  const text = await answer.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = { text };
  }
  return { status: answer.status, json };
}

async function must(method, route, body, extraHeaders) {
  const answer = await call(method, route, body, extraHeaders);
  if (answer.status >= 400) {
    throw new Error(`${method} ${route}: ${answer.status} ${JSON.stringify(answer.json)}`);
  }
  return answer.json;
}

async function waitForHealth() {
  const giveUp = Date.now() + 60000;
  for (;;) {
    try {
      const answer = await fetch(`${base}/health`, { signal: AbortSignal.timeout(2000) });
      if (answer.ok && (await answer.json()).status === 'ok') return;
    } catch {
      // not listening yet
    }
    if (Date.now() > giveUp) throw new Error('no answer from the health check within 60 s');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The game only reads: anyone with the keys may find and get rows, only the master key changes them.
const READ_ONLY = {
  find: { '*': true },
  get: { '*': true },
  count: {},
  create: {},
  update: {},
  delete: {},
  addField: {},
  protectedFields: {},
};

async function ensureClass(className, fields) {
  const existing = await call('GET', `/schemas/${className}`);
  const wanted = Object.fromEntries(Object.entries(fields).map(([name, type]) => [name, { type }]));
  if (existing.status === 200) {
    const missing = Object.fromEntries(Object.entries(wanted).filter(([name]) => !(name in existing.json.fields)));
    await must('PUT', `/schemas/${className}`, { className, fields: missing, classLevelPermissions: READ_ONLY });
  } else {
    await must('POST', `/schemas/${className}`, { className, fields: wanted, classLevelPermissions: READ_ONLY });
  }
}

async function removeRows(className) {
  const { results } = await must('GET', `/classes/${className}?limit=1000`);
  for (const row of results) {
    for (const value of Object.values(row)) {
      if (value && value.__type === 'File') {
        await call('DELETE', `/files/${encodeURIComponent(value.name)}`);
      }
    }
    await must('DELETE', `/classes/${className}/${row.objectId}`);
  }
}

async function withPictures(row, seedDir) {
  const out = {};
  for (const [name, value] of Object.entries(row)) {
    if (value && typeof value === 'object' && typeof value.picture === 'string') {
      const file = path.join(seedDir, value.picture);
      const uploaded = await must('POST', `/files/${encodeURIComponent(path.basename(file))}`, fs.readFileSync(file), {
        'Content-Type': 'image/png',
      });
      out[name] = { __type: 'File', name: uploaded.name };
    } else {
      out[name] = value;
    }
  }
  return out;
}

// A class of cloud/classes.js: made, or given the fields and indexes it lacks and its permissions.
async function ensureDefinedClass({ className, fields, classLevelPermissions, indexes = {} }) {
  const existing = await call('GET', `/schemas/${className}`);
  if (existing.status !== 200) {
    await must('POST', `/schemas/${className}`, { className, fields, classLevelPermissions, indexes });
    return;
  }
  const missing = Object.fromEntries(Object.entries(fields).filter(([name]) => !(name in existing.json.fields)));
  const newIndexes = Object.fromEntries(
    Object.entries(indexes).filter(([name]) => !(name in (existing.json.indexes || {})))
  );
  await must('PUT', `/schemas/${className}`, { className, fields: missing, classLevelPermissions, indexes: newIndexes });
}

async function seed() {
  for (const definition of require('./cloud/classes.js')) {
    await ensureDefinedClass(definition);
  }
  const seedDir = path.join(__dirname, 'seed');
  const classes = JSON.parse(fs.readFileSync(path.join(seedDir, 'seed.json'), 'utf8'));
  for (const [className, { fields, rows }] of Object.entries(classes)) {
    await ensureClass(className, fields);
    await removeRows(className);
    for (const row of rows) {
      await must('POST', `/classes/${className}`, await withPictures(row, seedDir));
    }
    console.log(`veltis-server: ${className} holds ${rows.length} seeded rows`);
  }
}

(command === 'wait' ? waitForHealth() : seed()).catch((error) => {
  console.error(`veltis-server: ${error.message}`);
  process.exit(1);
});
