// What a client holding only the application id and REST key may do to users: sign up and log in
// anonymously, nothing else. The REST key ships inside the game, so it is no secret.
'use strict';

const CLIENT_SET_USER_FIELDS = new Set(['authData']);

Parse.Cloud.beforeSave(Parse.User, async (request) => {
  if (request.master) return;
  const user = request.object;
  if (!user.isNew()) {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'users cannot be changed');
  }
  const authData = user.get('authData');
  const providers = authData && typeof authData === 'object' ? Object.keys(authData) : [];
  if (providers.length !== 1 || providers[0] !== 'anonymous') {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'only anonymous sign-ups are open');
  }
  for (const field of user.dirtyKeys()) {
    if (!CLIENT_SET_USER_FIELDS.has(field)) {
      throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, `field ${field} cannot be set`);
    }
  }
  // Required here, not at the top: progress.js loads after this file.
  if (await require('./progress.js').isDeletedAccount(authData.anonymous && authData.anonymous.id)) {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'this account was deleted by its player');
  }
});

// For operators (master key only): how many rows each class of the game holds. Runs queries from
// Cloud Code, which an upgrade of the routing underneath has broken before.
Parse.Cloud.define(
  'classCounts',
  async () => {
    const counts = {};
    for (const className of ['MoreGames', 'AppConfiguration']) {
      // find, not count: PostgreSQL's count of a whole class is an estimate.
      counts[className] = (await new Parse.Query(className).limit(1000).find({ useMasterKey: true })).length;
    }
    return counts;
  },
  { requireMaster: true },
);
