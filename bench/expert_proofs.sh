#!/usr/bin/env bash
# Every expert level proven shortest again on 2 cores (the jobs), each search compared with its stored
# record; prints a row per level and the total time.   bench/expert_proofs.sh [JOBS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
time "${2:-$here/build}/levelgen" prove --packs assets/packs --jobs "${1:-2}"
