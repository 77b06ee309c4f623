#include "ui/events.h"

#include "platform/input_wait.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "ui/screen.h"
#include "ui/window.h"

std::int16_t event_source = event_none;
mouse_state_record* mouse_state = nullptr;

namespace {

bool mouse_present() { return mouse_state != nullptr && mouse_state->present != 0; }

bool button_down() { return mouse_present() && mouse_driver_read().buttons != 0; }

// Tests once for a waiting key, then for a held button; sets event_source.
bool test_pending() {
    if (keyboard_key_waiting()) {
        event_source = event_key;
        return true;
    }
    if (button_down()) {
        event_source = event_mouse;
        return true;
    }
    return false;
}

}  // namespace

void wait_event() {
    event_source = event_none;
    // Sleeps until the system has input; a held button never gets here.
    // Without a display no input will come.
    while (!test_pending())
        if (!input_wait()) return;
}

int poll_event() {
    event_source = event_none;
    return test_pending() ? 1 : 0;
}

std::int16_t get_event() {
    std::int16_t code = 0;
    if (event_source == event_key) {
        const bios_key key = keyboard_read_key();
        code = key.character != 0 ? key.character : static_cast<std::int16_t>(256 + key.scan);
    } else if (event_source == event_mouse) {
        const unsigned buttons = mouse_present() ? mouse_driver_read().buttons : 0;
        if (buttons & mouse_button_right) code = right_button;
        else if (buttons & mouse_button_left) code = left_button;
    } else {
        return 0;
    }
    mouse_update();
    return code;
}

std::int16_t flush_event() {
    if (event_source == event_key) {
        while (keyboard_key_waiting()) keyboard_read_key();
    } else if (event_source == event_mouse) {
        // Sleeps between the reads: nothing changes until the system
        // reports the pointer or the buttons again.
        while (get_event() != 0) mouse_driver_wait_change();
    }
    return 0;
}

void mouse_init() {
    if (mouse_state == nullptr) return;
    mouse_state->present = mouse_driver_reset() ? 1 : 0;
    if (mouse_state->present) mouse_move_to(1, 1);
}

void mouse_show() {
    if (mouse_present()) mouse_driver_show();
}

void mouse_hide() {
    if (mouse_present()) mouse_driver_hide();
}

void mouse_update() {
    if (!mouse_present()) return;
    // The position only: the button read before it already brought in the
    // system's events, and a second read would hurry a held click along.
    const mouse_reading r = mouse_driver_position();
    mouse_state->x = static_cast<std::int16_t>(r.x);
    mouse_state->y = static_cast<std::int16_t>(r.y);
    mouse_state->row = static_cast<std::int16_t>(r.y / cell_size->height + 1);
    mouse_state->col = static_cast<std::int16_t>(r.x / cell_size->width + 1);
}

void mouse_move_to(std::int16_t row, std::int16_t col) {
    mouse_hide();
    if (mouse_present()) {
        mouse_state->row = row;
        mouse_state->col = col;
        mouse_state->x = static_cast<std::int16_t>(cell_size->width * (col - 1));
        mouse_state->y = static_cast<std::int16_t>(cell_size->height * (row - 1));
        mouse_driver_set_position(mouse_state->x, mouse_state->y);
    }
    mouse_show();
}

int mouse_in_cells(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
    return top <= mouse_state->row && mouse_state->row <= bottom && left <= mouse_state->col &&
                   mouse_state->col <= right
               ? 1
               : 0;
}

int mouse_in_window(const window* w) { return mouse_in_cells(w->top, w->left, w->bottom, w->right); }

int mouse_in_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return x1 <= mouse_state->x && mouse_state->x <= x2 && y1 <= mouse_state->y && mouse_state->y <= y2
               ? 1
               : 0;
}
