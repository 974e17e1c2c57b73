// The progress that follows the player: one Progress row per player, owned by its player alone and
// checked before every save, the codes that carry a player to another device, and the marks of the
// accounts their players deleted.
//
// A row is the player's merged progress as the game sends it (see the game's ProgressValue):
//   epoch         whole number, never lowered
//   levels        [{levelid, moves, elapsedtime, levelIndex?, moveshown?, solvedday?, fingerprint?}]
//   unlocks       {initialpack|beginnerpack|mediumpack|hardpack|expertpack: highest open level}
//   achievements  [identifier]
//   daily         {results: [{day, moves, elapsedtime, rating}], streak, bestStreak, lastSolvedDay?}
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const PROGRESS = 'Progress';
const CODE = 'ProgressCode';
const TOMBSTONE = 'ProgressTombstone';
const FIELDS = ['epoch', 'levels', 'unlocks', 'achievements', 'daily'];
const MAX_BYTES = 128 * 1024;
const MAX_RECORD_MS = 100 * 24 * 3600 * 1000;
const DAY_MS = 24 * 3600 * 1000;
const MAX_DAYS = 40000;
const MAX_ACHIEVEMENTS = 200;
const MAX_NAME = 100;
// Letters and digits that cannot be read as one another (no 0/O, 1/I/L, 5/S, 2/Z, 8/B).
const CODE_ALPHABET = '34679ACDEFGHJKMNPQRTUVWXY';
const MOVE_CODE_LENGTH = 8;
const RECOVERY_CODE_LENGTH = 16;
const MOVE_CODE_MS = 15 * 60 * 1000;
// Claims per player per window; past it the function answers 429.
const CLAIMS_PER_WINDOW = 5;
const CLAIM_WINDOW_MS = 15 * 60 * 1000;

// The shipped packs: every level id, its pack's member in "topunlocklevel", its position, and the
// proven shortest solution.
const PACKS = { initial: 'initialpack', beginner: 'beginnerpack', medium: 'mediumpack', hard: 'hardpack', expert: 'expertpack' };
const packDir = path.join(__dirname, '..', '..', 'assets', 'packs');
const levelInfo = new Map();
const packSize = {};
for (const [file, member] of Object.entries(PACKS)) {
  const levels = JSON.parse(fs.readFileSync(path.join(packDir, `${file}.txt`), 'utf8'));
  packSize[member] = levels.length;
  levels.forEach((level, i) => levelInfo.set(JSON.stringify(level.levelID), { member, index: i + 1, minMoves: 1 }));
}
for (const file of ['solutions.json', 'expert_solutions.json']) {
  for (const solution of JSON.parse(fs.readFileSync(path.join(packDir, file), 'utf8'))) {
    const info = levelInfo.get(JSON.stringify(solution.levelID));
    if (info && solution.optimal === true && Number.isInteger(solution.length)) info.minMoves = solution.length;
  }
}
const DAILY_ID = /^daily-(\d{1,9})$/;

function refuse(why) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, `progress refused: ${why}`);
}

const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isWhole = (v, low, high) => Number.isInteger(v) && v >= low && v <= high;
const isTime = (v) => typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= MAX_RECORD_MS;

function onlyKeys(object, allowed, what) {
  for (const key of Object.keys(object)) {
    if (!allowed.includes(key)) refuse(`${what} has an unknown member ${JSON.stringify(key).slice(0, 40)}`);
  }
}

// The UTC day of now, with a day's grace for a device whose clock runs ahead.
function latestDay() {
  return Math.floor(Date.now() / DAY_MS) + 1;
}

function checkLevels(levels, today) {
  if (!Array.isArray(levels) || levels.length > levelInfo.size + MAX_DAYS) refuse('levels is not a list of records');
  const seen = new Set();
  for (const record of levels) {
    if (!isPlainObject(record)) refuse('a level record is not an object');
    onlyKeys(record, ['levelid', 'moves', 'elapsedtime', 'levelIndex', 'moveshown', 'solvedday', 'fingerprint'], 'a level record');
    const key = JSON.stringify(record.levelid);
    if (seen.has(key)) refuse(`level ${key} is there twice`);
    seen.add(key);
    const info = levelInfo.get(key);
    const daily = typeof record.levelid === 'string' && DAILY_ID.exec(record.levelid);
    if (!info && !(daily && Number(daily[1]) <= today)) refuse(`level ${key.slice(0, 40)} is not known`);
    if ('fingerprint' in record && !(typeof record.fingerprint === 'string' && /^[0-9a-f]{16}$/.test(record.fingerprint))) {
      refuse(`level ${key} has a wrong fingerprint`);
    }
    // A record without a fingerprint may come from a level as it was before it was made again,
    // whose shortest way could be shorter than today's: the game keeps such records as solved, and
    // so does the back-up. Records made since carry the fingerprint of the level they were made on.
    const minMoves = info && 'fingerprint' in record ? info.minMoves : 1;
    if (!isWhole(record.moves, minMoves, 100000)) refuse(`level ${key} has impossible moves`);
    if (!isTime(record.elapsedtime)) refuse(`level ${key} has an impossible time`);
    if ('levelIndex' in record && !(info ? record.levelIndex === info.index : isWhole(record.levelIndex, 1, 1))) {
      refuse(`level ${key} has a wrong position`);
    }
    if ('moveshown' in record && typeof record.moveshown !== 'boolean') refuse(`level ${key} has a wrong moveshown`);
    if ('solvedday' in record && !isWhole(record.solvedday, 0, today)) refuse(`level ${key} was solved on a day to come`);
  }
}

