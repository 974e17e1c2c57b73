#!/usr/bin/env bash
# Veltis and a peer puzzle (Debian's sgt-puzzles "sixteen", rows and columns that rotate) side
# by side under Xvfb, as a player's machine sees them: first frame, idle CPU per screen, CPU per
# move and per level change, peak RSS and PSS. Both run pinned to the same cores, interleaved
# round by round; prints medians, ranges and ratios. Asserts nothing. See bench/README.md.
#   bench/side_by_side.sh            (BUILD_DIR=build ROUNDS=3 IDLE_SECONDS=10 CORES=2,3)
# Needs: xvfb, xdotool, sgt-puzzles, and build/first_frame (built when libxdamage-dev is there).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/${BUILD_DIR:-build}"
rounds="${ROUNDS:-3}"
seconds="${IDLE_SECONDS:-10}"
cores="${CORES:-2,3}"
moves="${MOVES:-6}"
peer="${PEER:-/usr/games/sgt-sixteen}"
veltis="$build/veltis"
probe="$build/first_frame"
for tool in Xvfb xdotool taskset python3; do
    command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 1; }
done
for file in "$veltis" "$probe" "$peer"; do
    [ -x "$file" ] || { echo "no $file (build first; apt-get install sgt-puzzles libxdamage-dev)" >&2; exit 1; }
done

source "$here/bench/xvfb.sh"
results="$work/results"
app_log=/dev/null
# GTK without an accessibility bus to look for.
export NO_AT_BRIDGE=1 GTK_A11Y=none

record() { echo "$1 $2" >> "$results"; }  # figure value

pinned() { taskset -c "$cores" "$@"; }

# Veltis's saved data: a second start shows home with nothing to answer; "unlocked" also opens
# every level, for the level arrows; "mute" has the music switched off.
prepare_documents() {  # folder [unlocked] [mute]
    local folder="$1"
    mkdir -p "$folder"
    cp -r "$work/primed/." "$folder/"
    for option in "${@:2}"; do
        case "$option" in
            unlocked) echo '{"beginnerpack":100,"hardpack":100,"initialpack":40,"mediumpack":120}' \
                > "$folder/documents/topunlocklevel" ;;
            mute) echo '["stop"]' > "$folder/documents/backgroundsound" ;;
        esac
    done
}

start_veltis() {  # folder audio-driver args...
    local folder="$1" driver="$2"
    shift 2
    SDL_AUDIODRIVER="$driver" SDL_VIDEODRIVER=x11 taskset -c "$cores" "$veltis" --resources "$here" --window 640x960 \
        --documents "$folder/documents" --caches "$folder/caches" "$@" > "$folder/log" 2>&1 &
    app_pid=$!
    app_log="$folder/log"
}

start_peer() {  # args...
    taskset -c "$cores" "$peer" "$@" > "$work/peer.log" 2>&1 &
    app_pid=$!
    app_log="$work/peer.log"
}

stop_app() {
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
    app_pid=""
}

