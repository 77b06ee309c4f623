// The built-in code page 437 font: every code draws its own glyph, and the
// glyphs the screens are built from (boxes, blocks, pointers) have the shapes
// the VGA card gives them.
#include "platform/font_cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {

using glyph = std::array<std::uint8_t, 16>;

glyph glyph_of(int code) {
    glyph rows{};
    for (int row = 0; row < 16; ++row) rows[row] = font_cp437[16 * code + row];
    return rows;
}

std::string hex(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

int pixel_count(const glyph& rows) {
    int count = 0;
    for (std::uint8_t bits : rows) count += std::popcount(bits);
    return count;
}

// The number of separate strokes crossing one edge of the cell.
int runs_in_row(std::uint8_t bits) {
    int runs = 0;
    bool previous = false;
    for (int column = 0; column < 8; ++column) {
        bool set = bits & (0x80 >> column);
        if (set && !previous) ++runs;
        previous = set;
    }
    return runs;
}

int runs_in_column(const glyph& rows, std::uint8_t mask) {
    int runs = 0;
    bool previous = false;
    for (std::uint8_t bits : rows) {
        bool set = bits & mask;
        if (set && !previous) ++runs;
        previous = set;
    }
    return runs;
}

// The cells whose glyph is empty: NUL, space and the no-break space.
bool is_blank_code(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(font, blank_codes_are_empty_and_no_other_is) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(hex(code));
        EXPECT_EQ(pixel_count(glyph_of(code)) == 0, is_blank_code(code));
    }
}

TEST(font, different_codes_draw_different_glyphs) {
    // No two non-blank codes of code page 437 share a shape on the VGA card,
    // so there is no pair to excuse.  A font that sends a character it lacks
    // to a look-alike (the double box lines to the single ones) fails here.
    for (int first = 0; first < 256; ++first) {
        if (is_blank_code(first)) continue;
        for (int second = first + 1; second < 256; ++second) {
            if (is_blank_code(second)) continue;
            EXPECT_NE(glyph_of(first), glyph_of(second)) << hex(first) << " and " << hex(second);
        }
    }
}

TEST(font, block_elements) {
    const glyph full = glyph_of(0xDB);
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(full[row], 0xFF) << "full block";
        EXPECT_EQ(glyph_of(0xDD)[row], 0xF0) << "left half block";
        EXPECT_EQ(glyph_of(0xDE)[row], 0x0F) << "right half block";
        const std::uint8_t upper = glyph_of(0xDF)[row];
        const std::uint8_t lower = glyph_of(0xDC)[row];
        // Each half block fills whole rows of its own half; only the rows
        // next to the middle may go either way.
        EXPECT_TRUE(upper == 0x00 || upper == 0xFF) << "upper half block";
        EXPECT_TRUE(lower == 0x00 || lower == 0xFF) << "lower half block";
        if (row < 6) {
            EXPECT_EQ(upper, 0xFF) << "upper half block";
            EXPECT_EQ(lower, 0x00) << "lower half block";
        } else if (row >= 10) {
            EXPECT_EQ(upper, 0x00) << "upper half block";
            EXPECT_EQ(lower, 0xFF) << "lower half block";
        }
        EXPECT_EQ(upper & lower, 0x00) << "the halves overlap";
    }
}

TEST(font, shades_darken_in_order) {
    const int light = pixel_count(glyph_of(0xB0));
    const int medium = pixel_count(glyph_of(0xB1));
    const int dark = pixel_count(glyph_of(0xB2));
    EXPECT_LT(light, medium);
    EXPECT_LT(medium, dark);
    EXPECT_LT(dark, 128);
    EXPECT_EQ(medium, 64) << "medium shade is half the cell";
}

struct box_case {
    int code;
    // Strokes leaving the cell through each edge: 0 none, 1 single, 2 double.
    int up, down, left, right;
};

// Every box-drawing character, its strokes read off its name.
constexpr box_case box_cases[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

TEST(font, box_drawing_strokes_meet_the_cell_edges) {
    std::set<int> seen;
    for (const box_case& c : box_cases) {
        SCOPED_TRACE(hex(c.code));
        seen.insert(c.code);
        const glyph rows = glyph_of(c.code);
        EXPECT_EQ(runs_in_row(rows[0]), c.up) << "up";
        EXPECT_EQ(runs_in_row(rows[15]), c.down) << "down";
        EXPECT_EQ(runs_in_column(rows, 0x80), c.left) << "left";
        EXPECT_EQ(runs_in_column(rows, 0x01), c.right) << "right";
    }
    EXPECT_EQ(seen.size(), 0xDA - 0xB3 + 1u);
}

// Pixels in the left and the right four columns of a glyph.
std::pair<int, int> halves(int code) {
    int left = 0, right = 0;
    for (std::uint8_t bits : glyph_of(code)) {
        left += std::popcount(static_cast<std::uint8_t>(bits & 0xF0));
        right += std::popcount(static_cast<std::uint8_t>(bits & 0x0F));
    }
    return {left, right};
}

TEST(font, pointers_and_arrows_face_their_way) {
    // A triangle pointing right has its broad base, and so most of its
    // pixels, on the left.
    struct facing { int code; bool right; };
    constexpr facing cases[] = {{0x10, true}, {0x11, false}};
    for (const facing& c : cases) {
        SCOPED_TRACE(hex(c.code));
        const auto [left, right] = halves(c.code);
        if (c.right) EXPECT_GT(left, right); else EXPECT_LT(left, right);
    }
    // The up and down triangles: the broad base at the bottom and the top.
    auto top_and_bottom = [](int code) {
        const glyph rows = glyph_of(code);
        int top = 0, bottom = 0;
        for (int row = 0; row < 8; ++row) top += std::popcount(rows[row]);
        for (int row = 8; row < 16; ++row) bottom += std::popcount(rows[row]);
        return std::pair{top, bottom};
    };
    const auto [up_top, up_bottom] = top_and_bottom(0x1E);
    EXPECT_LT(up_top, up_bottom) << "0x1E points up";
    const auto [down_top, down_bottom] = top_and_bottom(0x1F);
    EXPECT_GT(down_top, down_bottom) << "0x1F points down";
}

TEST(font, lines_sit_where_the_characters_say) {
    // The single horizontal line crosses the middle of the cell in one row,
    // the double one in two rows with a gap between; both span the cell.
    auto full_rows = [](int code) {
        std::set<int> rows;
        const glyph g = glyph_of(code);
        for (int row = 0; row < 16; ++row)
            if (g[row] == 0xFF) rows.insert(row);
        return rows;
    };
    EXPECT_EQ(full_rows(0xC4).size(), 1u);
    EXPECT_EQ(full_rows(0xCD).size(), 2u);
    EXPECT_EQ(pixel_count(glyph_of(0xC4)), 8);
    EXPECT_EQ(pixel_count(glyph_of(0xCD)), 16);
    // The underscore sits at the foot of the cell.
    const glyph underscore = glyph_of('_');
    for (int row = 0; row < 8; ++row) EXPECT_EQ(underscore[row], 0) << "row " << row;
}

}  // namespace
