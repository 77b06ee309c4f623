#include "ui/choice_list.h"

#include <algorithm>
#include <string>

#include "ui/events.h"
#include "ui/highlight_list.h"
#include "ui/screen.h"
#include "ui/widget_support.h"
#include "ui/window.h"

namespace {

window* highlight_item(std::int16_t row, std::int16_t col, std::int16_t width, const item& entry) {
    const std::string label = item_label(entry);
    return open_label_bar(row, col, static_cast<std::int16_t>(col + width), label.c_str(), entry.hot,
                          list_highlight_fill, list_border, list_highlight_text, list_highlight_hot,
                          label_centre);
}

}  // namespace

std::int16_t choice_list(std::int16_t row, std::int16_t col, const item_list& list) {
    const int count = list.count;
    if (count < 1 || list.items == nullptr) return key_esc;  // nothing to choose from
    int width = text_length(list.title);
    for (int i = 0; i < count; ++i) width = std::max<int>(width, text_length(list.items[i].label));
    width += 1;
    const auto right = static_cast<std::int16_t>(col + width);

    mouse_hide();
    window* box = open_window(row, col, static_cast<std::int16_t>(row + count), right, list_fill,
                              list_fill, 0);
    for (int i = 0; i < count; ++i) {
        const std::string label = item_label(list.items[i]);
        draw_label(row + 1 + i, col + (width - static_cast<int>(label.size())) / 2 + 1, label.c_str(),
                   list.items[i].hot, list_text, list_fill, list_hot);
    }
    const pixel_rect outline = cell_pixels(row, col, row + count, right);
    frame_rect(outline.x1, outline.y1, outline.x2, outline.y2, list_border, 1, draw_replace);
    const pixel_rect title_row = cell_pixels(row, col, row, right);
    fill_rect(title_row.x1, title_row.y1, title_row.x2, title_row.y2, list_border, draw_replace);
    draw_text_centred(row, (col + col + width) / 2, list.title, list_fill, list_border);
    mouse_show();

    highlight_list walk;
    walk.top_row = static_cast<std::int16_t>(row + 1);
    walk.left = col;
    walk.right = right;
    walk.count = count;
    walk.open_bar = [&](int i) {
        return highlight_item(static_cast<std::int16_t>(row + 1 + i), col,
                              static_cast<std::int16_t>(width), list.items[i]);
    };
    walk.chosen = [&](int i) { return static_cast<int>(item_hot_letter(list.items[i])); };
    walk.help = [&](int i) {
        if (list.items[i].help != nullptr) list.items[i].help();
    };
    walk.help_on_right_button = true;

    int e = 0;
    int key = highlight_list_step(walk, e);
    if (is_hot_letter_key(key)) {
        for (int i = 0; i < count; ++i) {
            const item& chosen = list.items[i];
            if (capital(item_hot_letter(chosen)) != capital(key)) continue;
            key = capital(item_hot_letter(chosen));
            mouse_hide();
            window* bar = highlight_item(static_cast<std::int16_t>(row + 1 + i), col,
                                         static_cast<std::int16_t>(width), chosen);
            if (chosen.mode == 1) {
                mouse_show();
                if (chosen.value_action != nullptr)
                    key = chosen.value_action();
                else if (chosen.action != nullptr)
                    chosen.action();
                close_window(bar, 1);
                close_window(box, 0);
                return static_cast<std::int16_t>(capital(key));
            }
            // Mode 0 (and any other mode): close, then run the action.
            close_window(bar, 1);
            close_window(box, 0);
            mouse_show();
            if (chosen.action != nullptr) chosen.action();
            return static_cast<std::int16_t>(key);
        }
        close_window(box, 0);
        return static_cast<std::int16_t>(capital(key));
    }
    // Esc, a click outside the items, or a key that is no letter.
    close_window(box, 0);
    return static_cast<std::int16_t>(key);
}
