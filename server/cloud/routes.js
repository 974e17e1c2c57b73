// Extra routes clients with the REST key may use (routeAllowList patterns), after the game's own.
module.exports = [];
