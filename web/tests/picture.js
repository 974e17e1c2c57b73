// Comparing two PNG pictures of the same screen, allowing small differences of text rendering.
'use strict';
const fs = require('fs');
const { PNG } = require('pngjs');

function load(fileOrBuffer) {
  return PNG.sync.read(Buffer.isBuffer(fileOrBuffer) ? fileOrBuffer : fs.readFileSync(fileOrBuffer));
}

// The share of pixels whose colour differs by more than `tolerance` in a channel, and the
// mean difference per channel (0-255).
function difference(a, b, tolerance = 40) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let off = 0, total = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    let worst = 0;
    for (let k = 0; k < 3; k++) {
      const d = Math.abs(a.data[i + k] - b.data[i + k]);
      total += d;
      worst = Math.max(worst, d);
    }
    if (worst > tolerance) off++;
  }
  const pixels = a.width * a.height;
  return { offShare: off / pixels, meanDiff: total / (pixels * 3) };
}

module.exports = { load, difference };
