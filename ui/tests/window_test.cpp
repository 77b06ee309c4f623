// Windows, label bars, scrolling, the scroll bar and the text entry field,
// checked on the framebuffer's pixels and cells.
#include "ui/window.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "testing/suite_test.h"

namespace {

class window_fixture : public widget_fixture {};

SUITE_TEST_F(window, window_fixture, open_window_accepts_only_rectangles_inside_the_grid) {
    struct rectangle_case {
        int top, left, bottom, right;
        bool opens;
    };
    const rectangle_case cases[] = {
        {1, 1, 30, 80, true},  {0, 1, 5, 5, false},   {1, 1, 31, 80, false},
        {1, 0, 5, 5, false},   {1, 1, 5, 81, false},  {5, 5, 4, 5, false},
        {5, 5, 5, 4, false},   {30, 80, 30, 80, true}, {3, 3, 3, 3, true},
    };
    for (const rectangle_case& c : cases) {
        SCOPED_TRACE("open_window(" + std::to_string(c.top) + ", " + std::to_string(c.left) + ", " +
                     std::to_string(c.bottom) + ", " + std::to_string(c.right) + ")");
        paint_cell_pattern();
        const auto before = screen_pixels();
        window* w = open_window(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.left),
                                static_cast<std::int16_t>(c.bottom),
                                static_cast<std::int16_t>(c.right), 1, 4, 2);
        EXPECT_EQ(w != nullptr, c.opens);
        if (w == nullptr) {
            EXPECT_EQ(screen_difference(before, screen_pixels()), "") << "a refused window drew";
        } else {
            EXPECT_EQ(w->top, c.top);
            EXPECT_EQ(w->right, c.right);
            // The centre of the window shows its fill.
            EXPECT_EQ(surface_pixel(8 * (c.left - 1) + 4 * (c.right - c.left + 1),
                                    16 * (c.top - 1) + 8 * (c.bottom - c.top + 1)),
                      1);
            close_window(w, 0);
            EXPECT_EQ(screen_difference(before, screen_pixels()), "");
        }
    }
    close_window(nullptr, 0);  // none is accepted
    close_window(nullptr, 1);
}

SUITE_TEST_F(window, window_fixture, whole_screen_window_saves_153604_bytes) {
    window* w = open_window(1, 1, 30, 80, 2, 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->saved.size(), 153604u);
    close_window(w, 0);
}

SUITE_TEST_F(window, window_fixture, frame_of_width_four_lies_inside_the_window) {
    // Cells (5, 10)-(10, 20): pixels x 72..159, y 64..159.
    window* w = open_window(5, 10, 10, 20, 14, 4, 4);
    ASSERT_NE(w, nullptr);
    for (int y = 62; y <= 161; ++y) {
        for (int x = 70; x <= 161; ++x) {
            int expected = 7;  // the desktop
            if (x >= 72 && x <= 159 && y >= 64 && y <= 159) {
                const int edge = std::min(std::min(x - 72, 159 - x), std::min(y - 64, 159 - y));
                expected = edge < 4 ? 4 : 14;
            }
            ASSERT_EQ(surface_pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
        }
    }
    close_window(w, 0);
}

SUITE_TEST_F(window, window_fixture, windows_closed_in_reverse_order_restore_every_pixel) {
    paint_cell_pattern();
    const auto desktop = screen_pixels();
    window* outer = open_window(3, 5, 20, 60, 15, 8, 4);
    ASSERT_NE(outer, nullptr);
    const auto with_outer = screen_pixels();
    window* inner = open_window(10, 40, 25, 75, 12, 0, 1);  // reaches beyond the outer one
    ASSERT_NE(inner, nullptr);
    close_window(inner, 0);
    EXPECT_EQ(screen_difference(with_outer, screen_pixels()), "") << "after the inner window";
    close_window(outer, 0);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "") << "after the outer window";
}

SUITE_TEST_F(window, window_fixture, close_with_keep_leaves_the_window_on_the_screen) {
    paint_cell_pattern();
    window* w = open_window(4, 4, 8, 30, 3, 8, 2);
    ASSERT_NE(w, nullptr);
    const auto shown = screen_pixels();
    close_window(w, 1);
    EXPECT_EQ(screen_difference(shown, screen_pixels()), "");
}

