#!/usr/bin/env bash
# Figures of the browser build beside the peer's web build (web/tests/bench.js): builds both when
# missing (the peer with bench/peer_web.sh), then prints sizes, start-up times and CPU in
# Debian's headless Chromium at 1x and 4x CPU throttling, with and without a slow 4G link.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
[ -f build-web/veltis-core.data ] || ./build.sh web-build
peer="$(bench/peer_web.sh | tail -n 1)"
(cd web/tests && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node web/tests/bench.js build-web "$peer"
