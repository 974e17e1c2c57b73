// The classes of the progress feature, as Parse schema definitions. Clients reach only their own
// progress row (get, create, update; the row's ACL names its owner alone); the codes are the
// master key's only, read and written by the Cloud Code of progress.js.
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
];
