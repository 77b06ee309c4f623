#include "ui/menu.h"

#include <algorithm>
#include <new>
#include <string>

#include "ui/events.h"
#include "ui/highlight_list.h"
#include "ui/screen.h"
#include "ui/widget_support.h"
#include "ui/window.h"

std::vector<std::int16_t> title_columns;
const item_list* last_bar = nullptr;

namespace {

// Alt+letter event codes to the capital letters of the keyboard rows:
// 272-281 are its characters 0-9, 286-294 10-18, 300-306 19-25.
constexpr char alt_letters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

int alt_letter(int code) {
    if (code >= 272 && code <= 281) return alt_letters[code - 272];
    if (code >= 286 && code <= 294) return alt_letters[code - 286 + 10];
    if (code >= 300 && code <= 306) return alt_letters[code - 300 + 19];
    return 0;
}

int title_hot_letter(const item_list& menu) {
    if (menu.title == nullptr || menu.hot < 0 || menu.hot >= text_length(menu.title)) return 0;
    return static_cast<unsigned char>(menu.title[menu.hot]);
}

// The title whose cells hold the pointer's column, or -1.
int title_under_pointer(std::int16_t count, const item_list* bar) {
    for (int j = 0; j < count && j < static_cast<int>(title_columns.size()); ++j) {
        const int start = title_columns[j];
        if (mouse_state->col >= start && mouse_state->col <= start + text_length(bar[j].title) - 1)
            return j;
    }
    return -1;
}

// The windows of one open menu, closed in the reverse order of opening.
struct open_menu {
    window* drop_down = nullptr;
    window* title = nullptr;

    void close(int keep) {
        close_window(title, keep);
        close_window(drop_down, keep);
        title = nullptr;
        drop_down = nullptr;
    }
};

window* highlight_item(std::int16_t row, std::int16_t c, std::int16_t r, const item& entry) {
    const std::string label = item_label(entry);
    return open_label_bar(row, c, r, label.c_str(), entry.hot, menu_highlight_fill, menu_border,
                          menu_highlight_text, menu_highlight_hot, label_left);
}

}  // namespace

void draw_menu_bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int16_t count, const item_list* bar) {
    if (bar == last_bar) return;
    fill_rect(x1, y1, x2, y2, menu_fill, draw_replace);
    const int row = y1 / cell_size->height + 1;
    int column = 2;
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(title_columns.size()) < count) {
            try {
                title_columns.resize(static_cast<std::size_t>(count));
            } catch (const std::bad_alloc&) {
                toolkit_out_of_memory("pulldown: out of memory.");
            }
        }
        title_columns[i] = static_cast<std::int16_t>(column);
        draw_label(row, column, bar[i].title, bar[i].hot, menu_text, menu_fill, menu_hot);
        column += text_length(bar[i].title) + 2;
    }
    last_bar = bar;
}

namespace {

// Where the bar sits: text row `row`, columns left..right, with its titles.
struct menu_bar {
    std::int16_t row;
    std::int16_t left;
    std::int16_t right;
    std::int16_t count;
    const item_list* titles;
};

// Draws the bar (when it is not the one shown) and its frame.
void draw_bar_with_frame(const menu_bar& bar) {
    const int x1 = cell_size->width * (bar.left - 1);
    const int y1 = cell_size->height * (bar.row - 1);
    const int x2 = cell_size->width * bar.right;  // one pixel past the cell rule
    const int y2 = cell_size->height * bar.row - 1;
    mouse_hide();
    draw_menu_bar(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                  static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), bar.count, bar.titles);
    frame_rect(x1 - 1, y1 - 1, x2 + 1, y2 + 1, menu_border, 1, draw_replace);
    mouse_show();
}

// The menu that event `code` at the bar opens, or -1 when it opens none.
int menu_opened_by(const menu_bar& bar, int code) {
    if (const int letter = alt_letter(code); letter != 0) {
        for (int j = 0; j < bar.count; ++j)
            if (title_hot_letter(bar.titles[j]) == letter) return j;
        return -1;
    }
    if (code == left_button) {
        if (mouse_in_cells(bar.row, bar.left, bar.row, bar.right) == 0) return -1;
        return title_under_pointer(bar.count, bar.titles);
    }
    return -1;
}

// An open menu's place: items in rows row + 1 on, columns c..r.
struct drop_down_place {
    std::int16_t c;
    std::int16_t r;
};

drop_down_place place_of(const menu_bar& bar, int m) {
    const item_list& menu = bar.titles[m];
    const std::int16_t c = title_columns[m];
    int width = text_length(menu.title);
    for (int i = 0; i < menu.count; ++i) width = std::max<int>(width, text_length(menu.items[i].label));
    return {c, static_cast<std::int16_t>(c + width + 1)};
}