function checkUnlocks(unlocks) {
  if (!isPlainObject(unlocks)) refuse('unlocks is not an object');
  onlyKeys(unlocks, Object.values(PACKS), 'unlocks');
  for (const [member, top] of Object.entries(unlocks)) {
    if (!isWhole(top, 1, packSize[member])) refuse(`unlocks.${member} is out of its pack`);
  }
}

function checkAchievements(achievements) {
  if (!Array.isArray(achievements) || achievements.length > MAX_ACHIEVEMENTS) refuse('achievements is not a list');
  const seen = new Set();
  for (const id of achievements) {
    if (typeof id !== 'string' || id.length === 0 || id.length > MAX_NAME || seen.has(id)) {
      refuse('an achievement is not a distinct identifier');
    }
    seen.add(id);
  }
}

function checkDaily(daily, today) {
  if (!isPlainObject(daily)) refuse('daily is not an object');
  onlyKeys(daily, ['results', 'streak', 'bestStreak', 'lastSolvedDay'], 'daily');
  const { results } = daily;
  if (!Array.isArray(results) || results.length > MAX_DAYS) refuse('daily.results is not a list');
  const days = new Set();
  for (const result of results) {
    if (!isPlainObject(result)) refuse('a daily result is not an object');
    onlyKeys(result, ['day', 'moves', 'elapsedtime', 'rating'], 'a daily result');
    if (!isWhole(result.day, 0, today)) refuse('a daily result is on a day to come');
    if (days.has(result.day)) refuse(`day ${result.day} is there twice`);
    days.add(result.day);
    if (!isWhole(result.moves, 1, 1000) || !isTime(result.elapsedtime)) refuse(`day ${result.day} has impossible moves or time`);
    if (!isWhole(result.rating, 1, 2)) refuse(`day ${result.day} has an impossible rating`);
  }
  if (!isWhole(daily.streak, 0, MAX_DAYS) || !isWhole(daily.bestStreak, daily.streak, MAX_DAYS)) {
    refuse('the streaks are not consistent');
  }
  if ('lastSolvedDay' in daily && !isWhole(daily.lastSolvedDay, 0, today)) refuse('the last day solved is to come');
  if (daily.streak > 0 && !('lastSolvedDay' in daily)) refuse('a streak without its last day');
}

// The whole payload as it would be stored.
function checkProgress(row) {
  const today = latestDay();
  const value = Object.fromEntries(FIELDS.map((f) => [f, row.get(f)]));
  if (Buffer.byteLength(JSON.stringify(value)) > MAX_BYTES) refuse(`larger than ${MAX_BYTES} bytes`);
  if (!isWhole(value.epoch, 0, Number.MAX_SAFE_INTEGER)) refuse('epoch is not a whole number');
  checkLevels(value.levels, today);
  checkUnlocks(value.unlocks);
  checkAchievements(value.achievements);
  checkDaily(value.daily, today);
}

// One row per player, made sure of by the database itself: two first saves racing cannot both win.
let ownerUnique;
function ensureOwnerUnique() {
  if (!ownerUnique) {
    ownerUnique = Parse.Server.database.adapter.ensureUniqueness(PROGRESS, null, ['owner']).catch((error) => {
      ownerUnique = undefined;
      throw error;
    });
  }
  return ownerUnique;
}

