#!/usr/bin/env bash
# A 200,000-action random soak of the play scene; prints the actions per second and the
# resident memory every 1,000 actions.   bench/soak.sh [ACTIONS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTIS_SOAK_ACTIONS="${1:-200000}" "${2:-$here/build}/game_play_tests" \
    --gtest_filter='SoakTest.*' | grep -E '^(rss|soak)|OK|FAILED'