// Draws menu m below its title, the title itself in the menu's colours
// reversed, and answers the windows that hold what was under them.
open_menu draw_drop_down(const menu_bar& bar, int m, drop_down_place at) {
    const item_list& menu = bar.titles[m];
    const std::int16_t row = bar.row;
    open_menu shown;
    mouse_hide();
    shown.drop_down = open_window(static_cast<std::int16_t>(row + 1), at.c,
                                  static_cast<std::int16_t>(row + menu.count), at.r, menu_fill,
                                  menu_fill, 0);
    for (int i = 0; i < menu.count; ++i) {
        const std::string label = item_label(menu.items[i]);
        draw_label(row + 1 + i, at.c + 1, label.c_str(), menu.items[i].hot, menu_text, menu_fill,
                   menu_hot);
    }
    {
        const pixel_rect p = cell_pixels(row + 1, at.c, row + menu.count, at.r);
        frame_rect(p.x1, p.y1, p.x2, p.y2, menu_border, 1, draw_replace);
    }
    const auto title_length = text_length(menu.title);
    shown.title = open_window(row, at.c, row, static_cast<std::int16_t>(at.c + title_length - 1),
                              menu_border, menu_border, 0);
    draw_text(row, at.c, menu.title, menu_fill, menu_border);
    mouse_show();
    return shown;
}

// How the keys of an open menu ended: another menu opens (m says which),
// or pulldown answers `result`.
struct menu_outcome {
    bool reopen = false;
    std::int16_t result = 0;
};

// Highlights the chosen item, closes the menu (what was under it comes
// back), then runs the item's action; answers its hot letter in capitals.
std::int16_t choose_item(const menu_bar& bar, const item& entry, int i, drop_down_place at,
                         open_menu& shown) {
    mouse_hide();
    window* chosen = highlight_item(static_cast<std::int16_t>(bar.row + 1 + i), at.c, at.r, entry);
    const int result = capital(item_hot_letter(entry));
    close_window(chosen, 1);
    shown.close(0);
    mouse_show();
    if (entry.action != nullptr) entry.action();
    return static_cast<std::int16_t>(result);
}

// The key loop of open menu m, which starts with its first item
// highlighted; moving to a neighbour or clicking another title sets m.
menu_outcome run_drop_down(const menu_bar& bar, int& m, drop_down_place at, open_menu& shown) {
    const item_list& menu = bar.titles[m];
    const std::int16_t row = bar.row;
    highlight_list walk;
    walk.top_row = static_cast<std::int16_t>(row + 1);
    walk.left = at.c;
    walk.right = at.r;
    walk.count = menu.count;
    walk.open_bar = [&](int i) {
        return highlight_item(static_cast<std::int16_t>(row + 1 + i), at.c, at.r, menu.items[i]);
    };
    walk.chosen = [&](int i) { return capital(item_hot_letter(menu.items[i])); };
    walk.help = [&](int i) {
        if (menu.items[i].help != nullptr) menu.items[i].help();
    };
    // A click on the bar opens the title clicked; on this menu's own
    // title it changes nothing.
    walk.click_elsewhere = [&]() -> int {
        if (mouse_in_cells(row, bar.left, row, bar.right) == 0) return key_esc;
        const int j = title_under_pointer(bar.count, bar.titles);
        if (j == m) return keep_waiting;
        if (j < 0) return key_esc;
        m = j;
        return left_button;
    };

    int h = 0;
    for (;;) {
        const int key = highlight_list_step(walk, h);
        if (key == key_esc) {
            shown.close(0);
            return {false, key_esc};
        } else if (key == key_left) {
            shown.close(0);
            m = (m - 1 + bar.count) % bar.count;
            return {true, 0};
        } else if (key == key_right) {
            shown.close(0);
            m = (m + 1) % bar.count;
            return {true, 0};
        } else if (key == left_button) {
            shown.close(0);
            return {true, 0};
        } else if (is_hot_letter_key(key)) {
            for (int i = 0; i < menu.count; ++i) {
                if (capital(item_hot_letter(menu.items[i])) != capital(key)) continue;
                return {false, choose_item(bar, menu.items[i], i, at, shown)};
            }
        }
    }
}

}  // namespace

std::int16_t pulldown(std::int16_t row, std::int16_t left, std::int16_t right, std::int16_t count,
                      const item_list* titles, command help) {
    const menu_bar bar{row, left, right, count, titles};
    draw_bar_with_frame(bar);

    wait_event();
    const int code = get_event();
    if (code == key_f1) {
        if (help != nullptr) help();
        return 0;
    }
    int m = menu_opened_by(bar, code);
    if (m < 0) return static_cast<std::int16_t>(code);

    for (;;) {
        const item_list& menu = bar.titles[m];
        if (menu.count < 1 || menu.items == nullptr) return key_esc;  // nothing to open
        const drop_down_place at = place_of(bar, m);
        open_menu shown = draw_drop_down(bar, m, at);
        const menu_outcome outcome = run_drop_down(bar, m, at, shown);
        if (!outcome.reopen) return outcome.result;
    }
}
