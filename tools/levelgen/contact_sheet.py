#!/usr/bin/python3
"""Composes the levels' contact sheets from one screenshot a level.

    tools/levelgen/contact_sheet.py SHOTS_DIR OUT_PREFIX

SHOTS_DIR holds level_000.png ... level_221.png, each the play screen at its start view (see
tools/levelgen/contact_sheet.sh). Writes OUT_PREFIX_1.png (levels 0-110) and OUT_PREFIX_2.png
(levels 111-221): every shot with the panel and the buttons cut off, at 0.3 of its size, labelled with its level
number (0-based, as in docs/levels.md), in a few colours to keep the files small.
"""
import os
import sys

from PIL import Image, ImageDraw

COLUMNS = 6
LEVELS = 222
SCALE = 0.3


def main():
    shots, prefix = sys.argv[1], sys.argv[2]
    halves = [range(0, 111), range(111, LEVELS)]
    for n, levels in enumerate(halves, 1):
        cells = []
        for level in levels:
            path = os.path.join(shots, "level_%03d.png" % level)
            img = Image.open(path).convert("RGB")
            w, h = img.size
            # The board lies between the panel along the top and the buttons at the bottom.
            img = img.crop((0, int(h * 0.11), w, int(h * 0.87)))
            img = img.resize((int(img.width * SCALE), int(img.height * SCALE)), Image.LANCZOS)
            cells.append((level, img))
        cw, ch = cells[0][1].size
        rows = (len(cells) + COLUMNS - 1) // COLUMNS
        sheet = Image.new("RGB", (cw * COLUMNS, ch * rows), (20, 60, 40))
        draw = ImageDraw.Draw(sheet)
        for i, (level, img) in enumerate(cells):
            x, y = (i % COLUMNS) * cw, (i // COLUMNS) * ch
            sheet.paste(img, (x, y))
            draw.rectangle((x, y, x + cw - 1, y + ch - 1), outline=(0, 0, 0))
            draw.text((x + 4, y + 2), str(level), fill=(255, 255, 0))
        sheet = sheet.quantize(colors=48, method=Image.Quantize.MEDIANCUT)
        sheet.save("%s_%d.png" % (prefix, n), optimize=True)
        print("%s_%d.png" % (prefix, n))


if __name__ == "__main__":
    main()
