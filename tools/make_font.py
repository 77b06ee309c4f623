#!/usr/bin/env python3
"""Generate platform/font_cp437.cpp, the built-in 8x16 code page 437 font.

The glyphs come from Debian's console-setup-linux VGA fonts: FullGreek-VGA16
holds nearly all of code page 437, Lat15-VGA16 the few letters it lacks.
Both are PSF fonts with Unicode tables; each of the 256 codes is looked up by
its Unicode character.  Run by hand when the table must change:

    python3 tools/make_font.py [--fonts DIR] [--output FILE]

The build itself never needs the font package: the output is committed.

The script refuses to write anything when the fonts do not give what it
expects: a code whose character neither font has, a code that falls back to
the second font other than those listed, a glyph shared by two different
codes, or a blank code that is not blank.
"""

import argparse
import gzip
import os
import struct
import sys
import unicodedata

GLYPH_HEIGHT = 16
GLYPH_COUNT = 256

PRIMARY_FONT = "FullGreek-VGA16"
FALLBACK_FONT = "Lat15-VGA16"

# The characters the VGA card shows for the control codes 0x01-0x1F and 0x7F;
# codes 0x20-0xFE are those of Python's cp437 codec.
CONTROL_CHARACTERS = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"

# Codes drawn blank whatever the fonts hold: the NUL cell (the primary font
# keeps a copyright sign in its glyph 0), the space and the no-break space.
BLANK_CODES = (0x00, 0x20, 0xFF)

# Codes whose character the primary font lacks; they come from the fallback.
# Any other gap is an error, so that a changed font package cannot slip in a
# glyph of a different design unnoticed.
EXPECTED_FALLBACK_CODES = {0x86, 0x8D, 0x8F, 0x95}  # å ì Å ò

# Codes taken from a code point other than their own, each with the reason.
OVERRIDES = {
    # Neither font lists U+25BA or U+25C4.  The primary font files the VGA
    # pointer triangles of 0x10 and 0x11 under the neighbouring triangles
    # U+25B6 and U+25C0; the shapes are the card's own.
    0x10: (PRIMARY_FONT, 0x25B6, "the font files the pointer under this triangle"),
    0x11: (PRIMARY_FONT, 0x25C0, "the font files the pointer under this triangle"),
}


def cp437_character(code):
    if code < 0x20:
        return CONTROL_CHARACTERS[code]
    if code == 0x7F:
        return HOUSE
    return bytes([code]).decode("cp437")


class PsfFont:
    """The glyphs of a PSF1 or PSF2 font and its Unicode table.

    Only single code points are kept from the table; sequences (a base
    character with combining marks) never name a code page 437 character.
    """

    def __init__(self, name, data):
        self.name = name
        self.glyphs = []
        self.glyph_of = {}  # code point -> glyph indexes listing it
        if data[:2] == b"\x36\x04":
            self._parse_psf1(data)
        elif data[:4] == b"\x72\xb5\x4a\x86":
            self._parse_psf2(data)
        else:
            raise ValueError(f"{name}: not a PSF font")

    def _add(self, code_point, index):
        self.glyph_of.setdefault(code_point, [])
        if index not in self.glyph_of[code_point]:
            self.glyph_of[code_point].append(index)

    def _parse_psf1(self, data):
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x02:
            raise ValueError(f"{self.name}: PSF1 font without a Unicode table")
        if height != GLYPH_HEIGHT:
            raise ValueError(f"{self.name}: glyphs are {height} rows, not {GLYPH_HEIGHT}")
        offset = 4
        for _ in range(count):
            self.glyphs.append(data[offset:offset + height])
            offset += height
        for index in range(count):
            in_sequence = False
            while True:
                if offset + 2 > len(data):
                    raise ValueError(f"{self.name}: Unicode table cut short")
                (value,) = struct.unpack_from("<H", data, offset)
                offset += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    self._add(value, index)

    def _parse_psf2(self, data):
        (_, version, header_size, flags, count, glyph_size, height, width) = struct.unpack_from(
            "<8I", data, 0)
        if not flags & 0x01:
            raise ValueError(f"{self.name}: PSF2 font without a Unicode table")
        if height != GLYPH_HEIGHT or width != 8 or glyph_size != GLYPH_HEIGHT:
            raise ValueError(f"{self.name}: glyphs are {width}x{height}, not 8x{GLYPH_HEIGHT}")
        offset = header_size
        for _ in range(count):
            self.glyphs.append(data[offset:offset + glyph_size])
            offset += glyph_size
        table = data[offset:]
        position = 0
        for index in range(count):
            end = table.find(b"\xff", position)
            if end < 0:
                raise ValueError(f"{self.name}: Unicode table cut short")
            entry = table[position:end]
            position = end + 1
            singles = entry.split(b"\xfe")[0]  # sequences follow the first 0xFE
            for character in singles.decode("utf-8"):
                self._add(ord(character), index)

    def lookup(self, code_point):
        """The glyph index for a code point, or None; refuses ambiguity."""
        indexes = self.glyph_of.get(code_point, [])
        if len(indexes) > 1:
            raise ValueError(f"{self.name}: U+{code_point:04X} listed under glyphs {indexes}")
        return indexes[0] if indexes else None


