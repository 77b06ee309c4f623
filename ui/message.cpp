#include "ui/message.h"

#include <algorithm>
#include <new>

#include "ui/events.h"
#include "ui/screen.h"
#include "ui/widget_support.h"
#include "ui/window.h"

namespace {

const item okay_buttons[1] = {{.label = "Okay", .hot = 0}};
const item okay_cancel_buttons[2] = {{.label = "Okay", .hot = 0}, {.label = "Cancel", .hot = 0}};

// Marks button `to` as the selected one (the 4-pixel frame) instead of
// button `from`.
void move_selection(window* from, window* to) {
    mouse_hide();
    if (from != nullptr) {
        const pixel_rect p = window_pixels(*from);
        frame_rect(p.x1, p.y1, p.x2, p.y2, button_fill, 4, draw_replace);
        frame_rect(p.x1, p.y1, p.x2, p.y2, button_frame, 1, draw_replace);
    }
    if (to != nullptr) {
        const pixel_rect p = window_pixels(*to);
        frame_rect(p.x1, p.y1, p.x2, p.y2, button_frame, 4, draw_replace);
    }
    mouse_show();
}

// The longest line a box can show: the box is 5 columns wider than its
// text (frame and margins), and the widest box covers the whole row.
int widest_line() { return screen_info->text_columns - 5; }

// The lines with every line longer than `limit` broken into pieces of at
// most `limit` characters, at the last blank that allows it (the blank is
// dropped), else hard.
std::vector<std::string> broken_lines(const std::vector<std::string>& lines, std::size_t limit) {
    std::vector<std::string> pieces;
    for (std::string rest : lines) {
        while (rest.size() > limit) {
            std::size_t cut = rest.rfind(' ', limit);
            const bool at_blank = cut != std::string::npos && cut > 0;
            if (!at_blank) cut = limit;
            pieces.push_back(rest.substr(0, cut));
            rest.erase(0, at_blank ? cut + 1 : cut);
        }
        pieces.push_back(std::move(rest));
    }
    return pieces;
}

int longest(const std::vector<std::string>& lines) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()));
    return width;
}

// A centred one-line box: its lines (one, unless the text is too long for
// a row) and its top-left cell.
std::int16_t centred_box(std::string_view text, std::vector<std::string>& lines, std::int16_t& left) {
    lines = broken_lines({std::string(text)}, static_cast<std::size_t>(std::max(1, widest_line())));
    left = static_cast<std::int16_t>((screen_info->text_columns - longest(lines) - 2) / 2);
    return static_cast<std::int16_t>((screen_info->text_rows - 6) / 2);
}

}  // namespace

std::int16_t dialog(std::int16_t top, std::int16_t left, std::int16_t button_count,
                    const item* buttons, const std::vector<std::string>& lines) {
    if (button_count < 1 || buttons == nullptr) return 0;  // a box nobody could leave
    int buttons_width = 0;
    for (int i = 0; i < button_count; ++i) buttons_width += text_length(buttons[i].label) + 4;
    // A box that would reach off the screen (too long a line, or placed too
    // near an edge) could not save what lies beneath it and would leave its
    // text behind: its lines are broken to fit a row and the box is moved
    // onto the screen.
    std::vector<std::string> shown = broken_lines(lines, static_cast<std::size_t>(std::max(1, widest_line())));
    {
        const int columns = screen_info->text_columns;
        const int rows = screen_info->text_rows;
        const int box_columns = std::max(buttons_width, longest(shown)) + 5;
        if (static_cast<int>(shown.size()) > rows - 6)
            shown.resize(static_cast<std::size_t>(std::max(0, rows - 6)));
        const int box_rows = static_cast<int>(shown.size()) + 6;
        if (box_columns <= columns) left = static_cast<std::int16_t>(std::clamp<int>(left, 1, columns - box_columns + 1));
        if (box_rows <= rows) top = static_cast<std::int16_t>(std::clamp<int>(top, 1, rows - box_rows + 1));
    }
    // The work table of the button windows (the lines are the caller's).
    std::vector<window*> button_windows;
    try {
        button_windows.resize(static_cast<std::size_t>(button_count));
    } catch (const std::bad_alloc&) {
        toolkit_out_of_memory("dialog: out of memory.\n");
    }
    const int width = std::max(buttons_width, longest(shown));
    const int line_count = static_cast<int>(shown.size());
    const auto bottom = static_cast<std::int16_t>(top + line_count + 5);
    const auto right = static_cast<std::int16_t>(left + width + 4);

    window* box = open_window(top, left, bottom, right, dialog_fill, dialog_frame, 4);
    // Buttons too wide for the screen: nothing can be shown without leaving
    // it behind, so nothing is drawn; the keys still choose a button.
    const int drawn_buttons = box == nullptr ? 0 : button_count;
    mouse_hide();
    for (int i = 0; box != nullptr && i < line_count; ++i)
        draw_text_centred(top + 1 + i, (left + right) / 2, shown[i].c_str(), dialog_text, dialog_fill);
    int c = (right - left - buttons_width) / 2 + left + 1;
    for (int i = 0; i < drawn_buttons; ++i) {
        const int length = text_length(buttons[i].label);
        button_windows[i] = open_window(static_cast<std::int16_t>(bottom - 3), static_cast<std::int16_t>(c),
                                        static_cast<std::int16_t>(bottom - 1),
                                        static_cast<std::int16_t>(c + length + 1), button_fill,
                                        button_frame, i == 0 ? 4 : 1);
        draw_label(bottom - 2, c + 1, buttons[i].label, buttons[i].hot, button_text, button_fill,
                   button_hot);
        c += length + 4;
    }
    mouse_show();

    int selected = 0;
    int accepted = -1;
    int result = 0;
    while (accepted < 0) {
        wait_event();
        int key = get_event();
        if (key == key_enter) key = item_hot_letter(buttons[selected]);
        if (key == key_left || key == key_right) {
            if (button_count == 1) continue;
            const int next = key == key_left ? (selected - 1 + button_count) % button_count
                                               : (selected + 1) % button_count;
            move_selection(button_windows[selected], button_windows[next]);
            selected = next;
        } else if (key == left_button) {
            flush_event();
            for (int i = 0; i < button_count; ++i) {
                if (button_windows[i] == nullptr || mouse_in_window(button_windows[i]) == 0) continue;
                if (i != selected) {
                    move_selection(button_windows[selected], button_windows[i]);
                    selected = i;
                }
                accepted = i;
                result = item_hot_letter(buttons[i]);
                break;
            }
        } else if (is_hot_letter_key(key)) {
            for (int i = 0; i < button_count; ++i) {
                if (capital(item_hot_letter(buttons[i])) != capital(key)) continue;
                accepted = i;
                result = capital(item_hot_letter(buttons[i]));
                break;
            }
        }
        // Esc, the right button and every other key: no way out of the box.
    }
    mouse_hide();
    for (int i = 0; i < button_count; ++i) close_window(button_windows[i], 1);
    close_window(box, 0);
    mouse_show();
    if (buttons[accepted].action != nullptr) buttons[accepted].action();
    return static_cast<std::int16_t>(result);
}

std::int16_t message_box(std::string_view text) {
    std::vector<std::string> lines;
    std::int16_t left = 0;
    const std::int16_t top = centred_box(text, lines, left);
    return dialog(top, left, 1, okay_buttons, lines);
}

std::int16_t question_box(std::string_view text) {
    std::vector<std::string> lines;
    std::int16_t left = 0;
    const std::int16_t top = centred_box(text, lines, left);
    const question_colours colours;
    return dialog(top, left, 2, okay_cancel_buttons, lines);
}
