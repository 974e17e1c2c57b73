#!/usr/bin/env bash
# CPU time of a window standing still under Xvfb, and of its start-up: the loop must not
# redraw or spin when nothing changes. Prints CPU seconds; asserts nothing.
#   bench/idle_cpu.sh [demo] [home] [play]    (all three by default; BUILD_DIR=build; needs Xvfb)
# demo: the engine demo after its opening flourish; home: the game's home screen (a second
# start, so the first-start tutorial is behind it); play: a level at rest (--play).
# Each runs on its own temporary documents and caches folders.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/${BUILD_DIR:-build}"
seconds="${IDLE_SECONDS:-10}"
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
[ $# -gt 0 ] || set -- demo home play

source "$here/bench/xvfb.sh"
display="$DISPLAY"

start_app() {  # folder program args...: starts it in the background, sets app_pid
    local folder="$1"
    shift
    mkdir -p "$folder/documents" "$folder/caches"
    DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
        "$@" --documents "$folder/documents" --caches "$folder/caches" > "$folder/log" 2>&1 &
    app_pid=$!
}

stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

cpu() {  # CPU time of all the program's threads, in ns
    cat /proc/"$app_pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d\n", s }'
}

measure() {  # label warm-up-seconds folder program args...
    local label="$1" warm="$2" folder="$3"
    shift 3
    [ -x "$1" ] || { echo "$label: no $1, build first (./build.sh test)" >&2; return 0; }
    start_app "$folder" "$@"
    sleep "$warm"  # start-up and its opening animations are over
    local start end
    start="$(cpu)"
    sleep "$seconds"
    end="$(cpu)"
    kill -0 "$app_pid" 2>/dev/null || { echo "$label stopped early:" >&2; cat "$folder/log" >&2; exit 1; }
    stop_app
    awk -v l="$label" -v w="$warm" -v s="$start" -v e="$end" -v t=1e9 -v n="$seconds" 'BEGIN {
        printf "%s: start-up and %d s of animation: %.3f CPU seconds\n", l, w, s / t
        printf "%s: still window: %.3f CPU seconds in %d s (%.2f %% of a core)\n", l, (e - s) / t, n, 100 * (e - s) / t / n
    }'
}

for what in "$@"; do
    case "$what" in
        demo) measure demo 3 "$work/demo" "$build/veltis_demo" ;;
        home)
            # The first start leaves the splash for the tutorial; the second one shows home.
            if [ -x "$build/veltis" ]; then
                start_app "$work/home" "$build/veltis"
                sleep 4
                stop_app
            fi
            measure home 7 "$work/home" "$build/veltis"
            ;;
        play) measure play 4 "$work/play" "$build/veltis" --play "Initial Pack" 8 ;;
        *)
            echo "usage: $0 [demo] [home] [play]" >&2
            exit 2
            ;;
    esac
done
