#!/usr/bin/env python3
"""Renders icon files enlarged into a PNG sheet, to check the pictures by eye.

    python3 icons/preview_icons.py SHEET.png build/bin/*.ico

Each icon is shown normal and pressed, at actual size and enlarged, on the
icon column's background (the medium-shade pattern in blue on light cyan),
in the default 16-colour palette.
"""
import struct
import sys
import zlib

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
SIDE = 32
IMAGE_BYTES = 4 + SIDE * 16


def decode_image(data):
    width, height = struct.unpack_from('<HH', data, 0)
    if (width, height) != (SIDE, SIDE):
        raise ValueError('picture is %dx%d, not 32x32' % (width, height))
    rows = []
    for y in range(SIDE):
        base = 4 + y * 16
        row = []
        for x in range(SIDE):
            colour = 0
            for plane in range(4):
                byte = data[base + plane * 4 + x // 8]
                if byte & (0x80 >> (x % 8)):
                    colour |= 1 << plane
            row.append(colour)
        rows.append(row)
    return rows


def background(x, y):
    # Medium shade glyph: rows alternate 0x55 and 0xAA, ink in blue (1),
    # paper in light cyan (11).
    ink = (x + y) % 2 == 1
    return 1 if ink else 11


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for colour in row:
            raw.extend(PALETTE[colour])

    def chunk(kind, body):
        out = struct.pack('>I', len(body)) + kind + body
        return out + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_path, files = sys.argv[1], sys.argv[2:]
    icons = []
    for name in files:
        with open(name, 'rb') as f:
            data = f.read()
        if len(data) < 2 * IMAGE_BYTES:
            sys.exit('%s: %d bytes, an icon file holds %d' % (name, len(data), 2 * IMAGE_BYTES))
        icons.append((decode_image(data[:IMAGE_BYTES]), decode_image(data[IMAGE_BYTES:2 * IMAGE_BYTES])))

    scale = 6
    cell = SIDE * scale + 16          # one enlarged picture with its margin
    small = SIDE + 16                 # one actual-size picture with its margin
    width = 2 * small + 2 * cell
    height = len(icons) * cell
    sheet = [[background(x, y) for x in range(width)] for y in range(height)]
    for i, (normal, pressed) in enumerate(icons):
        top = i * cell + 8
        for j, pic in enumerate((normal, pressed)):
            left = j * small + 8
            for y in range(SIDE):
                for x in range(SIDE):
                    sheet[top + y][left + x] = pic[y][x]
            left = 2 * small + j * cell + 8
            for y in range(SIDE * scale):
                for x in range(SIDE * scale):
                    sheet[top + y][left + x] = pic[y // scale][x // scale]
    write_png(out_path, sheet)


if __name__ == '__main__':
    main()
