#!/usr/bin/env bash
# The back-end Veltis reads, on this machine: Parse Server on a private PostgreSQL cluster, both
# bound to 127.0.0.1 on ports of their own, all state in one data folder.
#
#   server/veltis-server.sh start [DATA_DIR]   installs parse-server (npm ci) when needed, creates
#                                               the cluster and keys on first use, starts both,
#                                               loads the schema and the seed; DATA_DIR defaults
#                                               to a new temporary folder
#   server/veltis-server.sh seed DATA_DIR       loads the schema and the seed again (the seeded
#                                               classes then hold exactly the seed's rows)
#   server/veltis-server.sh stop DATA_DIR       stops both by their process ids
#   server/veltis-server.sh purge DATA_DIR      stops both and deletes all their data
#   server/veltis-server.sh check               says whether this machine can run it (exit 77 if not)
#
# Environment: VELTIS_PARSE_PORT and VELTIS_PG_PORT (default: free ports chosen at start),
# VELTIS_PG_BIN (PostgreSQL's programs, default Debian's newest /usr/lib/postgresql/*/bin),
# VELTIS_SERVER_OWNER_PID (start: stop both as soon as that process ends, however it ends).
# After start, DATA_DIR/server.env holds the address and keys, and DATA_DIR/settings.json is a
# "settings" override that points the game at this server.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly SKIP=77  # what test runners read as "skipped"

die() {
    echo "veltis-server: $*" >&2
    exit 1
}

pg_bin() {
    if [ -n "${VELTIS_PG_BIN:-}" ]; then
        echo "$VELTIS_PG_BIN"
        return
    fi
    local dir
    dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
    [ -n "$dir" ] && echo "$dir"
}

# Why this machine cannot run the server, or nothing.
missing_requirements() {
    local bin
    bin="$(pg_bin)"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
        echo "PostgreSQL's programs (initdb, pg_ctl) are not installed (Debian package postgresql)"
        return
    fi
    if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        echo "Node.js and npm are not installed (Debian packages nodejs and npm)"
        return
    fi
    # parse-server 9 states the Node.js versions it runs on; an older one fails at run time.
    if ! node -e '
        const [major, minor] = process.versions.node.split(".").map(Number);
        const ok = (major === 20 && minor >= 19) || (major === 22 && minor >= 12) ||
                   (major === 24 && minor >= 11);
        process.exit(ok ? 0 : 1);'; then
        echo "parse-server 9 needs Node.js 20.19+, 22.12+ or 24.11+; this machine has $(node --version)"
        return
    fi
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        echo "running as root, but there is no \"postgres\" user to run PostgreSQL as"
    fi
}

# PostgreSQL refuses to run as root: then its programs run as the postgres user.
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => {
        console.log(s.address().port); s.close(); });'
}

random_key() {
    node -e 'const c = require("crypto"); const a = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        let s = ""; for (let i = 0; i < 40; i++) s += a[c.randomInt(a.length)]; console.log(s);'
}

