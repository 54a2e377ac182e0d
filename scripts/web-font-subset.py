#!/usr/bin/python3
"""Cuts a font down to the characters the game can write, for the browser build's download.

The characters are every one in the game's text files (the localisation table, the scenes,
the code's own literals) and the printable ranges that numbers, prices and names are made of.
Runs with Debian's python3, which has fontTools (python3-fonttools).

usage: web-font-subset.py FONT OUTPUT ROOT...
"""

import pathlib
import sys

from fontTools import subset

# Printable ASCII, Latin-1, general punctuation, currency signs, arrows and the geometric
# shapes and symbols a label may carry.
ALWAYS = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2190, 0x21FF),
          (0x25A0, 0x26FF)]
TEXT_FILES = ("*.csv", "*.json", "*.cpp", "*.h")


def characters(roots):
    found = {chr(c) for low, high in ALWAYS for c in range(low, high + 1)}
    for root in roots:
        for pattern in TEXT_FILES:
            for path in pathlib.Path(root).rglob(pattern):
                found.update(path.read_text(encoding="utf-8", errors="ignore"))
    return "".join(sorted(c for c in found if c.isprintable()))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    font, output, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
    options = subset.Options()
    # Signed-distance glyphs are rendered from outlines: hints and layout tables go unread.
    options.hinting = False
    options.layout_features = []
    options.font_number = 0
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters(roots))
    subsetter.subset(loaded)
    subset.save_font(loaded, output, options)


if __name__ == "__main__":
    main()