Parse.Cloud.beforeSave(PROGRESS, async (request) => {
  const row = request.object;
  for (const field of row.dirtyKeys()) {
    if (!FIELDS.includes(field) && !(request.master && field === 'owner')) refuse(`field ${field} cannot be set`);
  }
  if (!request.master) {
    if (!request.user) throw new Parse.Error(Parse.Error.SESSION_MISSING, 'sign in first');
    if (row.isNew()) {
      await ensureOwnerUnique();
      row.set('owner', request.user);
      const acl = new Parse.ACL();
      acl.setReadAccess(request.user.id, true);
      acl.setWriteAccess(request.user.id, true);
      row.setACL(acl);
    } else {
      const owner = request.original.get('owner');
      if (!owner || owner.id !== request.user.id) throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'Object not found.');
      if (row.dirtyKeys().includes('ACL')) refuse('the ACL cannot be changed');
      if (row.get('epoch') < request.original.get('epoch')) refuse('the epoch cannot go back');
    }
  }
  checkProgress(row);
});

Parse.Cloud.beforeDelete(PROGRESS, (request) => {
  if (!request.master) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'rows are deleted with the player only');
});

// ---- codes ------------------------------------------------------------------------------------

function randomCode(length) {
  let code = '';
  for (let i = 0; i < length; i++) code += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
  return code;
}

// What a player may type: any case, spaces and dashes between the characters.
function normalCode(text) {
  return typeof text === 'string' && text.length <= 64 ? text.toUpperCase().replace(/[\s-]/g, '') : '';
}

const hashOf = (code) => crypto.createHash('sha256').update(`veltis-progress-code:${code}`).digest('hex');

// The account id travels sealed under a key derived from the code, which the server never keeps.
function keyOf(code, salt) {
  return crypto.scryptSync(code, salt, 32, { N: 1 << 14, r: 8, p: 1 });
}

function seal(code, secret) {
  const salt = crypto.randomBytes(16);
  const iv = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', keyOf(code, salt), iv);
  const body = Buffer.concat([cipher.update(secret, 'utf8'), cipher.final()]);
  return [salt, iv, cipher.getAuthTag(), body].map((b) => b.toString('base64')).join('.');
}

function unseal(code, sealed) {
  const [salt, iv, tag, body] = sealed.split('.').map((p) => Buffer.from(p, 'base64'));
  const decipher = crypto.createDecipheriv('aes-256-gcm', keyOf(code, salt), iv);
  decipher.setAuthTag(tag);
  return Buffer.concat([decipher.update(body), decipher.final()]).toString('utf8');
}

function signedIn(request) {
  if (!request.user) throw new Parse.Error(Parse.Error.SESSION_MISSING, 'sign in first');
  return request.user;
}

// The anonymous id the caller signed in with, checked against the account: the code hands it on.
async function ownAccountId(request) {
  const user = signedIn(request);
  const id = request.params.id;
  if (typeof id !== 'string' || !/^[0-9a-f]{32}$/.test(id)) refuse('the account id is not 32 hex digits');
  const found = await new Parse.Query(Parse.User)
    .equalTo('objectId', user.id)
    .equalTo('authData.anonymous.id', id)
    .first({ useMasterKey: true })
    .catch(() => undefined);
  if (!found) throw new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'that is not the account signed in');
  return { user, id };
}

async function dropCodes(user, kind) {
  const query = new Parse.Query(CODE).equalTo('user', user);
  if (kind) query.equalTo('kind', kind);
  await Parse.Object.destroyAll(await query.findAll({ useMasterKey: true }), { useMasterKey: true });
}

async function newCode(request, kind, length, lifetimeMs) {
  const { user, id } = await ownAccountId(request);
  await dropCodes(user, kind);
  const code = randomCode(length);
  const row = new Parse.Object(CODE);
  row.set({ user, kind, hash: hashOf(code), sealed: seal(code, id) });
  if (lifetimeMs) row.set('expiresAt', new Date(Date.now() + lifetimeMs));
  row.setACL(new Parse.ACL());
  await row.save(null, { useMasterKey: true });
  return lifetimeMs ? { code, expiresAt: row.get('expiresAt').getTime() } : { code };
}

Parse.Cloud.define('progressMoveCode', (request) => newCode(request, 'move', MOVE_CODE_LENGTH, MOVE_CODE_MS));

// A new recovery code revokes the one before.
Parse.Cloud.define('progressRecoveryCode', (request) => newCode(request, 'recovery', RECOVERY_CODE_LENGTH, 0));

