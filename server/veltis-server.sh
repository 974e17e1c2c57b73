#!/usr/bin/env bash
# The back-end Veltis reads, on this machine: Parse Server on a private PostgreSQL cluster, all
# bound to 127.0.0.1 on ports of their own, all state in one data folder.
#
#   server/veltis-server.sh start [DATA_DIR] [--instances N]
#                                      installs parse-server (npm ci) when needed; on first use
#                                      creates the cluster, its database, owner role and keys, and
#                                      seeds; starts PostgreSQL and N Parse Server instances (with
#                                      N > 1 behind nginx, with Redis holding the shared rate
#                                      limits); applies the classes' permissions. DATA_DIR defaults
#                                      to a new temporary folder, N to 1
#   server/veltis-server.sh seed DATA_DIR       loads the seed again (the seeded classes then hold
#                                               exactly the seed's rows)
#   server/veltis-server.sh stop DATA_DIR       stops everything by its process ids
#   server/veltis-server.sh purge DATA_DIR      stops everything and deletes all its data
#   server/veltis-server.sh check               says whether this machine can run it (exit 77 if not)
#
# Environment: VELTIS_PARSE_PORT and VELTIS_PG_PORT (default: free ports chosen at first start),
# VELTIS_PG_BIN (PostgreSQL's programs, default Debian's newest /usr/lib/postgresql/*/bin),
# VELTIS_SERVER_OWNER_PID (start: stop everything as soon as that process ends, however it ends),
# VELTIS_SIGNUPS_PER_MINUTE and VELTIS_REQUESTS_PER_MINUTE (start: the per-address rate limits).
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

nginx_bin() { command -v nginx || { [ -x /usr/sbin/nginx ] && echo /usr/sbin/nginx; } || true; }
redis_bin() { command -v redis-server || { [ -x /usr/bin/redis-server ] && echo /usr/bin/redis-server; } || true; }

# Why this machine cannot run the server, or nothing.
missing_requirements() {
    local bin
    bin="$(pg_bin)"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ] || [ ! -x "$bin/psql" ]; then
        echo "PostgreSQL's programs (initdb, pg_ctl, psql) are not installed (Debian package postgresql)"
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
        return
    fi
    if [ "${1:-1}" -gt 1 ]; then
        [ -n "$(nginx_bin)" ] || { echo "several instances need nginx (Debian package nginx-light)"; return; }
        [ -n "$(redis_bin)" ] || { echo "several instances need Redis (Debian package redis-server)"; return; }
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

