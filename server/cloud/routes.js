// The routes the progress feature opens to clients (routeAllowList patterns, anchored by Parse):
// the progress rows by id and its Cloud Code functions. No query route: find is closed anyway.
'use strict';

module.exports = [
  'classes/Progress',
  'classes/Progress/[A-Za-z0-9]{1,32}',
  'functions/progress(MoveCode|RecoveryCode|Claim|Delete|Mine)',
];
