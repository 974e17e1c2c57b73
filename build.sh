#!/usr/bin/env bash
# The two commands a newcomer needs:
#   ./build.sh run    install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test
# Environment: BUILD_DIR (default build), SANITIZE=1 for AddressSanitizer + UBSan,
# BUILD_TYPE (default Release; RelWithDebInfo or Debug for a debugger).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

build_dir="${BUILD_DIR:-build}"
build_type="${BUILD_TYPE:-Release}"
jobs="$(nproc 2>/dev/null || echo 2)"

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
    # server/ needs npm; a Node.js installed some other way is kept as it is.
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
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
