// Extra classes, as Parse schema definitions ({className, fields, classLevelPermissions, indexes}):
// start and seed create them and set their permissions like the seeded classes'.
module.exports = [];