// Gives the account id of the player who made the code; a move code is used up by it.
Parse.Cloud.define(
  'progressClaim',
  async (request) => {
    signedIn(request);
    const code = normalCode(request.params.code);
    const unknown = () => new Parse.Error(Parse.Error.OBJECT_NOT_FOUND, 'unknown, used or expired code');
    if (code.length !== MOVE_CODE_LENGTH && code.length !== RECOVERY_CODE_LENGTH) throw unknown();
    const row = await new Parse.Query(CODE).equalTo('hash', hashOf(code)).first({ useMasterKey: true });
    if (!row) throw unknown();
    if (row.get('kind') === 'move') {
      // The delete is the claim: of two racing claims, only one deletes the row.
      const claimed = await row.destroy({ useMasterKey: true }).then(() => true, () => false);
      if (!claimed || !(row.get('expiresAt') > new Date())) throw unknown();
    }
    return { id: unseal(code, row.get('sealed')) };
  }
);

// Claims are counted per player across the instances, loopback included (behind the balancer every request comes from
// there). Registered once the server runs: Parse Server 9.10 drops the limits a Cloud Code
// validator adds while it loads, when it stores its configuration at the end of its start.
const { addRateLimit } = require('parse-server/lib/middlewares');
const waitForStart = setInterval(() => {
  if (Parse.Server.state !== 'ok') return;
  clearInterval(waitForStart);
  addRateLimit(
    {
      requestPath: '/functions/progressClaim', requestTimeWindow: CLAIM_WINDOW_MS, requestCount: CLAIMS_PER_WINDOW,
      zone: 'user', includeInternalRequests: true, errorResponseMessage: 'Too many tries: wait a quarter of an hour.',
      // One count for all the instances behind the balancer.
      ...require('../config.js').cloudRateLimitStore(3),
    },
    Parse.applicationId,
    true
  );
}, 20);
waitForStart.unref();

// The caller's own row, found for it: clients cannot query the class.
Parse.Cloud.define('progressMine', async (request) => {
  const user = signedIn(request);
  const row = await new Parse.Query(PROGRESS).equalTo('owner', user).first({ useMasterKey: true });
  return row ? { objectId: row.id, owner: user.id, ...Object.fromEntries(FIELDS.map((f) => [f, row.get(f)])) } : null;
});

// ---- deletion -----------------------------------------------------------------------------------

// The mark of a deleted account keeps only this hash of its anonymous id: the id is a bearer secret.
const accountHashOf = (id) => crypto.createHash('sha256').update(`veltis-progress-account:${id}`).digest('hex');

// Whether the player deleted the account of this anonymous id: another device that still holds the
// id would otherwise sign up again with it and bring back everything the player deleted.
async function isDeletedAccount(id) {
  if (typeof id !== 'string') return false;
  const mark = await new Parse.Query(TOMBSTONE).equalTo('account', accountHashOf(id)).first({ useMasterKey: true });
  return !!mark;
}

// Removes everything the server keeps of the caller: progress, codes, sessions and the user. The
// player's own deletion leaves a mark of the account with the epoch it reached, one above any of its
// copies, which the deleting device starts again from. Leaving an account for another (a claimed
// code) leaves no mark: another device of the same player may still back up there.
Parse.Cloud.define('progressDelete', async (request) => {
  const user = signedIn(request);
  const master = { useMasterKey: true };
  const isLeaving = request.params.leave === true;
  const asked = isWhole(request.params.epoch, 0, Number.MAX_SAFE_INTEGER) ? request.params.epoch : 0;
  const ownRows = () => new Parse.Query(PROGRESS).equalTo('owner', user).findAll(master);
  const rows = await ownRows();
  const epoch = Math.min(Number.MAX_SAFE_INTEGER, Math.max(asked, ...rows.map((r) => r.get('epoch') || 0)) + 1);
  if (!isLeaving) {
    const full = await new Parse.Query(Parse.User).get(user.id, master);
    const authData = full.get('authData');
    const id = authData && authData.anonymous && authData.anonymous.id;
    if (typeof id === 'string') {
      const account = accountHashOf(id);
      const mark = (await new Parse.Query(TOMBSTONE).equalTo('account', account).first(master)) || new Parse.Object(TOMBSTONE);
      mark.set({ account, epoch: Math.max(epoch, mark.get('epoch') || 0) });
      mark.setACL(new Parse.ACL());
      await mark.save(null, master);
    }
  }
  // Sessions first, so no write of another device lands between the row's removal and the user's.
  await Parse.Object.destroyAll(await new Parse.Query(Parse.Session).equalTo('user', user).findAll(master), master);
  await Parse.Object.destroyAll(rows, master);
  await dropCodes(user);
  await user.destroy(master);
  // A write that was already past its session check when the sessions went.
  await Parse.Object.destroyAll(await ownRows(), master);
  return { deleted: true, epoch };
});

module.exports = { checkProgress, normalCode, isDeletedAccount, CODE_ALPHABET };
