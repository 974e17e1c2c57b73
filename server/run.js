// Runs one Parse Server instance of a data folder:  node run.js DATA_DIR PORT
'use strict';

const { ParseServer } = require('parse-server');
const { parseConfig } = require('./config.js');

const [dataDir, port] = process.argv.slice(2);
if (!dataDir || !port) {
  console.error('usage: node run.js DATA_DIR PORT');
  process.exit(2);
}
// Kept-alive connections from the balancer would hold a graceful close open: stop at once, as
// veltis-server.sh stop asks.
// Cloud Code finds its data folder here (config.js's cloudRateLimitStore).
process.env.VELTIS_DATA_DIR = dataDir;
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => process.exit(0));
ParseServer.startApp(parseConfig(dataDir, port)).catch((error) => {
  console.error(`veltis-server: Parse Server did not start: ${error.message}`);
  process.exit(1);
});
