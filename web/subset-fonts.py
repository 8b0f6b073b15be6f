#!/usr/bin/env python3
"""Cuts the DejaVu fonts down to the characters of web/font-subset.txt for the browser build,
keeping what the browser's text renderer (SDL_ttf on FreeType, without a shaper) uses:
outlines, hinting, metrics, the 'kern' table and the missing-glyph box; the shaping tables go.
Then checks the result: every listed character the whole font has is in the cut one, with the
same advance width, and every kerning pair between kept characters has the same value.
Usage: subset-fonts.py LIST FONT... OUT_DIR (needs fontTools, Debian's python3-fonttools)."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def read_list(path):
    """The code points of the list file."""
    points = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            first, _, last = line.split()[0].partition("-")
            points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points


def main():
    list_file, fonts, out_dir = sys.argv[1], sys.argv[2:-1], sys.argv[-1]
    points = read_list(list_file)
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.legacy_kern = True      # the renderer kerns from 'kern', not from GPOS
    options.notdef_outline = True   # a missing character still shows the font's box
    options.hinting = True
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    for path in fonts:
        out = os.path.join(out_dir, os.path.basename(path))
        whole = TTFont(path)
        # The whole font's bounds and flags stay as they are: the rasteriser reads them.
        font = TTFont(path, recalcBBoxes=False, recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=points)
        subsetter.subset(font)
        font["head"].flags = whole["head"].flags
        font.save(out + ".tmp")
        os.replace(out + ".tmp", out)

        cut = TTFont(out)
        whole_map, cut_map = whole.getBestCmap(), cut.getBestCmap()
        lost = [cp for cp in sorted(points) if cp in whole_map and cp not in cut_map]
        changed = [cp for cp in sorted(points) if cp in cut_map and
                   whole["hmtx"][whole_map[cp]][0] != cut["hmtx"][cut_map[cp]][0]]
        kept = [cp for cp in sorted(points) if cp in cut_map]
        whole_kern = whole["kern"].kernTables[0].kernTable
        cut_kern = cut["kern"].kernTables[0].kernTable if "kern" in cut else {}
        kerning = sum(1 for a in kept for b in kept
                      if whole_kern.get((whole_map[a], whole_map[b]), 0) != cut_kern.get((cut_map[a], cut_map[b]), 0))
        if lost or changed or kerning:
            sys.exit(f"subset-fonts: {out}: lost {len(lost)} characters, {len(changed)} widths and "
                     f"{kerning} kerning pairs changed")
        print(f"{out}: {len(cut_map)} characters, {os.path.getsize(out)} bytes (whole: {os.path.getsize(path)})")


if __name__ == "__main__":
    main()
