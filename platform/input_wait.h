// Waiting for the user: how a layer above the platform sleeps until there is
// keyboard or mouse input, without seeing the video backend.
//
// What: input_wait() blocks until the system has input for the program (a
// key, a button change, a motion) or something else the caller should look
// at, showing the framebuffer first if it changed.  It may return with
// nothing new: the caller tests the key queue and the buttons again and
// waits once more.  It answers false at once when no backend is installed,
// so that no input can ever arrive and the caller must stop waiting.
//
// When: only while nothing is waiting to be read: no key queued and no
// button held (a held button's release is waited for with
// mouse_driver_wait_change instead).
//
// Who: wait_event in ui/events.cpp and keyboard_read_key.
#pragma once

bool input_wait();
