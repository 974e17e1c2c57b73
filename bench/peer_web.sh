#!/usr/bin/env bash
# The peer's web build for bench/web_bench.sh: Simon Tatham's "sixteen" from Debian's source
# package of the puzzle collection, built with Debian's emscripten through the collection's own
# CMake and emscripten's toolchain file, its page made by the collection's own html/jspage.pl.
# Nothing of it is kept in this repository: it goes to a cache folder, printed on the last line.
#   bench/peer_web.sh          (PEER_WEB_DIR chooses the folder; default ~/.cache/veltis-web/peer)
# Needs a deb-src entry for Debian's archive (web/libs.sh writes one).
set -euo pipefail
version=20230122.806ae71-2
out="${PEER_WEB_DIR:-$HOME/.cache/veltis-web/peer}"
site="$out/site-$version"
if [ -f "$site/.built" ] && [ -f "$site/js/sixteen.wasm.gz" ]; then
    echo "$site"
    exit 0
fi
mkdir -p "$out"
cd "$out"
if [ ! -d "src-$version" ]; then
    apt-get source --download-only "sgt-puzzles=$version" >/dev/null
    dpkg-source -x "sgt-puzzles_$version.dsc" "src-$version" >/dev/null
fi
src="$out/src-$version"
toolchain="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake"
[ -f "$toolchain" ] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Debian's emscripten keeps its cache read-only: a writable copy, as for the game.
export EM_CACHE="$out/emcache" EM_FROZEN_CACHE=0 NODE_PATH=/usr/share/nodejs
[ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"
cmake -S "$src" -B "$out/build-$version" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node >/dev/null
cmake --build "$out/build-$version" -j "${JOBS:-4}" --target sixteen >/dev/null
mkdir -p "$site/js"
cp "$out/build-$version/sixteen.js" "$out/build-$version/sixteen.wasm" "$site/js/"
(cd "$site" && perl "$src/html/jspage.pl" --jspath=js/ /dev/null "$src/html/sixteen.html" >/dev/null)
# Served compressed as the game is (web/serve.py sends the gzip copies).
for f in "$site/sixteen.html" "$site/js/sixteen.js" "$site/js/sixteen.wasm"; do gzip -9 -n -k -f "$f"; done
touch "$site/.built"
echo "$site"
