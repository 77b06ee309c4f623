// Matchers for the screen as text cells and pixels, for the tests of every
// folder that draws: a cell's character and colours compared pixel for pixel
// with the font, runs of cells, filled areas and outlines, and whole-screen
// comparisons.  Each answers "" when the screen matches, else what differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_cp437.h"
#include "platform/graphics_surface.h"

// The whole framebuffer, for comparing a screen before and after.
inline std::vector<std::uint8_t> screen_pixels() {
    const auto pixels = surface_pixels();
    return {pixels.begin(), pixels.end()};
}

// The number of pixels that differ between two screens, and the first one.
inline std::string screen_difference(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after) {
    int differing = 0;
    std::string first;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (differing++ == 0)
            first = " first at (" + std::to_string(i % surface_width) + ", " +
                    std::to_string(i / surface_width) + "): " + std::to_string(before[i]) + " -> " +
                    std::to_string(after[i]);
    }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ;" + first;
}

// The character and colours of text cell (row, col), counted from 1.
inline surface_cell cell(int row, int col) { return surface_cell_at(row - 1, col - 1); }

// The characters of `length` cells of row from col, counted from 1; '?' for
// a cell that shows no glyph.
inline std::string cells_text(int row, int col, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const surface_cell c = cell(row, col + i);
        text += c.glyph ? static_cast<char>(c.ch) : '?';
    }
    return text;
}

// Whether some row of the screen shows `text` in consecutive cells, in any
// colours.
inline bool screen_shows_text(const std::string& text) {
    const int length = static_cast<int>(text.size());
    for (int row = 1; row <= 30; ++row)
        for (int col = 1; col + length <= 81; ++col)
            if (cells_text(row, col, length) == text) return true;
    return false;
}

// "" when text cell (row, col) shows character ch in fg on bg pixel for
// pixel, else what differs.  With `outlined` the cell's top and bottom pixel
// rows are not compared: a one-pixel outline of a bar runs through them.
inline std::string cell_mismatch(int row, int col, std::uint8_t ch, int fg, int bg,
                                 bool outlined = false) {
    const int x0 = 8 * (col - 1);
    const int y0 = 16 * (row - 1);
    for (int r = outlined ? 1 : 0; r < (outlined ? 15 : 16); ++r) {
        const std::uint8_t bits = font_cp437[16 * ch + r];
        for (int i = 0; i < 8; ++i) {
            const int expected = (bits & (0x80 >> i)) ? fg : bg;
            const int shown = surface_pixel(x0 + i, y0 + r);
            if (shown != expected)
                return "cell (" + std::to_string(row) + ", " + std::to_string(col) + ") for '" +
                       std::string(1, static_cast<char>(ch)) + "' " + std::to_string(fg) + " on " +
                       std::to_string(bg) + ": pixel (" + std::to_string(x0 + i) + ", " +
                       std::to_string(y0 + r) + ") is " + std::to_string(shown) + ", not " +
                       std::to_string(expected);
        }
    }
    return {};
}

// The same for the characters of text from (row, col) on.
inline std::string text_mismatch(int row, int col, const std::string& text, int fg, int bg,
                                 bool outlined = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string wrong = cell_mismatch(row, col + static_cast<int>(i),
                                          static_cast<std::uint8_t>(text[i]), fg, bg, outlined);
        if (!wrong.empty()) return wrong;
    }
    return {};
}

// "" when every pixel of the rectangle (inclusive) has colour, else the first
// that has not.
inline std::string area_mismatch(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (surface_pixel(x, y) != colour)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(surface_pixel(x, y)) + ", not " + std::to_string(colour);
    return {};
}

// "" when the one-pixel outline of the rectangle has colour all round.
inline std::string outline_mismatch(int x1, int y1, int x2, int y2, int colour) {
    for (const std::string& wrong :
         {area_mismatch(x1, y1, x2, y1, colour), area_mismatch(x1, y2, x2, y2, colour),
          area_mismatch(x1, y1, x1, y2, colour), area_mismatch(x2, y1, x2, y2, colour)})
        if (!wrong.empty()) return wrong;
    return {};
}
