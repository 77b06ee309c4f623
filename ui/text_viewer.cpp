#include "ui/text_viewer.h"

#include <cstdio>
#include <string>

#include "platform/file_handle.h"
#include "platform/text_lines.h"
#include "ui/events.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

constexpr int page_lines = 23;
constexpr int line_chars = 65;
constexpr int first_text_row = 5;
constexpr int last_text_row = first_text_row + page_lines - 1;  // 27
constexpr int text_column = 4;
constexpr int status_row = 29;

constexpr char status_text[] =
    "Esc = quit \xB3 \x19 = scroll down \xB3 Home = top \xB3";

struct status_field {
    std::int16_t left;
    std::int16_t right;
    std::int16_t key;
};
// Where a click on the status row acts as a key: on the words of its field.
constexpr status_field status_fields[] = {
    {.left = 16, .right = 32, .key = key_down},
    {.left = 3, .right = 14, .key = key_esc},
    {.left = 34, .right = 45, .key = key_home},
};

void ring_bell() {
    std::fputc(0x07, stdout);
    std::fflush(stdout);
}

// Reads the first page into the line buffers and draws its rows; with
// `clear_rows` every row of the page is blanked first.
void draw_first_page(platform_file& file, char** lines, long line_count, bool clear_rows) {
    for (int i = 0; i < page_lines; ++i) {
        const int r = read_line(&file, lines[i], line_chars, 1);
        const auto row = static_cast<std::int16_t>(first_text_row + i);
        if (clear_rows) fill_row(row, text_column, 69, ' ', viewer_fill, viewer_fill);
        if (i < line_count) draw_text(row, text_column, lines[i], viewer_text, viewer_fill);
        if (r == -1) break;
    }
}

}  // namespace

void view_file(const char* name) {
    char** lines = alloc_text_array(page_lines, line_chars + 1);
    if (lines == nullptr) return;
    platform_file file;
    // Only a regular file has an end to count to and a page to read; anything
    // else counts as missing.
    if (!file.open_regular_for_reading(name, file_mode::text)) {
        message_box("File " + std::string(name) + " not found!");
        free_text_array(page_lines, lines);
        return;
    }
    // One more than the lines when the last one ends in LF.  A key or a
    // button while a very large file is counted ends the viewer before it
    // opens; the key is taken, as Esc in the viewer would be.
    const long line_count = count_lines(&file, line_chars, [] { return poll_event() != 0; });
    if (line_count == count_lines_stopped) {
        flush_event();
        file.close();
        free_text_array(page_lines, lines);
        return;
    }
    file.rewind();

    mouse_hide();
    window* w = open_window(4, 3, status_row, 70, viewer_fill, viewer_frame, 0);
    if (w == nullptr) {
        mouse_show();
        free_text_array(page_lines, lines);
        return;
    }
    // The status row stays outside the scrolling area.
    w->bottom = status_row - 1;
    fill_block(status_row, 3, status_row, 70, ' ', viewer_frame, viewer_frame);
    draw_text(status_row, 4, status_text, viewer_fill, viewer_frame);
    draw_first_page(file, lines, line_count, false);
    frame_rect(16, 48, 559, 447, viewer_frame, 1, draw_replace);
    mouse_show();

    for (;;) {
        wait_event();
        std::int16_t key = get_event();
        if (key == left_button || key == right_button) {
            // The click counts where the button comes up, once.
            flush_event();
            if (key == left_button) {
                key = 0;
                for (const status_field& field : status_fields)
                    if (mouse_in_cells(status_row, field.left, status_row, field.right)) key = field.key;
            }
        }
        if (key == key_esc || key == right_button) break;
        if (key == key_down) {
            if (read_line(&file, lines[0], line_chars, 1) == 1) {
                mouse_hide();
                scroll_window(w, scroll_up, 1);
                draw_text(last_text_row, text_column, lines[0], viewer_text, viewer_fill);
                mouse_show();
            } else {
                ring_bell();
            }
        } else if (key == key_home && line_count > page_lines) {
            file.rewind();
            mouse_hide();
            draw_first_page(file, lines, line_count, true);
            mouse_show();
        }
    }

    mouse_hide();
    w->bottom = status_row;
    close_window(w, 0);
    mouse_show();
    file.close();
    free_text_array(page_lines, lines);
}
