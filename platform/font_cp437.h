// The VGA card's 8x16 text font for code page 437, built into the program so
// that no font file is needed at run time.
#pragma once

#include <cstdint>

// 256 glyphs of 16 rows each; glyph c occupies bytes 16*c .. 16*c+15, top row first; bit 7 is the leftmost pixel.
extern const std::uint8_t font_cp437[4096];
