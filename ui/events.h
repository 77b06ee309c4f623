// Keyboard and mouse input merged into one stream of event codes, and the
// pointer's position in text cells.
//
// A widget's loop is: wait_event (or poll_event), get_event, act; after a
// click it calls flush_event before it tests where the click landed, because
// get_event reports a held button again and again.
//
// Event codes of get_event: 1-255 a key's character code (8 Backspace,
// 13 Enter, 27 Esc); 256 + scan code for a key without one; 389 the left and
// 390 the right button held down; 0 nothing.
#pragma once

#include <cstdint>

struct window;

// What wait_event and poll_event found.
constexpr std::int16_t event_none = 0;
constexpr std::int16_t event_key = 391;    // a key is waiting
constexpr std::int16_t event_mouse = 392;  // a mouse button is held down
extern std::int16_t event_source;

// Codes of get_event used by the program.
constexpr std::int16_t key_backspace = 8;
constexpr std::int16_t key_tab = 9;
constexpr std::int16_t key_enter = 13;
constexpr std::int16_t key_esc = 27;
constexpr std::int16_t key_f1 = 315;
constexpr std::int16_t key_up = 328;
constexpr std::int16_t key_left = 331;
constexpr std::int16_t key_right = 333;
constexpr std::int16_t key_down = 336;
constexpr std::int16_t key_home = 327;
constexpr std::int16_t key_page_up = 329;
constexpr std::int16_t key_end = 335;
constexpr std::int16_t key_page_down = 337;
constexpr std::int16_t key_alt_x = 301;
constexpr std::int16_t left_button = 389;
constexpr std::int16_t right_button = 390;

// The keys that choose a button or an item by its hot letter: the character
// codes from the space to DEL.
constexpr bool is_hot_letter_key(int code) { return code >= 32 && code <= 127; }
// The characters a typed line takes: printable ASCII, the space to '~'.
constexpr bool is_typed_character(int code) { return code >= 32 && code <= 126; }

struct mouse_state_record {
    std::int16_t row;      // text row of the pointer, counted from 1
    std::int16_t col;      // text column, counted from 1
    std::int16_t x;        // pixels
    std::int16_t y;
    std::int16_t present;  // 1 when a mouse is installed
};
// Obtained by graphics_init, released by graphics_close; nullptr outside.
// The position changes only when get_event returns from a pending event,
// in mouse_update and in mouse_move_to.
extern mouse_state_record* mouse_state;

// Waits until a key is waiting or a mouse button is down and sets
// event_source; does not consume the key.  While nothing is pending it
// sleeps in the display backend instead of spinning; a held button is seen
// at once.
void wait_event();
// 1 when a key is waiting or a button is down (setting event_source), else
// 0 with event_source 0.  Never waits.
int poll_event();
// The code of the pending event: consumes a waiting key; for the mouse,
// right (390) wins over left (389), 0 when both are already up.  Then
// mouse_update.  0 without reading anything when nothing was pending.
std::int16_t get_event();
// Ends the current event: drains waiting keys, or calls get_event until both
// buttons are up (the stored position is then where the button was released),
// sleeping in the display backend between the reads while the button is held.
// Answers 0.
std::int16_t flush_event();

// Detects and resets the mouse (called by graphics_init); present and placed
// in cell (1, 1) when found.
void mouse_init();
// Show or hide the pointer, nesting: every hide needs a show before the
// pointer is visible again.  Nothing without a mouse.
void mouse_show();
void mouse_hide();
// Reads the pointer position into mouse_state (row and col derived from it).
void mouse_update();
// Places the pointer at the top-left pixel of cell (row, col).
void mouse_move_to(std::int16_t row, std::int16_t col);
// Hit tests on the stored position; 1 inside (bounds inclusive), else 0.
int mouse_in_cells(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
int mouse_in_window(const window* w);
int mouse_in_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
