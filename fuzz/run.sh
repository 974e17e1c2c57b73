#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS each, starting from its seed corpus (the tree's
# corpus is only read). Prints the inputs each target tried; exits non-zero when any target
# found a crash, a leak, a sanitizer report or a timeout. Findings are kept in OUT_DIR.
#   fuzz/run.sh BUILD_DIR SECONDS [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
out="${3:-$(mktemp -d)}"
mkdir -p "$out"
# The targets' documents and caches folders, in memory where possible; gone when this script ends.
scratch="$(mktemp -d -p /dev/shm veltis-fuzz-XXXXXX 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export VELTIS_FUZZ_SCRATCH="$scratch"
# One target per seed folder, as the build names them.
targets=()
for d in "$here"/corpus/*/; do targets+=("$(basename "$d")"); done
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$out/$t/corpus" "$out/$t/findings"
    cp "$here/corpus/$t/"* "$out/$t/corpus/"
    # -rss_limit_mb stays at its default; -timeout catches an input that hangs.
    (cd "$out/$t/findings" && exec "$build/${t}_fuzzer" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 "$out/$t/corpus" > "$out/$t/log" 2>&1) &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t="${targets[$i]}"
    if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log" | grep -o '[0-9]*$' || echo '?')"
    rate='?'
    [[ "$runs" =~ ^[0-9]+$ ]] && rate=$((runs / seconds))
    printf '%-10s %-6s %12s inputs in %s s (%s per second)\n' "$t" "$status" "$runs" "$seconds" "$rate"
    if [ "$status" = FAILED ]; then
        tail -n 40 "$out/$t/log"
        ls "$out/$t/findings"
    fi
done
exit "$failed"
