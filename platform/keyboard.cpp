#include "platform/keyboard.h"

#include <deque>

#include "platform/input_wait.h"
#include "platform/video_backend.h"

namespace {
std::deque<bios_key> key_queue;
}

bool keyboard_key_waiting() {
    if (video_backend* backend = current_video_backend()) backend->pump();
    return !key_queue.empty();
}

bios_key keyboard_read_key() {
    while (!keyboard_key_waiting())
        if (!input_wait()) return {0, 0};  // no input can ever arrive
    const bios_key key = key_queue.front();
    key_queue.pop_front();
    return key;
}

void keyboard_push_key(bios_key key) {
    if (static_cast<int>(key_queue.size()) < keyboard_capacity) key_queue.push_back(key);
}

void keyboard_clear() { key_queue.clear(); }

int keyboard_queued() { return static_cast<int>(key_queue.size()); }
