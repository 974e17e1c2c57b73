#!/usr/bin/env bash
# Figures of the browser build (web/tests/bench.js): builds it when missing, then prints sizes,
# start-up times and CPU in Debian's headless Chromium.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ -f build-web/veltis.wasm ] || ./build.sh web-build
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node web/tests/bench.js build-web