SUITE_TEST_F(window, window_fixture, label_bar_places_its_label_by_alignment) {
    struct align_case {
        int align;
        int start;  // 0: no label
    };
    // A 4-character label on columns 10..30 of row 6.
    const align_case cases[] = {{2, 11}, {3, 25}, {4, 19}, {0, 0}, {1, 0}, {5, 0}};
    for (const align_case& c : cases) {
        SCOPED_TRACE("align " + std::to_string(c.align));
        paint_cell_pattern();
        const auto before = screen_pixels();
        window* bar = open_label_bar(6, 10, 30, "Open", 1, 11, 8, 0, 12,
                                     static_cast<std::int16_t>(c.align));
        ASSERT_NE(bar, nullptr);
        for (int col = 11; col <= 29; ++col) {
            const int i = col - c.start;
            const bool in_label = c.start != 0 && i >= 0 && i < 4;
            const std::uint8_t ch = in_label ? static_cast<std::uint8_t>("Open"[i]) : ' ';
            const int fg = in_label ? (i == 1 ? 12 : 0) : 11;
            EXPECT_EQ(cell_mismatch(6, col, ch, fg, 11, true), "");
        }
        // The outline is on the bar's own pixel rectangle (x 72..239,
        // y 80..95); the pixels around it are untouched.
        for (int x = 72; x <= 239; ++x) {
            ASSERT_EQ(surface_pixel(x, 80), 8) << "top edge at x " << x;
            ASSERT_EQ(surface_pixel(x, 95), 8) << "bottom edge at x " << x;
            ASSERT_EQ(surface_pixel(x, 79), before[79 * 640 + x]) << "above the bar at x " << x;
            ASSERT_EQ(surface_pixel(x, 96), before[96 * 640 + x]) << "below the bar at x " << x;
        }
        for (int y = 80; y <= 95; ++y) {
            ASSERT_EQ(surface_pixel(72, y), 8);
            ASSERT_EQ(surface_pixel(239, y), 8);
            ASSERT_EQ(surface_pixel(71, y), before[y * 640 + 71]);
            ASSERT_EQ(surface_pixel(240, y), before[y * 640 + 240]);
        }
        close_window(bar, 0);
        EXPECT_EQ(screen_difference(before, screen_pixels()), "");
    }
}

SUITE_TEST_F(window, window_fixture, scroll_window_moves_the_interior_by_whole_rows) {
    struct scroll_case {
        const char* name;
        int direction;
        int lines;
        const char* rows;  // what rows 6..11 show afterwards: digit = text of that row, '-' blank
    };
    const scroll_case cases[] = {
        {"up 2", 0, 2, "89ab--"},     {"down 1", 1, 1, "-6789a"},   {"up 5", 0, 5, "b-----"},
        {"clear 0", 0, 0, "------"},  {"up 6 clears", 0, 6, "------"}, {"down 6 clears", 1, 6, "------"},
        {"up 300 clears", 0, 300, "------"}, {"down 32767 clears", 1, 32767, "------"},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Window rows 5..12, columns 10..30: interior rows 6..11, columns 11..29.
        window* w = open_window(5, 10, 12, 30, 15, 1, 2);
        ASSERT_NE(w, nullptr);
        const char* labels = "6789ab";
        for (int row = 6; row <= 11; ++row)
            fill_row(static_cast<std::int16_t>(row), 11, 29, labels[row - 6], 0, 15);
        const auto before = screen_pixels();
        scroll_window(w, static_cast<std::int16_t>(c.direction), static_cast<std::int16_t>(c.lines));
        for (int row = 6; row <= 11; ++row) {
            const char shown = c.rows[row - 6];
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(cells_text(row, 11, 19), std::string(19, shown == '-' ? ' ' : shown));
            EXPECT_EQ(cell(row, 11).bg, 15);
        }
        // The frame cells (rows 5 and 12, columns 10 and 30) are untouched.
        for (int x = 72; x <= 239; ++x) {
            ASSERT_EQ(surface_pixel(x, 64), before[64 * 640 + x]);
            ASSERT_EQ(surface_pixel(x, 191), before[191 * 640 + x]);
        }
        for (int y = 64; y <= 191; ++y) {
            ASSERT_EQ(surface_pixel(79, y), before[y * 640 + 79]);
            ASSERT_EQ(surface_pixel(232, y), before[y * 640 + 232]);
        }
        close_window(w, 0);
    }
}

SUITE_TEST_F(window, window_fixture, scroll_bar_thumb_row) {
    struct thumb_case {
        int top, bottom, position, total;
        int thumb;
    };
    const thumb_case cases[] = {
        {5, 20, 0, 100, 6},    {5, 20, 100, 100, 19}, {5, 20, 50, 100, 13},
        {5, 20, 0, 0, 6},      {5, 20, 1, 0, 19},     {5, 20, -7, 100, 6},
        {5, 20, 99, 100, 19},  {2, 29, 30000, 32000, 27},
        // Two rows: 5 + 1 + 0 is the bottom row, so the thumb takes row 5,
        // over the up arrow.
        {5, 6, 0, 10, 5},      {5, 6, 10, 10, 5},
    };
    for (const thumb_case& c : cases) {
        SCOPED_TRACE("draw_scroll_bar(" + std::to_string(c.top) + ", " + std::to_string(c.bottom) +
                     ", 70, " + std::to_string(c.position) + ", " + std::to_string(c.total) + ")");
        fill_block(1, 70, 30, 70, 'x', 0, 4);
        draw_scroll_bar(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.bottom), 70,
                        c.position, c.total);
        for (int row = c.top; row <= c.bottom; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const surface_cell shown = cell(row, 70);
            ASSERT_TRUE(shown.glyph);
            if (row == c.thumb) {
                EXPECT_EQ(shown.ch, 0xB0);
                EXPECT_EQ(shown.fg, 15);
                EXPECT_EQ(shown.bg, 7);
            } else if (row == c.top) {
                EXPECT_EQ(shown.ch, 0x18);
                EXPECT_EQ(shown.fg, 7);
                EXPECT_EQ(shown.bg, 15);
            } else if (row == c.bottom) {
                EXPECT_EQ(shown.ch, 0x19);
                EXPECT_EQ(shown.fg, 7);
                EXPECT_EQ(shown.bg, 15);
            } else {
                EXPECT_EQ(shown.ch, ' ');
                EXPECT_EQ(shown.bg, 7);
            }
        }
        EXPECT_EQ(cell(c.top - 1, 70).ch, 'x') << "above the bar";
        EXPECT_EQ(cell(c.bottom + 1, 70).ch, 'x') << "below the bar";
    }
    // A one-row bar has no room for a thumb: nothing is drawn outside it.
    fill_block(1, 70, 30, 70, 'x', 0, 4);
    draw_scroll_bar(5, 5, 70, 0, 10);
    EXPECT_EQ(cell(4, 70).ch, 'x') << "above the bar";
    EXPECT_EQ(cell(5, 70).ch, 0x19);
    EXPECT_EQ(cell(6, 70).ch, 'x') << "below the bar";
}

