#include "ui/highlight_list.h"

#include "ui/events.h"
#include "ui/window.h"

int highlight_list_step(const highlight_list& list, int& current) {
    for (;;) {  // entry `current` highlighted
        mouse_hide();
        window* bar = list.open_bar(current);
        mouse_show();
        int key = 0;
        for (bool waiting = true; waiting;) {
            wait_event();
            const int event = get_event();
            waiting = false;
            if (event == key_enter) {
                key = list.chosen(current);
            } else if (event == key_f1 || (event == right_button && list.help_on_right_button)) {
                // The right button is held until released: end that event
                // first, so one click gives help once.
                if (event == right_button) flush_event();
                if (list.help) list.help(current);
                waiting = true;
            } else if (event == left_button) {
                flush_event();
                if (mouse_in_cells(list.top_row, list.left,
                                   static_cast<std::int16_t>(list.top_row + list.count - 1),
                                   list.right) != 0) {
                    current = mouse_state->row - list.top_row;
                    key = list.chosen(current);
                } else {
                    key = list.click_elsewhere ? list.click_elsewhere() : key_esc;
                    waiting = key == keep_waiting;
                }
            } else {
                key = event;
            }
        }
        close_window(bar, 0);

        if (key == key_up) {
            current = (current - 1 + list.count) % list.count;
        } else if (key == key_down) {
            current = (current + 1) % list.count;
        } else {
            return key;
        }
    }
}
