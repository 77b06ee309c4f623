#!/usr/bin/env python3
"""Draw the built-in font as a PNG sheet for checking every glyph by eye.

    python3 tools/font_sheet.py [--source platform/font_cp437.cpp] OUTPUT.png

The sheet is a 16x16 grid, code 0xRC in row R and column C, each glyph
enlarged twice, white on black, its 8x16 cell outlined in grey so that
glyphs touching the cell's edge (box drawing, blocks) show where they end.
Row and column labels are hex digits drawn with the font itself.  Pure
Python: the PNG is written with zlib.
"""

import argparse
import os
import re
import struct
import sys
import zlib

SCALE = 2
CELL_WIDTH = 8 * SCALE
CELL_HEIGHT = 16 * SCALE
GAP = 4  # pixels between cells, the grid line in its middle
PITCH_X = CELL_WIDTH + GAP
PITCH_Y = CELL_HEIGHT + GAP
MARGIN = 8 * SCALE + 2 * GAP  # room for the labels on the top and left

BLACK, WHITE, GREY, LABEL = 0, 1, 2, 3
PALETTE = bytes([0, 0, 0, 255, 255, 255, 96, 96, 96, 255, 200, 0])


def read_table(path):
    """The 4096 bytes of the table in the generated C++ source."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("font_cp437[4096] = {"):]
    body = re.sub(r"//[^\n]*", "", body)
    values = [int(v, 16) for v in re.findall(r"0x([0-9a-fA-F]{2})\b", body)]
    if len(values) != 4096:
        raise ValueError(f"{path}: {len(values)} bytes in the table, not 4096")
    return bytes(values)


def draw_glyph(pixels, width, table, code, left, top, colour, scale):
    for row in range(16):
        bits = table[16 * code + row]
        for column in range(8):
            if bits & (0x80 >> column):
                for dy in range(scale):
                    line = (top + row * scale + dy) * width
                    for dx in range(scale):
                        pixels[line + left + column * scale + dx] = colour


def sheet(table):
    width = MARGIN + 16 * PITCH_X
    height = MARGIN + 16 * PITCH_Y
    pixels = bytearray(width * height)
    hex_digits = "0123456789ABCDEF"
    for i in range(16):
        digit = ord(hex_digits[i])
        # Labels at 1x, so that they never pass for glyphs of the sheet.
        draw_glyph(pixels, width, table, digit, MARGIN + i * PITCH_X + CELL_WIDTH // 4, 0, LABEL, 1)
        draw_glyph(pixels, width, table, digit, GAP, MARGIN + i * PITCH_Y + CELL_HEIGHT // 4, LABEL, 1)
    for code in range(256):
        left = MARGIN + (code % 16) * PITCH_X
        top = MARGIN + (code // 16) * PITCH_Y
        # Grey frame just outside the cell.
        for x in range(left - 1, left + CELL_WIDTH + 1):
            pixels[(top - 1) * width + x] = GREY
            pixels[(top + CELL_HEIGHT) * width + x] = GREY
        for y in range(top - 1, top + CELL_HEIGHT + 1):
            pixels[y * width + left - 1] = GREY
            pixels[y * width + left + CELL_WIDTH] = GREY
        draw_glyph(pixels, width, table, code, left, top, WHITE, SCALE)
    return width, height, pixels


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", PALETTE)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=os.path.join(here, "..", "platform", "font_cp437.cpp"))
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        table = read_table(args.source)
    except (OSError, ValueError) as error:
        print(f"font_sheet: {error}", file=sys.stderr)
        return 1
    with open(args.output, "wb") as f:
        f.write(png(*sheet(table)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