// --- edit_line -------------------------------------------------------------

struct entry_case {
    const char* name;
    int own_window;
    std::function<void(probe_backend&)> input;
    int count;
    const char* text;
};

SUITE_TEST_F(window, window_fixture, edit_line_with_three_characters) {
    const entry_case cases[] = {
        {"four letters keep the first three", 0, [](probe_backend& p) { p.type("abcd").enter(); }, 3, "abc"},
        {"Backspace on an empty field does nothing", 0,
         [](probe_backend& p) { p.backspace().type("ab").enter(); }, 2, "ab"},
        {"Backspace removes the last character", 0,
         [](probe_backend& p) { p.type("abc").backspace().type("d").enter(); }, 3, "abd"},
        {"Esc cancels", 0, [](probe_backend& p) { p.type("ab").esc(); }, 0, ""},
        {"the right button cancels", 0,
         [](probe_backend& p) { p.type("ab").click(10, 20, mouse_button_right); }, 0, ""},
        {"a click inside the field goes on", 0,
         [](probe_backend& p) { p.type("a").click(10, 22).type("b").enter(); }, 2, "ab"},
        {"a click outside the field cancels", 0, [](probe_backend& p) { p.type("a").click(11, 20); }, 0, ""},
        {"a click on the cursor cell cancels without own window", 0,
         [](probe_backend& p) { p.type("a").click(10, 23); }, 0, ""},
        {"a click on the cursor cell of an own window goes on", 1,
         [](probe_backend& p) { p.type("a").click(10, 23).enter(); }, 1, "a"},
        {"extended keys, control and high characters are ignored", 1,
         [](probe_backend& p) {
             p.f1().up().left().key(1, 30).key(200, 0).key(127, 14).type("z").enter();
         },
         1, "z"},
        {"Enter at once gives an empty text", 1, [](probe_backend& p) { p.enter(); }, 0, ""},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.name);
        probe = &start_probe_screen();
        c.input(*probe);
        char buffer[8];
        std::memset(buffer, 'Q', sizeof buffer);
        const int count = edit_line(10, 20, 3, buffer, c.own_window);
        EXPECT_EQ(count, c.count);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(std::string(buffer + 4, 4), "QQQQ") << "written past max_len + 1 bytes";
        EXPECT_EQ(probe->hidden_waits(), 0);
        EXPECT_EQ(probe->steps_left(), 0u);
    }
}

SUITE_TEST_F(window, window_fixture, edit_line_draws_its_characters_and_cursor) {
    paint_cell_pattern();
    const auto before = screen_pixels();
    probe->type("ab")
        .check([] {
            EXPECT_EQ(cells_text(10, 20, 3), "ab\x11");
            EXPECT_EQ(cell(10, 20).fg, 8);
            EXPECT_EQ(cell(10, 20).bg, 15);
            EXPECT_EQ(cell(10, 22).fg, 8) << "the cursor";
            EXPECT_EQ(cell(10, 22).bg, 15);
            EXPECT_EQ(cell(10, 23).bg, 15) << "the cursor's spare cell";
        })
        .type("c")
        .check([] { EXPECT_EQ(cells_text(10, 20, 4), "abc\x11"); })
        .backspace()
        .check([] {
            EXPECT_EQ(cells_text(10, 20, 4), "ab\x11 ");
            EXPECT_EQ(cell(10, 23).bg, 15);
            EXPECT_EQ(cell(10, 23).fg, 15);
        })
        .enter();
    char buffer[4];
    EXPECT_EQ(edit_line(10, 20, 3, buffer, 1), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(screen_difference(before, screen_pixels()), "") << "the field's window was not restored";
}

SUITE_TEST_F(window, window_fixture, edit_line_without_own_window_paints_on_the_screen) {
    fill_block(10, 15, 10, 30, '#', 4, 0);
    probe->type("ab").enter();
    char buffer[4];
    EXPECT_EQ(edit_line(10, 20, 3, buffer, 0), 2);
    EXPECT_EQ(cells_text(10, 19, 5), "#ab\x11#");
}

}  // namespace
