#!/usr/bin/env bash
# CPU time of the demo window standing still under Xvfb, and of its start-up: the loop must
# not redraw or spin when nothing changes. Prints CPU seconds; asserts nothing.
#   bench/idle_cpu.sh            (BUILD_DIR=build by default; needs Xvfb)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo="$here/${BUILD_DIR:-build}/veltis_demo"
seconds="${IDLE_SECONDS:-10}"
[ -x "$demo" ] || { echo "no $demo: build first (./build.sh test)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
demo_pid=""
cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and tells it on the given descriptor.
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$demo" --documents "$work/documents" --caches "$work/caches" > "$work/demo.log" 2>&1 &
demo_pid=$!

cpu() {  # CPU time of all the demo's threads, in ns
    cat /proc/"$demo_pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'
}
sleep 3  # start-up and the opening flourish (2.5 s) are over
start="$(cpu)"
sleep "$seconds"
end="$(cpu)"
kill -0 "$demo_pid" 2>/dev/null || { echo "the demo stopped early:" >&2; cat "$work/demo.log" >&2; exit 1; }
awk -v s="$start" -v e="$end" -v t=1e9 -v n="$seconds" 'BEGIN {
    printf "start-up and 3 s of animation: %.3f CPU seconds\n", s / t
    printf "still window: %.3f CPU seconds in %d s (%.2f %% of a core)\n", (e - s) / t, n, 100 * (e - s) / t / n
}'
