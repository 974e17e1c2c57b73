// Talks to a started Parse Server through its REST interface, with the master key from the data
// folder's server.env:
//   node seed.js wait URL          waits until the Parse Server at URL answers its health check
//   node seed.js schema DATA_DIR   makes the seeded classes and those of cloud/classes.js exist with
//                                  their fields, indexes and permissions, and closes the built-in
//                                  classes to clients; rows stay as they are
//   node seed.js seed DATA_DIR     the schema, then the seeded classes hold exactly the rows of
//                                  seed/seed.json; a member {"picture": "pictures/x.png"} is
//                                  uploaded and stored as a Parse File
'use strict';

const fs = require('fs');
const path = require('path');
const { readEnv } = require('./config.js');

const [command, target] = process.argv.slice(2);
if (!['wait', 'schema', 'seed'].includes(command) || !target) {
  console.error('usage: node seed.js wait URL | schema DATA_DIR | seed DATA_DIR');
  process.exit(2);
}

let base;
let masterHeaders;
if (command !== 'wait') {
  const env = readEnv(target);
  base = `http://127.0.0.1:${env.PARSE_PORT}/parse`;
  masterHeaders = { 'X-Parse-Application-Id': env.APP_ID, 'X-Parse-Master-Key': env.MASTER_KEY };
}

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

async function waitForHealth(url) {
  const giveUp = Date.now() + 60000;
  for (;;) {
    try {
      const answer = await fetch(`${url}/health`, { signal: AbortSignal.timeout(2000) });
      if (answer.ok && (await answer.json()).status === 'ok') return;
    } catch {
      // not listening yet
    }
    if (Date.now() > giveUp) throw new Error(`no answer from ${url}/health within 60 s`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

const CLOSED = {
  find: {}, get: {}, count: {}, create: {}, update: {}, delete: {}, addField: {}, protectedFields: {},
};
// The game only reads: anyone with the keys may find and get rows, only the master key changes them.
const READ_ONLY = { ...CLOSED, find: { '*': true }, get: { '*': true } };

// The built-in classes: anyone may sign up (lockdown.js lets only anonymous sign-ups through), a
// player reads its own user; nobody but the master key finds, changes or adds columns to users,
// roles or installations.
const BUILT_IN = [
  // get for users/me; a user row's ACL lets only its owner read it
  { className: '_User', classLevelPermissions: { ...CLOSED, create: { '*': true }, get: { requiresAuthentication: true } } },
  { className: '_Role', classLevelPermissions: CLOSED },
  { className: '_Installation', classLevelPermissions: CLOSED },
];

// Creates a class or adds what it lacks: fields, indexes; the permissions are set as listed.
async function ensureClass({ className, fields = {}, classLevelPermissions, indexes = {} }) {
  const existing = await call('GET', `/schemas/${className}`);
  if (existing.status === 200) {
    const has = existing.json.fields || {};
    const hasIndexes = existing.json.indexes || {};
    const body = {
      className,
      fields: Object.fromEntries(Object.entries(fields).filter(([name]) => !(name in has))),
      indexes: Object.fromEntries(Object.entries(indexes).filter(([name]) => !(name in hasIndexes))),
    };
    if (classLevelPermissions) body.classLevelPermissions = classLevelPermissions;
    await must('PUT', `/schemas/${className}`, body);
  } else {
    await must('POST', `/schemas/${className}`, { className, fields, indexes, classLevelPermissions });
  }
}

function seedClasses() {
  const seedDir = path.join(__dirname, 'seed');
  return JSON.parse(fs.readFileSync(path.join(seedDir, 'seed.json'), 'utf8'));
}

async function schema() {
  const definitions = [
    ...BUILT_IN,
    ...Object.entries(seedClasses()).map(([className, { fields }]) => ({
      className,
      fields: Object.fromEntries(Object.entries(fields).map(([name, type]) => [name, { type }])),
      classLevelPermissions: READ_ONLY,
    })),
    ...require('./cloud/classes.js'),
  ];
  for (const definition of definitions) {
    await ensureClass(definition);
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

async function seed() {
  await schema();
  const seedDir = path.join(__dirname, 'seed');
  for (const [className, { rows }] of Object.entries(seedClasses())) {
    await removeRows(className);
    for (const row of rows) {
      await must('POST', `/classes/${className}`, await withPictures(row, seedDir));
    }
    console.log(`veltis-server: ${className} holds ${rows.length} seeded rows`);
  }
}

const run = { wait: () => waitForHealth(target), schema, seed }[command];
run().catch((error) => {
  console.error(`veltis-server: ${error.message}`);
  process.exit(1);
});