def load(fonts_dir, name):
    for suffix in (".psf.gz", ".psf"):
        path = os.path.join(fonts_dir, name + suffix)
        if os.path.exists(path):
            opener = gzip.open if suffix.endswith(".gz") else open
            with opener(path, "rb") as f:
                return PsfFont(name, f.read())
    raise FileNotFoundError(f"{name} not found in {fonts_dir}")


def build_table(primary, fallback):
    """The 256 glyphs and, for each, where it came from; raises on a fault."""
    fonts = {primary.name: primary, fallback.name: fallback}
    glyphs = []
    sources = []
    errors = []
    fallback_codes = set()
    # (font name, glyph index) -> first code using it, to catch a font that
    # sends a missing character to a look-alike glyph of another code.
    used = {}
    for code in range(GLYPH_COUNT):
        character = cp437_character(code)
        if code in BLANK_CODES:
            glyphs.append(bytes(GLYPH_HEIGHT))
            sources.append("blank")
            continue
        if code in OVERRIDES:
            font_name, code_point, why = OVERRIDES[code]
            font = fonts[font_name]
            index = font.lookup(code_point)
            source = f"{font_name} U+{code_point:04X} ({why})"
        else:
            font = primary
            code_point = ord(character)
            index = primary.lookup(code_point)
            if index is None:
                font = fallback
                index = fallback.lookup(code_point)
                fallback_codes.add(code)
            source = f"{font.name} U+{code_point:04X}"
        if index is None:
            errors.append(f"0x{code:02X} U+{ord(character):04X}: in neither font")
            glyphs.append(bytes(GLYPH_HEIGHT))
            sources.append("missing")
            continue
        key = (font.name, index)
        if key in used:
            errors.append(f"0x{code:02X}: {font.name} glyph {index} is already that of 0x{used[key]:02X}")
        used[key] = code
        glyphs.append(font.glyphs[index])
        sources.append(source)

    if fallback_codes != EXPECTED_FALLBACK_CODES:
        listed = ", ".join(f"0x{c:02X}" for c in sorted(fallback_codes))
        errors.append(f"codes taken from {fallback.name} are {listed}, not those expected")

    for code in BLANK_CODES[1:]:
        index = primary.lookup(ord(cp437_character(code)))
        if index is not None and any(primary.glyphs[index]):
            errors.append(f"0x{code:02X}: the font's glyph is not blank")

    # Every code but the blanks must look different from every other.
    seen = {}
    for code, glyph in enumerate(glyphs):
        if code in BLANK_CODES:
            continue
        if glyph in seen:
            errors.append(f"0x{code:02X} draws the same glyph as 0x{seen[glyph]:02X}")
        seen.setdefault(glyph, code)
        if not any(glyph):
            errors.append(f"0x{code:02X} is blank")

    if errors:
        raise ValueError("\n".join(errors))
    return glyphs, sources


def character_name(code):
    character = cp437_character(code)
    if code == 0x00:
        return "NUL"
    return unicodedata.name(character, f"U+{ord(character):04X}")


def render(glyphs, sources):
    lines = [
        "// Generated by tools/make_font.py from Debian's console-setup-linux fonts",
        f"// {PRIMARY_FONT} and {FALLBACK_FONT}; do not edit.  To regenerate, install",
        "// console-setup-linux and run `python3 tools/make_font.py` from the top",
        "// of the source tree.  The notice of the fonts is in platform/FONT-NOTICE.",
        '#include "platform/font_cp437.h"',
        "",
        "// One glyph a row, as generated.",
        "// clang-format off",
        "const std::uint8_t font_cp437[4096] = {",
    ]
    for code, glyph in enumerate(glyphs):
        row = ", ".join(f"0x{b:02x}" for b in glyph)
        lines.append(f"    // 0x{code:02X} {character_name(code)}: {sources[code]}")
        lines.append(f"    {row},")
    lines.append("};")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/consolefonts",
                        help="folder holding the console fonts")
    parser.add_argument("--output", default=os.path.join(here, "..", "platform", "font_cp437.cpp"))
    args = parser.parse_args()
    try:
        primary = load(args.fonts, PRIMARY_FONT)
        fallback = load(args.fonts, FALLBACK_FONT)
        glyphs, sources = build_table(primary, fallback)
    except (OSError, ValueError) as error:
        print(f"make_font: {error}", file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(render(glyphs, sources))
    return 0


if __name__ == "__main__":
    sys.exit(main())
