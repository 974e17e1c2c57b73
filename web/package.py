#!/usr/bin/env python3
"""Packs the resources of the browser build into files fetched when they are needed, and writes
what a static host serves beside them:
  veltis-core.data      the texts, settings, scoring reference, fonts cut to the game's characters,
                        pictures without scale variants; empty stand-ins of the sounds
  veltis-pictures-1x.data, -2x, -4x   one picture set each: the page fetches the one its pixel
                        ratio asks for
  veltis-packs.data     the level packs, fetched after the first frame
  veltis-sounds.data    music and effects, fetched after the first frame
each with the loader script file_packager writes for it; sw.js with the build's list of files and
their SHA-256 (the service worker keeps only files that match it); version.json; and a gzip copy
(NAME.gz) of every file that is smaller gzipped.
  web/package.py ASSETS FONTS_DIR WEB_DIR SW_TEMPLATE"""
import gzip
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager"
SCALES = {"1x": "", "2x": "@2x", "4x": "@4x"}
# What the page itself is made of; the packages and their loaders are added to it.
PAGE = ["index.html", "veltis-page.js", "veltis-load.js", "veltis.js", "veltis.wasm",
        "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]


def scale_of(rel):
    stem = rel.rsplit(".", 1)[0]
    for name, suffix in SCALES.items():
        if suffix and stem.endswith(suffix):
            return name
    return "1x"


def sort_resources(assets):
    """Each resource file (relative to assets/) to the package it goes into."""
    files = sorted(p.relative_to(assets).as_posix() for p in assets.rglob("*") if p.is_file())
    varied = set()
    for rel in files:
        if rel.endswith(".png") and scale_of(rel) != "1x":
            stem, ext = rel.rsplit(".", 1)
            varied.add(stem[: stem.rindex("@")] + "." + ext)
    out = {}
    for rel in files:
        if rel.startswith("sounds/"):
            out[rel] = "sounds"
        elif rel.startswith("packs/") and rel.endswith(".txt"):
            out[rel] = "packs"
        elif rel.endswith(".png") and (scale_of(rel) != "1x" or rel in varied):
            out[rel] = "pictures-" + scale_of(rel)
        else:
            out[rel] = "core"
    return out


def stage(assets, fonts_dir, work):
    if work.exists():
        shutil.rmtree(work)
    for rel, package in sort_resources(assets).items():
        target = work / package / "assets" / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(assets / rel, target)
        if package == "sounds":
            # The game opens its sounds at start; they are filled in when their package lands.
            stand_in = work / "core" / "assets" / rel
            stand_in.parent.mkdir(parents=True, exist_ok=True)
            stand_in.write_bytes(b"")
    table = json.loads((assets / "fonts" / "fonts.json").read_text(encoding="utf-8"))
    for entry in list(table.get("fonts", {}).values()) + [table["fallback"]]:
        if os.path.isabs(entry["file"]):
            target = work / "core" / entry["file"].lstrip("/")
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(fonts_dir / os.path.basename(entry["file"]), target)


def pack(work, web):
    names = []
    for package in sorted(p.name for p in work.iterdir()):
        data, loader = f"veltis-{package}.data", f"veltis-{package}.js"
        subprocess.run([FILE_PACKAGER, str(web / data), "--preload", f"{work / package}@/", "--no-node",
                        f"--js-output={web / loader}"], check=True, cwd=web, stdout=subprocess.DEVNULL)
        names += [data, loader]
    return names


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def main():
    assets, fonts_dir, web, template = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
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
        packed = gzip.compress(raw, compresslevel=9, mtime=0)
        gz = web / (name + ".gz")
        if len(packed) < len(raw):
            gz.write_bytes(packed)
        elif gz.exists():
            gz.unlink()
    print(version)


if __name__ == "__main__":
    main()
