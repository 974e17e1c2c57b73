#!/usr/bin/env python3
"""Cuts the fonts of the font table down to the characters the game can show: every character of
the language files and the texts under assets/data, printable ASCII (numbers, times, scores) and
the Latin-1 letters (names and captions that come from the back-end).
Hinting and kerning stay, so text is drawn as on the desktop.
  web/subset_fonts.py ASSETS OUT_DIR   writes OUT_DIR/<basename of each font file>"""
import json
import logging
import os
import pathlib
import sys

from fontTools import subset, ttLib


def text_characters(assets):
    chars = set()
    for folder in ("languages", "data"):
        for path in sorted((assets / folder).iterdir()):
            if path.is_file():
                chars |= set(path.read_text(encoding="utf-8"))
    return {c for c in chars if c >= " "}


def characters(assets):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars |= set(chr(c) for c in range(0xA0, 0x100))
    chars |= set("\u2018\u2019\u201C\u201D\u2026\u2013\u2014\u20AC\u2022\u00A0\u202F")
    return "".join(sorted(chars | text_characters(assets)))


def font_files(assets):
    table = json.loads((assets / "fonts" / "fonts.json").read_text(encoding="utf-8"))
    entries = list(table.get("fonts", {}).values()) + [table["fallback"]]
    return sorted({e["file"] for e in entries if os.path.isabs(e["file"])})


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops, said per font
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    text = characters(assets)
    texts = set(map(ord, text_characters(assets)))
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
        cut = out / os.path.basename(file)
        subset.save_font(font, str(cut), options)
        # Every character of the texts that the whole font draws, the cut one draws too.
        wanted = texts & set(ttLib.TTFont(file).getBestCmap())
        missing = wanted - set(ttLib.TTFont(str(cut)).getBestCmap())
        if missing:
            sys.exit(f"{cut} lost {''.join(sorted(map(chr, missing)))!r}")
        print(f"{file}: {os.path.getsize(file)} -> {os.path.getsize(cut)} bytes")


if __name__ == "__main__":
    main()