install_parse_server() {
    # npm ci only when the installed tree is not the locked one.
    if [ ! -f "$here/node_modules/.package-lock.json" ] ||
        [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
        echo "veltis-server: installing parse-server (npm ci)"
        (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >&2
    fi
}

read_env() {
    local data="$1"
    [ -f "$data/server.env" ] || die "$data/server.env is missing: start the server first"
    # shellcheck disable=SC1091
    . "$data/server.env"
}

is_running() {
    [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null
}

# Stops a process by id: a polite signal, then a firm one if it lingers.
stop_pid() {
    local pid="$1" signal="$2" i
    is_running "$pid" || return 0
    kill "-$signal" "$pid" 2>/dev/null || true
    for i in $(seq 1 100); do
        is_running "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# The cluster's folder: DATA_DIR/pg, or, when the postgres user cannot reach DATA_DIR (a
# folder under /root), a folder of its own under /tmp named in DATA_DIR/pg-dir.
pg_data() {
    if [ -f "$1/pg-dir" ]; then
        cat "$1/pg-dir"
    else
        echo "$1/pg"
    fi
}

# Stops the server once the owner process is gone, even killed outright: a test runner
# interrupted midway cannot run its clean-up step.
watch_owner() {
    local data="$1" owner="$2"
    stop_watch "$data"
    (
        trap - EXIT
        exec </dev/null >>"$data/watch.log" 2>&1
        while is_running "$owner"; do
            sleep 1
        done
        rm -f "$data/watch.pid"
        echo "veltis-server: process $owner ended, stopping the server"
        stop_server "$data"
    ) &
    echo $! >"$data/watch.pid"
}

stop_watch() {
    local data="$1"
    if [ -f "$data/watch.pid" ]; then
        stop_pid "$(cat "$data/watch.pid")" TERM
        rm -f "$data/watch.pid"
    fi
}

stop_server() {
    local data="$1"
    stop_watch "$data"
    if [ -f "$data/parse.pid" ]; then
        stop_pid "$(cat "$data/parse.pid")" TERM
        rm -f "$data/parse.pid"
    fi
    local pg
    pg="$(pg_data "$data")"
    if [ -f "$pg/postmaster.pid" ]; then
        # Fast shutdown: SIGINT to the postmaster, whose id is the file's first line.
        stop_pid "$(head -n 1 "$pg/postmaster.pid")" INT
    fi
}

init_data() {
    local data="$1" bin="$2"
    [ -f "$data/server.env" ] && return 0
    local pg_port parse_port
    pg_port="${VELTIS_PG_PORT:-$(free_port)}"
    parse_port="${VELTIS_PARSE_PORT:-$(free_port)}"
    umask 077
    cat >"$data/server.env" <<EOF
PG_PORT=$pg_port
PG_PASSWORD=$(random_key)
PARSE_PORT=$parse_port
APP_ID=$(random_key)
REST_KEY=$(random_key)
MASTER_KEY=$(random_key)
EOF
    read_env "$data"
    mkdir -p "$data/files"
    local pg="$data/pg"
    if [ "$(id -u)" -eq 0 ]; then
        # The postgres user needs to reach its own folder, and nothing else of the data folder.
        chmod 711 "$data"
        if ! runuser -u postgres -- test -x "$data"; then
            pg="$(mktemp -d /tmp/veltis-pg.XXXXXX)"
            echo "$pg" >"$data/pg-dir"
        fi
        mkdir -p "$pg"
        chown postgres "$pg"
    fi
    mkdir -p "$pg"
    local pwfile
    pwfile="$(mktemp "${TMPDIR:-/tmp}/veltis-pg-password.XXXXXX")"
    printf '%s\n' "$PG_PASSWORD" >"$pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres "$pwfile"
    local ok=0
    as_pg "$bin/initdb" -D "$pg" -U veltis --pwfile="$pwfile" --auth=scram-sha-256 --encoding=UTF8 \
        --locale=C.UTF-8 >"$data/initdb.log" 2>&1 || ok=$?
    rm -f "$pwfile"
    [ "$ok" -eq 0 ] || die "initdb failed, see $data/initdb.log"
    node -e '
        const [data, port, appId, restKey, masterKey, pgPort, pgPassword, here] = process.argv.slice(1);
        const url = `http://127.0.0.1:${port}/parse`;
        const config = {
            appId, restAPIKey: restKey, masterKey, masterKeyIps: ["127.0.0.1", "::1"],
            databaseURI: `postgres://veltis:${encodeURIComponent(pgPassword)}@127.0.0.1:${pgPort}/postgres`,
            host: "127.0.0.1", port: Number(port), mountPath: "/parse", serverURL: url, publicServerURL: url,
            filesAdapter: { module: "@parse/fs-files-adapter" },
            cloud: `${here}/cloud/main.js`,
            allowClientClassCreation: false,
            fileUpload: { enableForPublic: false, enableForAnonymousUser: false, enableForAuthenticatedUser: false,
                          allowedFileUrlDomains: [] },
            // The coming defaults, taken now: fewer surprises at the next upgrade.
            allowAggregationForReadOnlyMasterKey: false, readOnlyMasterKeyIps: ["127.0.0.1", "::1"],
            pages: { encodePageParamHeaders: true },
            installation: { duplicateDeviceTokenActionEnforceAuth: true },
            protectedFieldsOwnerExempt: false, protectedFieldsSaveResponseExempt: false,
            protectedFieldsTriggerExempt: true, enableProductPurchaseLegacyApi: false,
            requestComplexity: { batchRequestLimit: 100, graphQLDepth: 20, graphQLFields: 200, includeCount: 100,
                                 includeDepth: 10, queryDepth: 10, subqueryDepth: 10 },
            logLevel: "warn",
        };
        require("fs").writeFileSync(`${data}/parse-config.json`, JSON.stringify(config, null, 2), { mode: 0o600 });
        const settings = { parse: { baseUrl: url + "/", applicationId: appId, restKey } };
        require("fs").writeFileSync(`${data}/settings.json`, JSON.stringify(settings, null, 2) + "\n", { mode: 0o600 });
    ' "$data" "$PARSE_PORT" "$APP_ID" "$REST_KEY" "$MASTER_KEY" "$PG_PORT" "$PG_PASSWORD" "$here"
}

start_server() {
    local data="$1" bin
    bin="$(pg_bin)"
    install_parse_server
    init_data "$data" "$bin"
    read_env "$data"
    # A start that fails half-way stops what it started.
    trap 'stop_server "$data"' EXIT
    if [ -n "${VELTIS_SERVER_OWNER_PID:-}" ]; then
        is_running "$VELTIS_SERVER_OWNER_PID" || die "process $VELTIS_SERVER_OWNER_PID is not running"
        watch_owner "$data" "$VELTIS_SERVER_OWNER_PID"
    fi
    local pg
    pg="$(pg_data "$data")"
    if ! [ -f "$pg/postmaster.pid" ] || ! is_running "$(head -n 1 "$pg/postmaster.pid")"; then
        as_pg "$bin/pg_ctl" -D "$pg" -l "$pg/postgres.log" -w -t 60 \
            -o "-p $PG_PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=''" start >/dev/null ||
            die "PostgreSQL did not start, see $pg/postgres.log"
    fi
    if ! [ -f "$data/parse.pid" ] || ! is_running "$(cat "$data/parse.pid")"; then
        # The files adapter keeps uploads under the working folder's "files".
        (cd "$data" && exec node "$here/node_modules/parse-server/bin/parse-server" "$data/parse-config.json" \
            >"$data/parse.log" 2>&1 </dev/null) &
        echo $! >"$data/parse.pid"
    fi
    node "$here/seed.js" wait "$data" || die "Parse Server did not answer, see $data/parse.log"
    node "$here/seed.js" seed "$data"
    trap - EXIT
    echo "veltis-server: Parse Server at http://127.0.0.1:$PARSE_PORT/parse/ (data in $data)"
    echo "veltis-server: the game's \"settings\" override: $data/settings.json"
}

command="${1:-}"
case "$command" in
    check)
        reason="$(missing_requirements)"
        if [ -n "$reason" ]; then
            echo "veltis-server: cannot run here: $reason" >&2
            exit $SKIP
        fi
        echo "veltis-server: this machine can run the server"
        ;;
    start)
        reason="$(missing_requirements)"
        if [ -n "$reason" ]; then
            echo "veltis-server: cannot run here: $reason" >&2
            exit $SKIP
        fi
        data="${2:-}"
        if [ -z "$data" ]; then
            data="$(mktemp -d "${TMPDIR:-/tmp}/veltis-server.XXXXXX")"
        fi
        mkdir -p "$data"
        start_server "$(cd "$data" && pwd)"
        ;;
    seed)
        [ -n "${2:-}" ] || die "usage: $0 seed DATA_DIR"
        node "$here/seed.js" seed "$(cd "$2" && pwd)"
        ;;
    purge)
        [ -n "${2:-}" ] || die "usage: $0 purge DATA_DIR"
        [ -d "$2" ] || exit 0
        data="$(cd "$2" && pwd)"
        stop_server "$data"
        [ -f "$data/pg-dir" ] && rm -rf "$(cat "$data/pg-dir")"
        rm -rf "$data"
        ;;
    stop)
        [ -n "${2:-}" ] || die "usage: $0 stop DATA_DIR"
        [ -d "$2" ] || exit 0
        stop_server "$(cd "$2" && pwd)"
        echo "veltis-server: stopped"
        ;;
    *)
        sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
esac
