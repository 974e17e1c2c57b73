#!/usr/bin/env python3
"""Packs the resources of the browser build into files fetched when they are needed, and writes
what a static host serves beside them:
  veltis-core.data      the texts, settings, scoring reference, pictures without scale variants;
                        empty stand-ins of the sounds
  veltis-launch-1x.data, -2x, -4x   the launch pictures at one scale each: the page fetches the
                        one its pixel ratio asks for, with the game (all its first frame needs)
  veltis-play-1x.data, -2x, -4x     the other pictures at that scale, the level packs and the fonts
                        cut to the game's characters: fetched after the first frame, the tap waits
  veltis-sounds.data    music and effects (16-bit WAV effects as IMA ADPCM, MP3 at 64 kbit/s),
                        fetched after the first frame
each with the loader script file_packager writes for it; the tall launch picture inside
index.html and the 2:3 one beside it (the page shows them until the game's first frame); sw.js
with the build's list of files and their SHA-256 (the service worker keeps only files that match
it); version.json; and a gzip and a brotli copy (NAME.gz, NAME.br) of every file of 1 KB or more
that is smaller so (the gzip one by zopfli; the launch pictures stored again by zopflipng).
  web/package.py ASSETS FONTS_DIR WEB_DIR SW_TEMPLATE"""
import base64
import hashlib
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

import brotli

FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager"
SCALES = {"1x": "", "2x": "@2x", "4x": "@4x"}
# What the page itself is made of; the packages and their loaders are added to it.
PAGE = ["index.html", "launch-splashi4.png", "veltis-page.js", "veltis-load.js", "veltis.js", "veltis.wasm",
        "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]


def scale_of(rel):
    stem = rel.rsplit(".", 1)[0]
    for name, suffix in SCALES.items():
        if suffix and stem.endswith(suffix):
            return name
    return "1x"


def sort_resources(assets):
    """Each resource file (relative to assets/) to the packages it goes into."""
    files = sorted(p.relative_to(assets).as_posix() for p in assets.rglob("*") if p.is_file())
    varied = set()
    for rel in files:
        if rel.endswith(".png") and scale_of(rel) != "1x":
            stem, ext = rel.rsplit(".", 1)
            varied.add(stem[: stem.rindex("@")] + "." + ext)
    out = {}
    for rel in files:
        if rel.endswith("_proofs.json"):
            continue  # what the expert levels' proofs searched: for levelgen, never read by the game
        if rel.startswith("sounds/"):
            out[rel] = ["sounds"]
        elif rel.startswith("packs/") and rel.endswith(".txt"):
            out[rel] = ["play-" + scale for scale in SCALES]
        elif rel.endswith(".png") and (scale_of(rel) != "1x" or rel in varied):
            # The browser's content area is 2:3 or taller: it shows splashi4 or splashi5.
            first = rel.startswith(("splash/splashi4", "splash/splashi5"))
            out[rel] = [("launch-" if first else "play-") + scale_of(rel)]
        else:
            out[rel] = ["core"]
    return out


# IMA ADPCM: 4 bits a sample, a quarter of 16-bit PCM, decoded by SDL's own WAV loader.
STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80,
         88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544,
         598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749,
         3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635,
         13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX_STEP = [-1, -1, -1, -1, 2, 4, 6, 8]
BLOCK = 1024  # bytes a block, mono


def ima_adpcm_wav(raw):
    """A mono 16-bit PCM WAV file as IMA ADPCM, or None when it is any other kind."""
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        return None
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None or fmt[0] != 1 or fmt[1] != 1 or fmt[5] != 16:
        return None
    rate = fmt[2]
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    per_block = (BLOCK - 4) * 2 + 1
    out = bytearray()
    index = 0
    for start in range(0, len(samples), per_block):
        block = list(samples[start:start + per_block])
        block += [0] * (per_block - len(block))
        predicted = block[0]
        out += struct.pack("<hBB", predicted, index, 0)
        nibbles = []
        for sample in block[1:]:
            step = STEPS[index]
            diff = sample - predicted
            code = 8 if diff < 0 else 0
            diff = abs(diff)
            delta = step >> 3
            for bit in (4, 2, 1):
                if diff >= step:
                    code |= bit
                    diff -= step
                    delta += step
                step >>= 1
            predicted = max(-32768, min(32767, predicted - delta if code & 8 else predicted + delta))
            index = max(0, min(88, index + INDEX_STEP[code & 7]))
            nibbles.append(code)
        out += bytes(nibbles[i] | (nibbles[i + 1] << 4) for i in range(0, len(nibbles), 2))
    fmt_chunk = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * BLOCK // per_block, BLOCK, 4, 2, per_block)
    fact = struct.pack("<I", len(samples))
    chunks = (b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + b"fact" + struct.pack("<I", 4) + fact +
              b"data" + struct.pack("<I", len(out)) + bytes(out))
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def mp3_at_64k(path):
    """An MP3 tune again at 64 kbit/s mono (Debian's lame), which is plenty on a phone's speaker."""
    # To a file, not a pipe: lame then writes the header that gives the tune's exact length.
    with tempfile.TemporaryDirectory() as work:
        out = pathlib.Path(work) / "tune.mp3"
        subprocess.run(["lame", "--silent", "--mp3input", "-b", "64", "-m", "m", str(path), str(out)], check=True)
        return out.read_bytes()


def smaller_png(path):
    """The picture stored again by Debian's zopflipng (the same pixels in fewer bytes), or None
    when that is not smaller."""
    with tempfile.TemporaryDirectory() as work:
        out = pathlib.Path(work) / "picture.png"
        subprocess.run(["zopflipng", "-y", "--iterations=1", str(path), str(out)], check=True,
                       capture_output=True)
        packed = out.read_bytes()
        return packed if len(packed) < path.stat().st_size else None


def zopfli_gzip(path):
    """A gzip file of the path, a few per cent smaller than zlib's best (Debian's zopfli)."""
    return subprocess.run(["zopfli", "--i5", "--gzip", "-c", str(path)], check=True, capture_output=True).stdout


def stage(assets, fonts_dir, work):
    if work.exists():
        shutil.rmtree(work)
    for rel, packages in sort_resources(assets).items():
        # What the first frame waits for is stored as small as it goes.
        first = rel.endswith(".png") and any(p.startswith("launch-") for p in packages)
        smaller = smaller_png(assets / rel) if first else None
        for package in packages:
            target = work / package / "assets" / rel
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(assets / rel, target)
            if smaller is not None:
                target.write_bytes(smaller)
        if packages == ["sounds"]:
            smaller = ima_adpcm_wav((assets / rel).read_bytes()) if rel.endswith(".wav") else None
            if rel.endswith(".mp3"):
                smaller = mp3_at_64k(assets / rel)
            if smaller is not None and len(smaller) < (assets / rel).stat().st_size:
                target.write_bytes(smaller)
            # The game opens its sounds at start; they are filled in when their package lands.
            stand_in = work / "core" / "assets" / rel
            stand_in.parent.mkdir(parents=True, exist_ok=True)
            stand_in.write_bytes(b"")
    table = json.loads((assets / "fonts" / "fonts.json").read_text(encoding="utf-8"))
    for entry in list(table.get("fonts", {}).values()) + [table["fallback"]]:
        for scale in SCALES if os.path.isabs(entry["file"]) else []:
            target = work / ("play-" + scale) / entry["file"].lstrip("/")
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(fonts_dir / os.path.basename(entry["file"]), target)


def pack(work, web):
    names = []
    for package in sorted(p.name for p in work.iterdir()):
        data, loader = f"veltis-{package}.data", f"veltis-{package}.js"
        done = subprocess.run([FILE_PACKAGER, str(web / data), "--preload", f"{work / package}@/", "--no-node",
                               f"--js-output={web / loader}"], cwd=web, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"file_packager failed on {package}: {done.stderr}")
        names += [data, loader]
    return names


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def launch_pictures(assets, web):
    """The tall launch picture inside the page (shown before anything else arrives), the 2:3
    one beside it."""
    tall = base64.b64encode((assets / "splash" / "splashi5@2x.png").read_bytes()).decode()
    page = (web / "index.html").read_text(encoding="utf-8")
    (web / "index.html").write_text(page.replace("@LAUNCH@", "data:image/png;base64," + tall), encoding="utf-8")
    shutil.copyfile(assets / "splash" / "splashi4@2x.png", web / "launch-splashi4.png")


def main():
    assets, fonts_dir, web, template = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
    launch_pictures(assets, web)
    stage(assets, fonts_dir, web / "package-stage")
    served = PAGE + pack(web / "package-stage", web)
    shutil.rmtree(web / "package-stage")
    hashes = {name: digest(web / name) for name in served}
    version = hashlib.sha256(json.dumps(hashes, sort_keys=True).encode()).hexdigest()[:16]
    (web / "version.json").write_text(json.dumps({"version": version}) + "\n")
    sw = template.read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", version).replace("'@FILES@'", json.dumps(hashes, sort_keys=True, indent=1))
    (web / "sw.js").write_text(sw, encoding="utf-8")
    for name in served + ["sw.js", "version.json"]:
        raw = (web / name).read_bytes()
        for suffix, squeeze in ((".gz", lambda b, path=web / name: zopfli_gzip(path) if len(b) >= 1024 else b),
                                (".br", lambda b, path=None: brotli.compress(b, quality=11, lgwin=24))):
            packed, copy = squeeze(raw), web / (name + suffix)
            # A small file is sent as it is (version.json is rewritten in place by the tests).
            if len(raw) >= 1024 and len(packed) < len(raw):
                copy.write_bytes(packed)
            elif copy.exists():
                copy.unlink()
    print(version)


if __name__ == "__main__":
    main()
