// The keyboard: a queue of keys as the PC keyboard BIOS reports them.
//
// What: each key press is a (character code, scan code) pair: a printable
// key gives its code page 437 character and the physical key's scan code; a
// key without a character (F1, arrows, Alt+letter) gives character 0 and
// its scan code (F1 59, Up 72, Alt+X 45).  The queue holds the pairs in the
// order the keys were pressed.
//
// When: keyboard_key_waiting() and keyboard_read_key() first let the video
// backend move what the system has queued into this queue (so the keys typed
// and the mouse buttons pressed meanwhile are seen in order);
// keyboard_push_key() is called by the backends, and by tests, to type a key.
//
// Who: ui/events.cpp reads the queue; the backends fill it.
#pragma once

#include <cstdint>

struct bios_key {
    std::uint8_t character;  // 0 for keys without a character
    std::uint8_t scan;
    friend bool operator==(const bios_key&, const bios_key&) = default;
};

// True when a key is waiting; the key stays in the queue.
bool keyboard_key_waiting();
// Removes and answers the next key, waiting for one (through the backend)
// when none is queued.
bios_key keyboard_read_key();

// Appends a key to the queue.  Like the BIOS buffer the queue is bounded:
// a key typed while keyboard_capacity keys are waiting is dropped.
void keyboard_push_key(bios_key key);
// Empties the queue without asking the backend.
void keyboard_clear();
// Keys waiting now, without asking the backend.
int keyboard_queued();

constexpr int keyboard_capacity = 64;
