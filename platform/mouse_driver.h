// The mouse driver: pointer position in screen pixels, the two buttons, a
// show/hide nesting count, and set-position.
//
// What: after mouse_driver_reset() the pointer is hidden once; every
// mouse_driver_hide() must be matched by a mouse_driver_show() before it is
// visible again, and a show while visible changes nothing (the count never
// goes above visible).  The backend applies the count to the system pointer
// when it next shows the framebuffer, so hide/show pairs around drawing never
// flicker.  Positions are clamped to the 640x480 screen.
//
// A button change is held back until the program has read the buttons: a
// press that arrives together with its release (a quick click, a synthetic
// click from a test tool) is reported down by two reads before the release
// is applied, and a release is reported up once before a new press.  The
// backends ask mouse_driver_change_allowed() before applying a button event.
//
// When: mouse_driver_read() first lets the backend bring in what the system
// has queued.  The backends and tests call the mouse_driver_input_* setters.
//
// Who: ui/events.cpp (mouse_init, mouse_show, mouse_hide, mouse_update,
// mouse_move_to, get_event); the backends.
#pragma once

constexpr unsigned mouse_button_left = 1;
constexpr unsigned mouse_button_right = 2;

struct mouse_reading {
    int x;
    int y;
    unsigned buttons;  // mouse_button_left | mouse_button_right
};

// Detects and resets the driver: answers whether a mouse is present (the
// headless backend can be told that none is).  Resets the pointer to hidden
// once, the position to the screen's centre, the buttons to up.
bool mouse_driver_reset();
bool mouse_driver_present();
void mouse_driver_show();
void mouse_driver_hide();
// True when the show/hide count makes the pointer visible.
bool mouse_driver_visible();
// Position and buttons now (after letting the backend pump its events).
mouse_reading mouse_driver_read();
// The position as the last read or input left it, without asking the
// backend and without counting as a read of the buttons.
mouse_reading mouse_driver_position();
// Moves the pointer to (x, y) in screen pixels; the backend moves the system
// pointer there.
void mouse_driver_set_position(int x, int y);

// The buttons as they are now, without asking the backend.
unsigned mouse_driver_buttons();
// Sleeps until the system reports new input (the pointer moved, a button
// changed, a key was typed), so that a loop waiting for a held button's
// release does not spin; answers at once when a change is already waiting
// to be read.
void mouse_driver_wait_change();

// --- the backends' side ---------------------------------------------------
// The pointer moved to (x, y) in screen pixels (clamped).
void mouse_driver_input_motion(int x, int y);
// A button went down or up.
void mouse_driver_input_button(unsigned button, bool down);
// False while a button change has not yet been read as often as described
// above; the backend then keeps its further events for a later pump.
bool mouse_driver_change_allowed();
// Set-position requests not yet carried out by the backend: answers true
// once per mouse_driver_set_position() and gives its position.
bool mouse_driver_take_warp(int& x, int& y);
// Forgets every state (for tests and a new start of the display).
void mouse_driver_set_present(bool present);
