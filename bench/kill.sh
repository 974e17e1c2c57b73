#!/usr/bin/env bash
# 1,000 SIGKILLs of a program saving progress; prints how many left every file whole with every
# acknowledged save.   bench/kill.sh [KILLS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTIS_KILLS="${1:-1000}" "${2:-$here/build}/game_progress_tests" \
    --gtest_filter='KillWhileSaving.*' | grep -E 'kills survived|OK|FAILED'
