#!/usr/bin/env bash
# The two commands a newcomer needs:
#   ./build.sh run    install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test (the browser's too)
# The browser build:
#   ./build.sh web        build the game to WebAssembly in build-web/ and serve it on 127.0.0.1
#   ./build.sh web-test   run the tests in a real browser (headless Chromium) alone
# Environment: BUILD_DIR (default build), SANITIZE=1 for AddressSanitizer + UBSan,
# BUILD_TYPE (default Release; RelWithDebInfo or Debug for a debugger), JOBS (default: every
# core), WEB_BUILD_DIR (default build-web), VELTIS_WEB_CACHE (where web/libs.sh keeps the wasm
# libraries, default ~/.cache/veltis-web).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

build_dir="${BUILD_DIR:-build}"
build_type="${BUILD_TYPE:-Release}"
web_dir="${WEB_BUILD_DIR:-build-web}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

install_packages() {
    local wanted=() missing=()
    while read -r line; do
        line="${line%%#*}"
        line="${line//[[:space:]]/}"
        [ -n "$line" ] && wanted+=("$line")
    done < "$here/debian-packages.txt"
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    # server/ and the browser tests need npm; a Node.js installed some other way is kept as it is.
    command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
    if [ "$(id -u)" -eq 0 ]; then
        :
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        apt=(sudo env DEBIAN_FRONTEND=noninteractive apt-get)
    else
        echo "error: these Debian packages are missing and neither root nor sudo is available:" >&2
        echo "  ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    local extra=()
    if [ "${SANITIZE:-0}" = "1" ]; then extra+=(-DVELTIS_SANITIZE=ON); fi
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "${extra[@]}" >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}

# The wasm libraries come from web/libs.sh's cached prefix; the game is built at -O2 without
# debug information, the game target alone.
web_build() {
    local prefix
    prefix="$("$here/web/libs.sh")"
    export EM_CACHE="$prefix/emcache" EM_FROZEN_CACHE=0 NODE_PATH=/usr/share/nodejs
    emcmake cmake -S . -B "$web_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-fexceptions" \
        -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" -DVELTIS_WASM_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node >/dev/null
    cmake --build "$web_dir" -j "$jobs" --target veltis
    # The page beside the game's files; the resources in packages fetched as they are needed,
    # the fonts cut to the game's characters, a brotli and a gzip copy of each file, the list of
    # files and their hashes that the service worker checks, and the version that names this build.
    cp -r web/shell/index.html web/shell/veltis-page.js web/shell/veltis-load.js web/shell/manifest.webmanifest \
        web/shell/icons "$web_dir"/
    rm -f "$web_dir"/veltis.data "$web_dir"/*.gz "$web_dir"/*.br "$web_dir"/icons/*.gz "$web_dir"/icons/*.br
    /usr/bin/python3 web/subset_fonts.py assets "$web_dir/fonts-cut" >/dev/null
    /usr/bin/python3 web/package.py assets "$web_dir/fonts-cut" "$web_dir" web/shell/sw.js >/dev/null
}

web_test() {
    (cd web/tests && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    VELTIS_WEB_DIR="$here/$web_dir" VELTIS_DESKTOP="$here/$build_dir/veltis" node web/tests/run.js
}

case "${1:-}" in
    run)
        install_packages
        configure_and_build
        shift
        exec "$build_dir/veltis" "$@"
        ;;
    test)
        install_packages
        configure_and_build
        (
            cd "$build_dir"
            # The packages above include Xvfb and xdotool: the real-window test must run, not skip.
            export VELTIS_REQUIRE_WINDOW_TESTS=1
            ctest --output-on-failure -j "$jobs" --timeout 600 --label-exclude integration
            # Then the cloud client against the real back-end of server/, one server for the suite.
            ctest --output-on-failure --timeout 600 --label-regex integration
            if [ -f integration-server/skipped ]; then
                echo "NOTE: the integration suite ran without its real Parse Server:" >&2
                cat integration-server/skipped >&2
            fi
        )
        # The browser build and its tests, once: the sanitizer run leaves them to this one.
        if [ "${SANITIZE:-0}" != "1" ]; then
            web_build
            web_test
        fi
        ;;
    web)
        install_packages
        web_build
        echo "Veltis in the browser (Ctrl-C stops the server):"
        exec python3 web/serve.py "$web_dir" "${2:-8080}"
        ;;
    web-build)
        install_packages
        web_build
        ;;
    web-test)
        install_packages
        [ -x "$build_dir/veltis" ] || configure_and_build
        web_build
        web_test
        ;;
    *)
        echo "usage: $0 run|test|web|web-build|web-test" >&2
        exit 2
        ;;
esac
