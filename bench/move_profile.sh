#!/usr/bin/env bash
# Where the CPU of a move goes on the real window: Veltis under Xvfb on a level (default the
# 10 x 10 Hard Pack 81), MOVES swipes one second apart recorded by perf, then the CPU per move net
# of idle (as bench/side_by_side.sh counts it), the idle rate after the moves (lit chains pulse on),
# and perf's top entries with their callers folded in. Asserts nothing. See bench/README.md.
#   bench/move_profile.sh [PACK LEVEL]     (BUILD_DIR=build MOVES=6 CORES=4,5 PERF_DATA=perf.data)
# Needs: xvfb, xdotool, linux-perf (perf record on one's own process).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
veltis="$here/${BUILD_DIR:-build}/veltis"
pack="${1:-Hard Pack}"
level="${2:-81}"
moves="${MOVES:-6}"
cores="${CORES:-4,5}"
data="${PERF_DATA:-$(pwd)/perf.data}"
for tool in Xvfb xdotool taskset perf; do
    command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 1; }
done
[ -x "$veltis" ] || { echo "no $veltis (build first)" >&2; exit 1; }

source "$here/bench/xvfb.sh"

start() {
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 taskset -c "$cores" "$veltis" --resources "$here" \
        --window 640x960 --documents "$work/documents" --caches "$work/caches" "$@" > "$work/log" 2>&1 &
    app_pid=$!
}
stop() { kill "$app_pid" 2> /dev/null || true; wait "$app_pid" 2> /dev/null || true; app_pid=""; }
window_of() {
    local w=""
    for _ in $(seq 50); do
        w="$(xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | tail -n1 || true)"
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}
cpu_ns() { cat /proc/"$app_pid"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
now_ns() { date +%s%N; }
rate() {  # seconds: ns of CPU per ns of wall time
    local a b t0 t1
    a="$(cpu_ns)"; t0="$(now_ns)"; sleep "$1"; b="$(cpu_ns)"; t1="$(now_ns)"
    awk -v a="$a" -v b="$b" -v t="$((t1 - t0))" 'BEGIN { print (b - a) / t }'
}

# A first start (the tutorial), a second answering the reminders question, the music off.
mkdir -p "$work/documents" "$work/caches"
start; sleep 4; stop
start; window="$(window_of)"; sleep 4
xdotool mousemove --window "$window" 460 573 click 1; sleep 1; stop
echo '["stop"]' > "$work/documents/backgroundsound"

start --play "$pack" "$level"
window="$(window_of)"
sleep 3
xdotool mousemove --window "$window" 320 892 click 1  # restart: loads the mixer before timing
sleep 1.5
idle="$(rate 4)"

perf record -F 10000 --call-graph dwarf,16384 -p "$app_pid" -o "$data" -- sleep $((moves + 1)) > /dev/null 2>&1 &
perf_pid=$!
sleep 0.3
a="$(cpu_ns)"; t0="$(now_ns)"
for ((i = 0; i < moves; i++)); do
    if ((i % 2 == 0)); then
        xdotool mousemove --window "$window" 340 500 mousedown 1 mousemove --window "$window" 370 500 \
            mousemove --window "$window" 400 500 mouseup 1
    else
        xdotool mousemove --window "$window" 400 500 mousedown 1 mousemove --window "$window" 370 500 \
            mousemove --window "$window" 340 500 mouseup 1
    fi
    sleep 1
done
b="$(cpu_ns)"; t1="$(now_ns)"
wait "$perf_pid" || true
after="$(rate 4)"
stop

awk -v a="$a" -v b="$b" -v t="$((t1 - t0))" -v r="$idle" -v k="$moves" -v q="$after" 'BEGIN {
    printf "CPU per move, net of idle (ms): %.2f  (perf running: figures are higher than without it)\n",
        ((b - a) - r * t) / 1e6 / k
    printf "idle CPU / 10 s before the moves (ms): %.1f, after them (ms): %.1f\n", r * 1e4, q * 1e4
}'
perf report -i "$data" --children --sort symbol --stdio 2> /dev/null | grep -E '^ +[0-9]' |
    grep -E 'veltis::|GameBrain|Board' | sed 's/  */ /g' | cut -c1-140 | head -40
