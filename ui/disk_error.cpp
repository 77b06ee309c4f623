#include "ui/disk_error.h"

#include <cstdio>

#include "platform/graphics_surface.h"
#include "ui/events.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "ui/widget_support.h"

namespace {

constexpr const char* error_texts[13] = {
    "Attempt to write to a write-protected disk",
    "Unknown unit",
    "Drive not ready",
    "Unknown command",
    "CRC error in data",
    "Bad drive-request structure length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",
    "General failure",
};

const item disk_error_buttons[4] = {
    {.label = "Retry", .hot = 0},
    {.label = "Abort", .hot = 0},
    {.label = "Fail", .hot = 0},
    {.label = "Ignore", .hot = 0},
};

struct answer {
    int key;
    critical_action action;
};
constexpr answer answers[] = {
    {.key = 'R', .action = critical_action::retry},
    {.key = 'I', .action = critical_action::ignore},
    {.key = 'F', .action = critical_action::fail},
    {.key = 'A', .action = critical_action::terminate},
};

}  // namespace

const char* disk_error_text(int error_code) {
    // Codes beyond the standard thirteen read as the catch-all.
    if (error_code < 0 || error_code > 12) return error_texts[12];
    return error_texts[error_code];
}

critical_action disk_error_handler(std::uint16_t, int error_code, const void*) {
    char first_line[32];
    // The system's extended error number: the code + 19, in lower-case hex.
    std::snprintf(first_line, sizeof first_line, "MS-DOS Error %x",
                  static_cast<unsigned>(error_code + 19));
    int key;
    {
        const question_colours colours;
        key = dialog(2, 2, 4, disk_error_buttons, 2, first_line, disk_error_text(error_code));
    }
    critical_action action = critical_action::fail;
    for (const answer& entry : answers)
        if (entry.key == key) action = entry.action;
    if (action == critical_action::terminate) {
        // Abort: back to the start-up display; the hook then ends the
        // program with a non-zero status.
        surface_set_colour(0);
        mouse_hide();
        surface_clear();
        surface_leave_mode();
    }
    return action;
}

void install_disk_error_handler() {
    set_critical_error_handler(
        [](int error_code) { return disk_error_handler(0, error_code, nullptr); });
}
