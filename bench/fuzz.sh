#!/usr/bin/env bash
# Long fuzzing of every target (default 600 s each, all at once), on a build configured with
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVELTIS_FUZZ=ON
#   cmake --build build-fuzz --target fuzzers
# Prints the inputs tried per target and their rate.   bench/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec "$here/fuzz/run.sh" "${2:-$here/build-fuzz}" "${1:-600}" "$(mktemp -d /tmp/veltis-fuzz-XXXXXX)"
