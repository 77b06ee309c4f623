#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/graphics_surface.h"
#include "platform/video_backend.h"

namespace {

// The driver's cursor flag: 0 visible, below 0 hidden that many times over.
int cursor_flag = -1;
bool present = true;
int pointer_x = surface_width / 2;
int pointer_y = surface_height / 2;
unsigned buttons = 0;
// Reads of the buttons still owed to the last button change before the next
// one may be applied.
int reads_owed = 0;
bool warp_pending = false;

int clamp_x(int x) { return std::clamp(x, 0, surface_width - 1); }
int clamp_y(int y) { return std::clamp(y, 0, surface_height - 1); }

}  // namespace

bool mouse_driver_reset() {
    cursor_flag = -1;
    pointer_x = surface_width / 2;
    pointer_y = surface_height / 2;
    buttons = 0;
    reads_owed = 0;
    warp_pending = false;
    return present;
}

bool mouse_driver_present() { return present; }

void mouse_driver_set_present(bool is_present) {
    present = is_present;
    mouse_driver_reset();
}

void mouse_driver_show() {
    if (cursor_flag < 0) ++cursor_flag;
}

void mouse_driver_hide() { --cursor_flag; }

bool mouse_driver_visible() { return present && cursor_flag == 0; }

mouse_reading mouse_driver_read() {
    if (video_backend* backend = current_video_backend()) backend->pump();
    if (reads_owed > 0) --reads_owed;
    return {pointer_x, pointer_y, buttons};
}

mouse_reading mouse_driver_position() { return {pointer_x, pointer_y, buttons}; }

unsigned mouse_driver_buttons() { return buttons; }

void mouse_driver_wait_change() {
    if (video_backend* backend = current_video_backend()) backend->wait_for_change();
}

void mouse_driver_set_position(int x, int y) {
    pointer_x = clamp_x(x);
    pointer_y = clamp_y(y);
    warp_pending = true;
}

void mouse_driver_input_motion(int x, int y) {
    pointer_x = clamp_x(x);
    pointer_y = clamp_y(y);
}

void mouse_driver_input_button(unsigned button, bool down) {
    const unsigned before = buttons;
    buttons = down ? (buttons | button) : (buttons & ~button);
    if (buttons == before) return;
    // A press is owed to the wait that finds it and the get_event that
    // reports it; a release to the read that finds the buttons up.
    reads_owed = down ? 2 : 1;
}

bool mouse_driver_change_allowed() { return reads_owed == 0; }

bool mouse_driver_take_warp(int& x, int& y) {
    if (!warp_pending) return false;
    warp_pending = false;
    x = pointer_x;
    y = pointer_y;
    return true;
}
