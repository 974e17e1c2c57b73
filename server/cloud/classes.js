// The classes of the progress feature, as Parse schema definitions. Clients reach only their own
// progress row (get, create, update; the row's ACL names its owner alone); the codes and the marks
// of deleted accounts are the master key's only, read and written by the Cloud Code of progress.js.
'use strict';

const NOBODY = {};
const SIGNED_IN = { requiresAuthentication: true };

module.exports = [
  {
    className: 'Progress',
    fields: {
      owner: { type: 'Pointer', targetClass: '_User' },
      epoch: { type: 'Number' },
      levels: { type: 'Array' },
      unlocks: { type: 'Object' },
      achievements: { type: 'Array' },
      daily: { type: 'Object' },
    },
    classLevelPermissions: {
      find: NOBODY, count: NOBODY, get: SIGNED_IN, create: SIGNED_IN, update: SIGNED_IN, delete: NOBODY,
      addField: NOBODY, protectedFields: {},
    },
    indexes: { owner_1: { owner: 1 } },
  },
  {
    className: 'ProgressCode',
    fields: {
      user: { type: 'Pointer', targetClass: '_User' },
      kind: { type: 'String' },
      hash: { type: 'String' },
      expiresAt: { type: 'Date' },
      // The player's account id, sealed with a key only the code gives back.
      sealed: { type: 'String' },
    },
    classLevelPermissions: {
      find: NOBODY, count: NOBODY, get: NOBODY, create: NOBODY, update: NOBODY, delete: NOBODY,
      addField: NOBODY, protectedFields: {},
    },
    indexes: { hash_1: { hash: 1 }, user_1: { user: 1 } },
  },
  {
    // An account deleted by its player: the hash of its anonymous id and the epoch it reached,
    // nothing that names a person. Its id can sign in never again.
    className: 'ProgressTombstone',
    fields: {
      account: { type: 'String' },
      epoch: { type: 'Number' },
    },
    classLevelPermissions: {
      find: NOBODY, count: NOBODY, get: NOBODY, create: NOBODY, update: NOBODY, delete: NOBODY,
      addField: NOBODY, protectedFields: {},
    },
    indexes: { account_1: { account: 1 } },
  },
];
