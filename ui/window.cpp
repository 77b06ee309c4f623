#include "ui/window.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/graphics_surface.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "ui/widget_support.h"

window* open_window(std::int16_t top, std::int16_t left, std::int16_t bottom,
                    std::int16_t right, std::uint16_t fill, std::uint16_t frame,
                    std::uint16_t frame_width) {
    if (bottom < top || right < left || top < 1 || left < 1 || bottom > screen_info->text_rows ||
        right > screen_info->text_columns)
        return nullptr;
    window* w = new (std::nothrow) window{top, left, bottom, right, fill, frame, frame_width, {}};
    if (w == nullptr) toolkit_out_of_memory("open_window: out of memory.");
    mouse_hide();
    const pixel_rect r = window_pixels(*w);
    try {
        w->saved.resize(surface_image_size(r.x1, r.y1, r.x2, r.y2));
    } catch (const std::bad_alloc&) {
        delete w;
        toolkit_out_of_memory("open_window: out of memory");
    }
    surface_get_image(r.x1, r.y1, r.x2, r.y2, w->saved);
    fill_rect(r.x1, r.y1, r.x2, r.y2, fill, draw_replace);
    if (frame_width != 0) frame_rect(r.x1, r.y1, r.x2, r.y2, frame, frame_width, draw_replace);
    mouse_show();
    return w;
}

void close_window(window* w, int keep) {
    if (w == nullptr) return;
    if (keep == 0) {
        const pixel_rect r = window_pixels(*w);
        mouse_hide();
        surface_put_image(r.x1, r.y1, w->saved);
        mouse_show();
    }
    delete w;
}

window* open_label_bar(std::int16_t row, std::int16_t left, std::int16_t right,
                       const char* text, std::int16_t hot, std::uint16_t fill,
                       std::uint16_t border, std::uint16_t text_colour,
                       std::uint16_t hot_colour, std::int16_t align) {
    window* bar = open_window(row, left, row, right, fill, fill, 0);
    if (bar == nullptr) return nullptr;
    const int length = text == nullptr ? 0 : text_length(text);
    int start = 0;
    bool labelled = text != nullptr;
    switch (align) {
    case label_left: start = left + 1; break;
    case label_right: start = right - length - 1; break;
    case label_centre:
        // A label longer than its bar starts at left + 1 rather than far
        // off the screen.
        start = left + std::max(0, right - length - left) / 2 + 1;
        break;
    default: labelled = false; break;
    }
    mouse_hide();
    if (labelled) draw_label(row, start, text, hot, text_colour, fill, hot_colour);
    const pixel_rect r = window_pixels(*bar);
    frame_rect(r.x1, r.y1, r.x2, r.y2, border, 1, draw_replace);
    mouse_show();
    return bar;
}

void scroll_window(const window* w, std::int16_t direction, std::int16_t lines) {
    if (w == nullptr) return;
    const int top = w->top + 1;
    const int bottom = w->bottom - 1;
    const int left = w->left + 1;
    const int right = w->right - 1;
    if (bottom < top || right < left) return;  // no interior
    const int interior_rows = bottom - top + 1;
    // 0, or as many rows as the interior has or more, clears it all; a
    // negative count is taken as 0 (clear) rather than a move the other way.
    const int moved = (lines <= 0 || lines >= interior_rows) ? 0 : lines;
    mouse_hide();
    surface_scroll_rows(top - 1, left - 1, bottom - 1, right - 1, moved, direction == scroll_up,
                        w->fill);
    mouse_show();
}

void draw_scroll_bar(std::int16_t top, std::int16_t bottom, std::int16_t col,
                     std::int32_t position, std::int32_t total) {
    if (total < 1) total = 1;
    if (position < 0) position = 0;
    mouse_hide();
    fill_block(top, col, bottom, col, ' ', scroll_bar_colour, scroll_bar_colour);
    draw_char(top, col, 0x18, scroll_bar_colour, scroll_thumb_colour);
    draw_char(bottom, col, 0x19, scroll_bar_colour, scroll_thumb_colour);
    // A bar of two rows puts its thumb over the up arrow; a bar of one row
    // has no row for it (the rule would put it above the bar).
    if (bottom > top) {
        std::int64_t thumb = top + 1 + (static_cast<std::int64_t>(position) * (bottom - top - 1)) / total;
        if (thumb >= bottom) thumb = bottom - 1;
        draw_char(static_cast<std::int16_t>(thumb), col, 0xB0, scroll_thumb_colour,
                  scroll_bar_colour);
    }
    mouse_show();
}

std::int16_t edit_line(std::int16_t row, std::int16_t col, std::int16_t max_len, char* buffer,
                       int own_window) {
    if (max_len < 0) max_len = 0;
    std::int16_t count = 0;
    buffer[0] = '\0';
    int cursor = col;
    window* field = nullptr;
    int field_right = col + max_len - 1;
    if (own_window != 0) {
        field = open_window(row, col, row, col + max_len, field_fill, field_text, 0);
        field_right = col + max_len;
    }
    for (;;) {
        mouse_hide();
        draw_char(row, cursor, 0x11, field_text, field_fill);
        mouse_show();
        wait_event();
        const int code = get_event();
        bool cancel = false;
        if (code == key_backspace) {
            if (count > 0) {
                mouse_hide();
                draw_char(row, cursor, ' ', field_fill, field_fill);
                draw_char(row, cursor - 1, ' ', field_fill, field_fill);
                mouse_show();
                --cursor;
                --count;
                buffer[count] = '\0';
            }
        } else if (code == key_enter) {
            buffer[count] = '\0';
            close_window(field, 0);
            return count;
        } else if (code == key_esc || code == right_button) {
            flush_event();
            cancel = true;
        } else if (code == left_button) {
            flush_event();
            cancel = mouse_in_cells(row, col, row, field_right) == 0;
        } else if (is_typed_character(code) && count < max_len) {
            buffer[count] = static_cast<char>(code);
            mouse_hide();
            draw_char(row, cursor, static_cast<std::uint8_t>(code), field_text, field_fill);
            mouse_show();
            ++cursor;
            ++count;
        }
        if (cancel) {
            buffer[0] = '\0';
            close_window(field, 0);
            return 0;
        }
    }
}