window_of() {  # the app's visible window
    local w=""
    for _ in $(seq 50); do
        w="$(xdotool search --onlyvisible --pid "$app_pid" 2> /dev/null | tail -n1 || true)"
        [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

cpu_ns() {  # all the app's live threads
    cat /proc/"$app_pid"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
}
now_ns() { date +%s%N; }

# CPU over a stretch of time, in ns: all threads and the main thread, and the time taken.
# Threads are sampled every 0.1 s, so one that ends (the mixer's, when the audio device
# closes) keeps what it used.
cpu_over() {  # seconds
    python3 - "$app_pid" "$1" << 'EOF'
import os, sys, time
pid, seconds = sys.argv[1], float(sys.argv[2])
def sample():
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            out[tid] = int(open(f"/proc/{pid}/task/{tid}/schedstat").read().split()[0])
        except (OSError, ValueError):
            pass
    return out
first = sample()
last = dict(first)
start = time.monotonic()
while time.monotonic() - start < seconds:
    time.sleep(0.1)
    last.update(sample())
elapsed = time.monotonic() - start
used = sum(v - first.get(t, 0) for t, v in last.items())
print(used, last.get(pid, 0) - first.get(pid, 0), int(elapsed * 1e9))
EOF
}

# Idle CPU per 10 s: all threads and the main thread, in ms; sets idle_rate (ns of CPU per ns
# of wall time) for the move figures that follow.
idle() {  # name
    local used main elapsed
    read -r used main elapsed <<< "$(cpu_over "$seconds")"
    if ! kill -0 "$app_pid" 2> /dev/null; then
        local status=0
        wait "$app_pid" 2> /dev/null || status=$?
        echo "$1: the program stopped (exit status $status); the end of its output:" >&2
        tail -n 20 "$app_log" >&2
        exit 1
    fi
    record "idle.$1" "$(awk -v u="$used" -v t="$elapsed" 'BEGIN { printf "%.2f", u / 1e6 * 1e10 / t }')"
    record "idle_main.$1" "$(awk -v u="$main" -v t="$elapsed" 'BEGIN { printf "%.2f", u / 1e6 * 1e10 / t }')"
    idle_rate="$(awk -v u="$used" -v t="$elapsed" 'BEGIN { print u / t }')"
}

memory() {  # name: peak RSS and PSS, in MB
    record "peak_rss.$1" "$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$app_pid"/status)"
    record "pss.$1" "$(awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' /proc/"$app_pid"/smaps_rollup)"
}

# CPU of a scripted action repeated $moves times, one every `gap` seconds, net of idle, per action.
per_action() {  # name count gap command...
    local name="$1" count="$2" gap="$3" a b t0 t1 i
    shift 3
    a="$(cpu_ns)"
    t0="$(now_ns)"
    for ((i = 0; i < count; i++)); do
        "$@" "$i"
        sleep "$gap"
    done
    b="$(cpu_ns)"
    t1="$(now_ns)"
    record "$name" "$(awk -v a="$a" -v b="$b" -v t="$((t1 - t0))" -v r="$idle_rate" -v k="$count" \
        'BEGIN { printf "%.2f", ((b - a) - r * t) / 1e6 / k }')"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }  # x y [button]

# Veltis: a swipe across the board's middle (every board is centred), right then back left.
veltis_swipe() {  # i
    if (($1 % 2 == 0)); then
        xdotool mousemove --window "$window" 340 500 mousedown 1 mousemove --window "$window" 370 500 \
            mousemove --window "$window" 400 500 mouseup 1
    else
        xdotool mousemove --window "$window" 400 500 mousedown 1 mousemove --window "$window" 370 500 \
            mousemove --window "$window" 340 500 mouseup 1
    fi
}
veltis_level_arrow() { if (($1 % 2 == 0)); then click 447 892; else click 192 892; fi; }  # next, back
# The peer: the arrow above the first column, left click one way, right click back.
peer_shift() { if (($1 % 2 == 0)); then click 72 52 1; else click 72 52 3; fi; }
peer_new_game() { xdotool windowfocus "$window" key n 2> /dev/null; }

# --- one-time set-up: Veltis's first start (tutorial), then a second one answering the prompt
mkdir -p "$work/primed/documents" "$work/primed/caches"
start_veltis "$work/primed" dummy
sleep 4
stop_app
start_veltis "$work/primed" dummy
window="$(window_of)"
sleep 4
click 460 573  # "No thanks" to the reminders question
sleep 1
stop_app

first_frame() {  # name command...
    local name="$1" line
    shift
    line="$(pinned "$probe" "$@" 2> /dev/null || true)"
    [ -n "$line" ] || { echo "$name: no first frame" >&2; return 0; }
    record "first_frame.$name" "$(sed 's/.*first_frame_ms=\([0-9.]*\).*/\1/' <<< "$line")"
    record "first_frame_cpu.$name" "$(sed 's/.*cpu_ms=\([0-9.]*\).*/\1/' <<< "$line")"
    record "first_frame_rss.$name" "$(sed 's/.*maxrss_kb=\([0-9]*\).*/\1/' <<< "$line" | awk '{ printf "%.1f", $1 / 1024 }')"
}

veltis_first_frame() {  # name documents-options... -- args...
    local name="$1" folder="$work/ff"
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    rm -rf "$folder"
    if [ "${options[0]:-}" = fresh ]; then
        mkdir -p "$folder/documents" "$folder/caches"
    else
        prepare_documents "$folder" "${options[@]}"
    fi
    first_frame "veltis.$name" env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$veltis" --resources "$here" \
        --window 640x960 --documents "$folder/documents" --caches "$folder/caches" "$@"
}

veltis_screen() {  # name audio-driver documents-options... -- args...  (then a screen action)
    local name="$1" driver="$2" folder="$work/run"
    shift 2
    local options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    rm -rf "$folder"
    prepare_documents "$folder" "${options[@]}"
    start_veltis "$folder" "$driver" "$@"
    window="$(window_of)"
}

for ((round = 1; round <= rounds; round++)); do
    echo "round $round of $rounds" >&2
    # First frames, each followed by the peer's.
    veltis_first_frame first fresh
    first_frame peer env "$peer"
    veltis_first_frame home mute
    first_frame peer env "$peer"
    veltis_first_frame play mute -- --play "Hard Pack" 81
    first_frame peer env "$peer" 10x10

    # Idle screens with the music switched off (all threads count), and with it on.
    for music in mute on; do
        veltis_screen "home" dummy $([ $music = mute ] && echo mute)
        sleep 7  # the launch picture, the splash, home's entrance and its sounds are over
        idle "veltis.home.$music"
        memory "veltis.home.$music"
        stop_app
        start_peer 4x4
        window="$(window_of)"
        sleep 2
        idle "peer.$music"
        stop_app
    done
    veltis_screen packs dummy mute
    sleep 3
    # After each tap its sound ends and the audio device closes (3 s of quiet) before timing.
    click 320 480  # play
    sleep 4
    idle veltis.packs.mute
    memory veltis.packs.mute
    click 320 60  # the initial pack
    sleep 4
    idle veltis.levels.mute
    memory veltis.levels.mute
    stop_app

    # Each board size: idle at rest, then moves net of idle; the peer on the same size.
    # Levels whose move budget outlasts the moves: 3 x 3 levels allow 2 moves (the second would
    # end the level), so one move is timed there.
    for board in "3 1 Initial Pack 8" "7 $moves Hard Pack 1" "10 $moves Hard Pack 81"; do
        read -r size count pack_word pack_rest level <<< "$board"
        veltis_screen "play$size" dummy mute -- --play "$pack_word $pack_rest" "$level"
        sleep 3
        idle "veltis.play$size.mute"
        memory "veltis.play$size.mute"
        # The first sound of a run loads the mixer: a tap on restart plays one before timing.
        click 320 892
        sleep 1.5
        per_action "move.veltis.${size}x$size" "$count" 1 veltis_swipe
        stop_app
        start_peer "${size}x$size"
        window="$(window_of)"
        sleep 2
        idle "peer.play$size"
        memory "peer.play$size"
        per_action "move.peer.${size}x$size" "$count" 1 peer_shift
        stop_app
    done
    veltis_screen play10 dummy on -- --play "Hard Pack" 81
    sleep 3
    idle veltis.play10.on
    stop_app
    veltis_screen play10 no-such-driver mute -- --play "Hard Pack" 81
    sleep 3
    idle veltis.play10.nodevice
    stop_app

    # Level changes on 10 x 10: Veltis's next and previous arrows, the peer's new game.
    veltis_screen change dummy mute unlocked -- --play "Hard Pack" 81
    sleep 3
    idle veltis.change.mute
    click 320 892
    sleep 1.5
    per_action level_change.veltis "$moves" 1.5 veltis_level_arrow
    stop_app
    start_peer 10x10
    window="$(window_of)"
    sleep 2
    idle peer.change
    per_action level_change.peer "$moves" 1.5 peer_new_game
    stop_app
done

python3 - "$results" << 'EOF'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    name, value = line.split()
    values.setdefault(name, []).append(float(value))
def fmt(name):
    v = values.get(name)
    if not v:
        return None, "-"
    m = statistics.median(v)
    return m, f"{m:8.2f} [{min(v):.2f}-{max(v):.2f}]"
rows = [
    ("first frame, very first start (ms)", "first_frame.veltis.first", "first_frame.peer"),
    ("first frame, home start (ms)", "first_frame.veltis.home", "first_frame.peer"),
    ("first frame, --play 10x10 (ms)", "first_frame.veltis.play", "first_frame.peer"),
    ("CPU to first frame, home start (ms)", "first_frame_cpu.veltis.home", "first_frame_cpu.peer"),
    ("RSS at first frame, home start (MB)", "first_frame_rss.veltis.home", "first_frame_rss.peer"),
    ("idle CPU / 10 s, home, music off (ms)", "idle.veltis.home.mute", "idle.peer.mute"),
    ("idle CPU / 10 s, home, music on (ms)", "idle.veltis.home.on", "idle.peer.on"),
    ("  main thread, home, music on (ms)", "idle_main.veltis.home.on", "idle_main.peer.on"),
    ("idle CPU / 10 s, pack list, music off (ms)", "idle.veltis.packs.mute", "idle.peer.mute"),
    ("idle CPU / 10 s, level list, music off (ms)", "idle.veltis.levels.mute", "idle.peer.mute"),
    ("idle CPU / 10 s, play 3x3, music off (ms)", "idle.veltis.play3.mute", "idle.peer.play3"),
    ("idle CPU / 10 s, play 7x7, music off (ms)", "idle.veltis.play7.mute", "idle.peer.play7"),
    ("idle CPU / 10 s, play 10x10, music off (ms)", "idle.veltis.play10.mute", "idle.peer.play10"),
    ("idle CPU / 10 s, play 10x10, music on (ms)", "idle.veltis.play10.on", "idle.peer.play10"),
    ("  main thread, play 10x10, music on (ms)", "idle_main.veltis.play10.on", "idle_main.peer.play10"),
    ("idle CPU / 10 s, play 10x10, no audio device (ms)", "idle.veltis.play10.nodevice", "idle.peer.play10"),
    ("CPU per move, 3x3 (ms)", "move.veltis.3x3", "move.peer.3x3"),
    ("CPU per move, 7x7 (ms)", "move.veltis.7x7", "move.peer.7x7"),
    ("CPU per move, 10x10 (ms)", "move.veltis.10x10", "move.peer.10x10"),
    ("CPU per level change, 10x10 (ms)", "level_change.veltis", "level_change.peer"),
    ("peak RSS, home (MB)", "peak_rss.veltis.home.mute", "peak_rss.peer.play10"),
    ("peak RSS, pack list (MB)", "peak_rss.veltis.packs.mute", "peak_rss.peer.play10"),
    ("peak RSS, level list (MB)", "peak_rss.veltis.levels.mute", "peak_rss.peer.play10"),
    ("peak RSS, play 10x10 (MB)", "peak_rss.veltis.play10.mute", "peak_rss.peer.play10"),
    ("PSS, play 10x10 (MB)", "pss.veltis.play10.mute", "pss.peer.play10"),
]
print(f"{'figure (median [range])':52} {'Veltis':>24} {'peer':>24} {'ratio':>7}")
for label, mine, theirs in rows:
    a, fa = fmt(mine)
    b, fb = fmt(theirs)
    ratio = f"{a / b:7.2f}" if a is not None and b else "      -"
    print(f"{label:52} {fa:>24} {fb:>24} {ratio}")
EOF
