#!/usr/bin/env python3
"""Cuts the fonts of the font table down to the characters the game can show: every character of
the language files and the texts under assets/data, printable ASCII (numbers, times, scores) and
the Latin-1 letters (names and captions that come from the back-end).
Hinting and kerning stay, so text is drawn as on the desktop.
  web/subset_fonts.py ASSETS OUT_DIR   writes OUT_DIR/<basename of each font file>"""
import json
import os
import pathlib
import sys

from fontTools import subset


def characters(assets):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars |= set(chr(c) for c in range(0xA0, 0x100))
    chars |= set("\u2018\u2019\u201C\u201D\u2026\u2013\u2014\u20AC\u2022\u00A0\u202F")
    for folder in ("languages", "data"):
        for path in sorted((assets / folder).iterdir()):
            if path.is_file():
                chars |= set(path.read_text(encoding="utf-8"))
    return "".join(sorted(c for c in chars if c >= " "))


def font_files(assets):
    table = json.loads((assets / "fonts" / "fonts.json").read_text(encoding="utf-8"))
    entries = list(table.get("fonts", {}).values()) + [table["fallback"]]
    return sorted({e["file"] for e in entries if os.path.isabs(e["file"])})


def main():
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    text = characters(assets)
    options = subset.Options()
    options.hinting = True
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    for file in font_files(assets):
        font = subset.load_font(file, options)
        cutter = subset.Subsetter(options)
        cutter.populate(text=text)
        cutter.subset(font)
        subset.save_font(font, str(out / os.path.basename(file)), options)
        print(f"{file}: {os.path.getsize(file)} -> {os.path.getsize(out / os.path.basename(file))} bytes")


if __name__ == "__main__":
    main()
