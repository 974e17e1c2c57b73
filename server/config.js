// The Parse Server configuration of one instance, built from the data folder's server.env and the
// layout that `veltis-server.sh start` chose (DATA_DIR/layout.json: the public port, whether a
// balancer and a shared rate-limit store sit in front).
'use strict';

const fs = require('fs');
const path = require('path');

function readEnv(dir) {
  const env = {};
  for (const line of fs.readFileSync(path.join(dir, 'server.env'), 'utf8').split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) env[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return env;
}

// What the game and the progress feature use, as routeAllowList patterns (anchored by Parse).
const GAME_ROUTES = [
  'classes/MoreGames',
  'classes/AppConfiguration',
  'health',
  // anonymous sign-up and log-in (POST users with authData.anonymous), the session's own user,
  // log-out; the Cloud Code of lockdown.js refuses every other sign-up
  'users',
  'users/me',
  'logout',
];

function routeAllowList() {
  return [...GAME_ROUTES, ...require('./cloud/routes.js')];
}

function readLayout(dataDir) {
  return JSON.parse(fs.readFileSync(path.join(dataDir, 'layout.json'), 'utf8'));
}

// Where a rate limit keeps its counters: the shared Redis when several instances run, each
// limit in a database of its own (every limit keys its counters by address alone), else in the
// instance's memory.
function rateLimitStore(layout, db) {
  if (!layout.redisPort) return {};
  return { redisUrl: `redis://:${encodeURIComponent(layout.redisPassword)}@127.0.0.1:${layout.redisPort}/${db}` };
}

// For a rate limit of Cloud Code (Parse.Cloud.define's `rateLimit`), inside a running instance:
// `{ rateLimit: { requestTimeWindow, requestCount, ...cloudRateLimitStore(n) } }` with n from 3
// to 15, one number per limit.
function cloudRateLimitStore(db) {
  if (!(db >= 3 && db <= 15)) throw new Error('Cloud Code rate limits use Redis databases 3 to 15');
  return rateLimitStore(readLayout(process.env.VELTIS_DATA_DIR), db);
}

function rateLimits(layout) {
  const minute = 60 * 1000;
  const store = (db) => rateLimitStore(layout, db);
  return [
    // Sign-ups and anonymous log-ins per address. Generous: many players share one address behind
    // a carrier's NAT.
    { requestPath: '/users', requestMethods: ['POST'], requestTimeWindow: minute,
      requestCount: layout.signupsPerMinute, errorResponseMessage: 'Too many sign-ups.', ...store(1) },
    // Everything else per address: a weekly sync is five requests.
    { requestPath: '/{*path}', requestTimeWindow: minute, requestCount: layout.requestsPerMinute, ...store(2) },
  ];
}

function parseConfig(dataDir, instancePort) {
  const env = readEnv(dataDir);
  const layout = readLayout(dataDir);
  const own = `http://127.0.0.1:${instancePort}/parse`;
  const pub = `http://127.0.0.1:${env.PARSE_PORT}/parse`;
  return {
    appId: env.APP_ID,
    restAPIKey: env.REST_KEY,
    masterKey: env.MASTER_KEY,
    masterKeyIps: ['127.0.0.1', '::1'],
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    maintenanceKeyIps: ['127.0.0.1', '::1'],
    databaseURI: `postgres://${env.PG_USER}:${encodeURIComponent(env.PG_PASSWORD)}@127.0.0.1:${env.PG_PORT}/${env.PG_DATABASE}`,
    // Several instances share the database: a schema or permission change made through one must
    // reach the others' caches at once.
    databaseOptions: { enableSchemaHooks: true },
    // Behind the balancer, the client's address is the one it forwards; nobody else is believed.
    trustProxy: layout.balancer ? ['127.0.0.1'] : false,
    host: '127.0.0.1',
    port: Number(instancePort),
    mountPath: '/parse',
    serverURL: own,
    publicServerURL: pub,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    filesAdapter: { module: '@parse/fs-files-adapter' },
    allowClientClassCreation: false,
    fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false,
                  allowedFileUrlDomains: [] },
    // The body limit of every request too: the seed's pictures are a few kilobytes.
    maxUploadSize: '256kb',
    routeAllowList: routeAllowList(),
    rateLimit: rateLimits(layout),
    // The coming defaults, taken now: fewer surprises at the next upgrade.
    allowAggregationForReadOnlyMasterKey: false,
    pages: { encodePageParamHeaders: true },
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    protectedFieldsOwnerExempt: false, protectedFieldsSaveResponseExempt: false,
    protectedFieldsTriggerExempt: true, enableProductPurchaseLegacyApi: false,
    requestComplexity: { allowRegex: false, batchRequestLimit: 100, graphQLDepth: 20, graphQLFields: 200,
                         includeCount: 100, includeDepth: 10, queryDepth: 10, subqueryDepth: 10 },
    logLevel: 'warn',
  };
}

module.exports = { readEnv, parseConfig, cloudRateLimitStore, GAME_ROUTES };
