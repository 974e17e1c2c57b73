#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2 and its font and sound companions,
# with zlib, libpng and freetype) from Debian's own source packages, with
# Debian's emscripten, into a prefix kept outside the repository and keyed by the pinned
# versions, so it is built once per machine (or CI run). Prints the prefix.
#   web/libs.sh [--print-prefix]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Source package = version; the archive keeps these.
PINS=(
    "libsdl2=2.26.5+dfsg-1"
    "zlib=1:1.2.13.dfsg-1"
    "libpng1.6=1.6.39-2+deb12u5"
    "freetype=2.12.1+dfsg-5+deb12u4"
    "libsdl2-ttf=2.20.1+dfsg-2"
    "libsdl2-mixer=2.6.2+dfsg-2"
)
emver="$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"\n' || echo none)"
key="$(printf '%s\n' "$emver" "${PINS[@]}" "$(sha256sum "$here/libs.sh" | cut -c1-16)" | sha256sum | cut -c1-16)"
root="${VELTIS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltis-web}"
prefix="$root/prefix-$key"
if [ "${1:-}" = "--print-prefix" ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
work="$root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/include" "$prefix/lib"

# emcc's own library cache is read-only where Debian installs it.
export EM_CACHE="$prefix/emcache"
if [ ! -d "$EM_CACHE" ]; then
    cp -r /usr/share/emscripten/cache "$EM_CACHE.tmp"
    chmod -R u+w "$EM_CACHE.tmp"
    mv "$EM_CACHE.tmp" "$EM_CACHE"
fi
export EM_FROZEN_CACHE=0
export NODE_PATH=/usr/share/nodejs

# A deb-src entry makes Debian's source archive reachable.
if ! apt-get source --download-only --print-uris libsdl2=2.26.5+dfsg-1 >/dev/null 2>&1; then
    src_list=/etc/apt/sources.list.d/veltis-deb-src.sources
    if [ "$(id -u)" -ne 0 ]; then
        echo "error: the Debian source archive is not set up and this is not root: add a deb-src entry" >&2
        exit 1
    fi
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$src_list"
    apt-get update -qq
fi

cd "$work/src"
# As root apt downloads as its own user, which cannot write here: root fetches them itself.
apt_user=()
[ "$(id -u)" -ne 0 ] || apt_user=(-o APT::Sandbox::User=root)
for pin in "${PINS[@]}"; do
    apt-get source "${apt_user[@]}" --download-only -qq "$pin" >/dev/null
done
for dsc in *.dsc; do
    dpkg-source -x --no-check "$dsc" >/dev/null
done
dir_of() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

cmake_wasm() {
    local src="$1"; shift
    emcmake cmake -S "$src" -B "$src/wasm-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DBUILD_SHARED_LIBS=OFF "$@" >"$src/wasm-configure.log" 2>&1 ||
        { tail -40 "$src/wasm-configure.log" >&2; exit 1; }
    cmake --build "$src/wasm-build" -j "$jobs" >"$src/wasm-build.log" 2>&1 || { tail -40 "$src/wasm-build.log" >&2; exit 1; }
    cmake --install "$src/wasm-build" >/dev/null
}

echo "building the wasm libraries into $prefix" >&2
cmake_wasm "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

(cd "$(dir_of zlib)" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)

cmake_wasm "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF -DZLIB_ROOT="$prefix"

cmake_wasm "$(dir_of freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"

cmake_wasm "$(dir_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF

cmake_wasm "$(dir_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF

# Header-only: copied, so /usr/include never joins a wasm include path.
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
