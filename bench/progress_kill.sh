#!/usr/bin/env bash
# 1,000 SIGKILLs at random moments of a progress sync with a real back-end (started here in a
# temporary folder and stopped by its process ids at the end); prints the kills' figures.
#   bench/progress_kill.sh [KILLS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data="$(mktemp -d "${TMPDIR:-/tmp}/veltis-kill-server.XXXXXX")"
trap '"$here/server/veltis-server.sh" purge "$data" >/dev/null' EXIT
VELTIS_SERVER_OWNER_PID=$$ "$here/server/veltis-server.sh" start "$data" >/dev/null
VELTIS_PROGRESS_KILLS="${1:-1000}" VELTIS_SERVER_DATA="$data" VELTIS_SERVER_SCRIPT="$here/server/veltis-server.sh" \
    "${2:-$here/build}/progress_kill_tests" | grep -E 'progress kills|OK|FAILED'
