#!/usr/bin/env bash
# The back-end under the game's own load from 10, 100 and 500 clients against 1, 2 and 3 Parse
# Server instances (nginx in front of several), all on 127.0.0.1, in a temporary data folder, in
# two mixes: "sync", the weekly sync (both classes, then the banner pictures), and "save", each
# client a player whose progress row is fetched and written back after each win. Prints, for each
# point, requests and operations (syncs or saves) per second, a request's p50 and p99, errors, and
# the CPU (in cores) of Parse Server's Node processes, PostgreSQL and nginx over the measured seconds.
#
#   bench/server_load.sh    INSTANCES="1 2 3" CLIENTS="10 100 500" MIXES="sync save" SECONDS_EACH=10
#
# The clients speak from 127.0.0.1, which Parse Server never rate-limits. Everything started here
# is stopped by its process ids when the script ends, however it ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
server="$here/../server/veltis-server.sh"
instances_list="${INSTANCES:-1 2 3}"
clients_list="${CLIENTS:-10 100 500}"
mixes="${MIXES:-sync save}"
seconds="${SECONDS_EACH:-10}"
data="$(mktemp -d "${TMPDIR:-/tmp}/veltis-load.XXXXXX")"
trap '"$server" purge "$data" >/dev/null 2>&1 || true' EXIT

(cd "$here/server_load" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
ticks="$(getconf CLK_TCK)"

# CPU ticks (user + system) of the given processes and their children's threads.
ticks_of() {
    local total=0 pid
    for pid in "$@"; do
        [ -r "/proc/$pid/stat" ] || continue
        # fields after the command's closing parenthesis: utime is the 12th, stime the 13th
        total=$((total + $(sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')))
    done
    echo "$total"
}

# The same, and for the first process also what its ended children used (PostgreSQL's postmaster
# reaps the backends that close: their time would be lost between two looks otherwise).
ticks_with_ended() {
    local first="$1"
    shift
    local ended=0
    [ -r "/proc/$first/stat" ] && ended="$(sed 's/.*) //' "/proc/$first/stat" | awk '{print $14 + $15}')"
    echo $((ended + $(ticks_of "$first" "$@")))
}

pids_node() { cat "$data/parse.pid"; }
pids_pg() {
    local master
    master="$(head -n 1 "$data/pg/postmaster.pid")"
    echo "$master"
    ps -o pid= --ppid "$master"
}
pids_nginx() {
    [ -f "$data/nginx.pid" ] || return 0
    local master
    master="$(cat "$data/nginx.pid")"
    echo "$master"
    ps -o pid= --ppid "$master"
}

printf '%-5s %-9s %-7s %9s %9s %8s %8s %7s %9s %9s %9s\n' mix instances clients "req/s" "ops/s" "p50 ms" "p99 ms" \
    errors "node CPU" "pg CPU" "nginx CPU"
for instances in $instances_list; do
    "$server" stop "$data" >/dev/null 2>&1 || true
    "$server" start "$data" --instances "$instances" >/dev/null
    # shellcheck disable=SC1091
    . "$data/server.env"
    base="http://127.0.0.1:$PARSE_PORT/parse/"
    # A short warm-up: caches, JIT, connections.
    for mix in $mixes; do
        node "$here/server_load/load.js" "$base" "$APP_ID" "$REST_KEY" 20 2 4 "$mix" >/dev/null
    done
    for mix in $mixes; do
        for clients in $clients_list; do
            # Backends come and go with the connections: those alive at each look, and those ended
            # in between through the postmaster's count of its reaped children.
            read -r -a node_pids <<<"$(pids_node | tr '\n' ' ')"
            before_node="$(ticks_of "${node_pids[@]}")"
            read -r -a pg_pids <<<"$(pids_pg | tr '\n' ' ')"
            before_pg="$(ticks_with_ended "${pg_pids[@]}")"
            read -r -a nginx_pids <<<"$(pids_nginx | tr '\n' ' ')"
            before_nginx="$(ticks_of "${nginx_pids[@]}")"
            result="$(node "$here/server_load/load.js" "$base" "$APP_ID" "$REST_KEY" "$clients" "$seconds" 4 "$mix")"
            after_node="$(ticks_of "${node_pids[@]}")"
            read -r -a pg_after_pids <<<"$(pids_pg | tr '\n' ' ')"
            after_pg="$(ticks_with_ended "${pg_after_pids[@]}")"
            after_nginx="$(ticks_of "${nginx_pids[@]}")"
            node -e '
                const [r, instances, node, pg, nginx, ticks, seconds] = process.argv.slice(1);
                const x = JSON.parse(r);
                const cores = (t) => (Number(t) / Number(ticks) / Number(seconds)).toFixed(2);
                const line = [x.mix.padEnd(5), instances.padEnd(9), String(x.clients).padEnd(7),
                  String(x.requestsPerSecond).padStart(9), String(x.operationsPerSecond).padStart(9), String(x.p50).padStart(8), String(x.p99).padStart(8),
                  String(x.errors).padStart(7), cores(node).padStart(9), cores(pg).padStart(9),
                  (nginx === "0" && instances === "1" ? "-" : cores(nginx)).padStart(9)];
                console.log(line.join(" "));
            ' "$result" "$instances" "$((after_node - before_node))" "$((after_pg - before_pg))" \
                "$((after_nginx - before_nginx))" "$ticks" "$seconds"
        done
    done
done
"$server" stop "$data" >/dev/null