# A process that has ended but is not reaped yet (its parent gone, and the machine's first process
# slow to reap) counts as ended.
is_running() {
    [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null && ! grep -qs '^State:.*Z' "/proc/$1/status"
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

# Stops every process a pid file lists (one id a line) and removes the file.
stop_pid_file() {
    local file="$1" signal="$2" pid
    [ -f "$file" ] || return 0
    while read -r pid; do
        stop_pid "$pid" "$signal"
    done <"$file"
    rm -f "$file"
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
    # nginx: a quick stop on TERM, by the master's id (it ends its workers).
    stop_pid_file "$data/nginx.pid" TERM
    stop_pid_file "$data/parse.pid" TERM
    stop_pid_file "$data/redis.pid" TERM
    if [ -f "$data/pg/postmaster.pid" ]; then
        # Fast shutdown: SIGINT to the postmaster, whose id is the file's first line.
        stop_pid "$(head -n 1 "$data/pg/postmaster.pid")" INT
    fi
}

# psql as the cluster's superuser, over TCP with its password.
pg_admin() {
    PGPASSWORD="$PG_ADMIN_PASSWORD" "$(pg_bin)/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$PG_PORT" \
        -U veltis_admin -d postgres "$@"
}

# PostgreSQL keeps the cluster inside the data folder, where its user must be able to reach it;
# a cluster anywhere else (say /tmp, emptied at boot) would lose the data without a word.
check_pg_reach() {
    local data="$1"
    [ "$(id -u)" -eq 0 ] || return 0
    # The folder itself is ours to open for passing through; the folders above it are not.
    chmod 711 "$data"
    runuser -u postgres -- test -x "$data" && return 0
    die "the postgres user, which runs PostgreSQL when you are root, cannot reach $data (a folder on its path is closed to other users, as /root is). Choose a data folder it can reach, for example under /srv or /var/lib, or start the server as a regular user."
}

# A new data folder: ports, keys, a new cluster. DATA_DIR/initialised marks a first start that
# went through to the seed; one that did not is done again from the start.
init_data() {
    local data="$1" bin="$2"
    check_pg_reach "$data"
    local pg_port parse_port
    pg_port="${VELTIS_PG_PORT:-$(free_port)}"
    parse_port="${VELTIS_PARSE_PORT:-$(free_port)}"
    umask 077
    cat >"$data/server.env" <<ENV
PG_PORT=$pg_port
PG_ADMIN_PASSWORD=$(random_key)
PG_USER=veltis
PG_PASSWORD=$(random_key)
PG_DATABASE=veltis
PARSE_PORT=$parse_port
APP_ID=$(random_key)
REST_KEY=$(random_key)
MASTER_KEY=$(random_key)
REDIS_PASSWORD=$(random_key)
ENV
    read_env "$data"
    mkdir -p "$data/files"
    local pg="$data/pg"
    rm -rf "$pg"
    mkdir -p "$pg"
    if [ "$(id -u)" -eq 0 ]; then
        # The postgres user needs to reach its own folder, and nothing else of the data folder.
        chown postgres "$pg"
    fi
    local pwfile
    pwfile="$(mktemp "$data/pg-password.XXXXXX")"
    printf '%s\n' "$PG_ADMIN_PASSWORD" >"$pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres "$pwfile"
    local ok=0
    as_pg "$bin/initdb" -D "$pg" -U veltis_admin --pwfile="$pwfile" --auth=scram-sha-256 --encoding=UTF8 \
        --locale=C.UTF-8 >"$data/initdb.log" 2>&1 || ok=$?
    rm -f "$pwfile"
    [ "$ok" -eq 0 ] || die "initdb failed, see $data/initdb.log"
    node -e '
        const [data, port, appId, restKey] = process.argv.slice(1);
        const url = `http://127.0.0.1:${port}/parse/`;
        const settings = { parse: { baseUrl: url, applicationId: appId, restKey } };
        require("fs").writeFileSync(`${data}/settings.json`, JSON.stringify(settings, null, 2) + "\n", { mode: 0o600 });
    ' "$data" "$PARSE_PORT" "$APP_ID" "$REST_KEY"
}

# The database the tables live in, owned by a role that is no superuser and can create nothing
# else: what Parse Server connects as.
create_database() {
    pg_admin -v user="$PG_USER" -v password="$PG_PASSWORD" -v db="$PG_DATABASE" <<'SQL'
CREATE ROLE :"user" LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION PASSWORD :'password';
CREATE DATABASE :"db" OWNER :"user" ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE :"db" FROM PUBLIC;
SQL
}

start_postgres() {
    local data="$1" bin="$2"
    local pg="$data/pg"
    if ! [ -f "$pg/postmaster.pid" ] || ! is_running "$(head -n 1 "$pg/postmaster.pid")"; then
        as_pg "$bin/pg_ctl" -D "$pg" -l "$pg/postgres.log" -w -t 60 \
            -o "-p $PG_PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=''" start >/dev/null ||
            die "PostgreSQL did not start, see $pg/postgres.log"
    fi
}

start_redis() {
    local data="$1" port="$2"
    mkdir -p "$data/redis"
    # The password goes in a file of the owner's, never on a command line.
    (umask 077 && cat >"$data/redis/redis.conf" <<CONF
bind 127.0.0.1
protected-mode yes
port $port
requirepass $REDIS_PASSWORD
daemonize no
save ""
appendonly no
dir $data/redis
logfile $data/redis/redis.log
databases 16
CONF
    )
    "$(redis_bin)" "$data/redis/redis.conf" </dev/null >/dev/null 2>&1 &
    echo $! >"$data/redis.pid"
}

start_nginx() {
    local data="$1" ports="$2"
    local conf="$data/nginx"
    mkdir -p "$conf"
    local servers="" p
    for p in $ports; do
        servers+="        server 127.0.0.1:$p max_fails=2 fail_timeout=5s;"$'\n'
    done
    cat >"$conf/nginx.conf" <<CONF
worker_processes 2;
pid $conf/nginx.pid.master;
error_log $conf/error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $conf/body;
    proxy_temp_path $conf/proxy;
    fastcgi_temp_path $conf/fastcgi;
    uwsgi_temp_path $conf/uwsgi;
    scgi_temp_path $conf/scgi;
    client_max_body_size 256k;
    # Bodies and answers stay in memory: as root, nginx's workers run as another user that may
    # not write the temporary folders inside the data folder.
    client_body_buffer_size 256k;
    proxy_max_temp_file_size 0;
    upstream parse {
        least_conn;
$servers        keepalive 64;
    }
    server {
        listen 127.0.0.1:$PARSE_PORT;
        location /parse/ {
            proxy_pass http://parse;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
            proxy_set_header Host \$http_host;
            # The client's own address, replacing whatever it claimed: the instances trust it.
            proxy_set_header X-Forwarded-For \$remote_addr;
            proxy_set_header X-Forwarded-Proto \$scheme;
            proxy_next_upstream error timeout http_502 http_503;
        }
        location / { return 404; }
    }
}
CONF
    "$(nginx_bin)" -p "$conf" -c "$conf/nginx.conf" -g 'daemon off;' </dev/null >>"$conf/error.log" 2>&1 &
    echo $! >"$data/nginx.pid"
}

# Waits for an address's health check (at most 60 s).
wait_health() {
    node "$here/seed.js" wait "$1" || return 1
}

start_server() {
    local data="$1" instances="$2" bin
    bin="$(pg_bin)"
    install_parse_server
    local is_new=0
    if [ ! -f "$data/initialised" ]; then
        if [ -f "$data/server.env" ] && ! grep -q '^PG_DATABASE=' "$data/server.env"; then
            die "$data is a data folder of an older layout (the tables in the cluster's own database, a superuser role): purge it and start again"
        fi
        is_new=1
        init_data "$data" "$bin"
    fi
    read_env "$data"
    check_pg_reach "$data"
    if [ -f "$data/parse.pid" ]; then
        local pid
        while read -r pid; do
            if is_running "$pid"; then
                echo "veltis-server: the server of $data is already running (process $pid); stop it first to start it anew"
                return 0
            fi
        done <"$data/parse.pid"
    fi
    # A start that fails half-way stops what it started.
    trap 'stop_server "$data"' EXIT
    if [ -n "${VELTIS_SERVER_OWNER_PID:-}" ]; then
        is_running "$VELTIS_SERVER_OWNER_PID" || die "process $VELTIS_SERVER_OWNER_PID is not running"
        watch_owner "$data" "$VELTIS_SERVER_OWNER_PID"
    fi
    start_postgres "$data" "$bin"
    if [ "$is_new" -eq 1 ]; then create_database; fi
    local ports="" redis_port="" i
    if [ "$instances" -gt 1 ]; then
        for i in $(seq 1 "$instances"); do ports+="$(free_port) "; done
        redis_port="$(free_port)"
        start_redis "$data" "$redis_port"
    else
        ports="$PARSE_PORT"
    fi
    node -e '
        const [file, ports, redisPort, redisPassword, signups, requests] = process.argv.slice(1);
        const instancePorts = ports.trim().split(/ +/).map(Number);
        const layout = { instances: instancePorts.length, instancePorts, balancer: instancePorts.length > 1,
                         redisPort: redisPort ? Number(redisPort) : null, redisPassword: redisPort ? redisPassword : null,
                         signupsPerMinute: Number(signups), requestsPerMinute: Number(requests) };
        require("fs").writeFileSync(file, JSON.stringify(layout, null, 2) + "\n", { mode: 0o600 });
    ' "$data/layout.json" "$ports" "$redis_port" "$REDIS_PASSWORD" \
        "${VELTIS_SIGNUPS_PER_MINUTE:-30}" "${VELTIS_REQUESTS_PER_MINUTE:-600}"
    : >"$data/parse.pid"
    i=0
    # One after the other: the first one creates the built-in tables, and two at once would race.
    for p in $ports; do
        i=$((i + 1))
        # The files adapter keeps uploads under the working folder's "files".
        (cd "$data" && exec node "$here/run.js" "$data" "$p" >"$data/parse-$i.log" 2>&1 </dev/null) &
        echo $! >>"$data/parse.pid"
        wait_health "http://127.0.0.1:$p/parse" || die "Parse Server did not answer on port $p, see $data/parse-$i.log"
    done
    if [ "$instances" -gt 1 ]; then
        start_nginx "$data" "$ports"
        wait_health "http://127.0.0.1:$PARSE_PORT/parse" || die "nginx did not answer, see $data/nginx/error.log"
    fi
    node "$here/seed.js" schema "$data"
    if [ "$is_new" -eq 1 ]; then
        node "$here/seed.js" seed "$data"
        : >"$data/initialised"
    fi
    trap - EXIT
    echo "veltis-server: Parse Server at http://127.0.0.1:$PARSE_PORT/parse/ ($instances instance(s), data in $data)"
    echo "veltis-server: the game's \"settings\" override: $data/settings.json"
}

command="${1:-}"
case "$command" in
    check)
        reason="$(missing_requirements 1)"
        if [ -n "$reason" ]; then
            echo "veltis-server: cannot run here: $reason" >&2
            exit $SKIP
        fi
        echo "veltis-server: this machine can run the server"
        ;;
    start)
        shift
        data="" instances=1
        while [ $# -gt 0 ]; do
            case "$1" in
                --instances) instances="${2:-}"; shift 2 || die "--instances needs a number" ;;
                --instances=*) instances="${1#--instances=}"; shift ;;
                *) [ -z "$data" ] || die "one data folder only"; data="$1"; shift ;;
            esac
        done
        [[ "$instances" =~ ^[1-9][0-9]?$ ]] || die "--instances takes a number from 1 to 99"
        reason="$(missing_requirements "$instances")"
        if [ -n "$reason" ]; then
            echo "veltis-server: cannot run here: $reason" >&2
            exit $SKIP
        fi
        if [ -z "$data" ]; then
            data="$(mktemp -d "${TMPDIR:-/tmp}/veltis-server.XXXXXX")"
        fi
        mkdir -p "$data"
        start_server "$(cd "$data" && pwd)" "$instances"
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
        # Older data folders kept the cluster elsewhere and named it here.
        if [ -f "$data/pg-dir" ]; then rm -rf "$(cat "$data/pg-dir")"; fi
        rm -rf "$data"
        ;;
    stop)
        [ -n "${2:-}" ] || die "usage: $0 stop DATA_DIR"
        [ -d "$2" ] || exit 0
        stop_server "$(cd "$2" && pwd)"
        echo "veltis-server: stopped"
        ;;
    *)
        sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//' >&2
        exit 2
        ;;
esac
