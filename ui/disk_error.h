// The disk-error box: the answer to a file or device operation that failed
// at the device level (a read-only medium, a missing device, an I/O error).
//
// The box at row 2, column 2 names the error ("MS-DOS Error 13" and
// "Attempt to write to a write-protected disk", and so on) in the question
// colours and offers "Retry", "Abort", "Fail" and "Ignore".  Abort closes
// the program's window and ends the program with a non-zero status.
#pragma once

#include <cstdint>

#include "platform/critical_error.h"

// The critical-error texts by code (0 to 12).
const char* disk_error_text(int error_code);

// Only error_code is used; the other two arguments are the device
// information a caller may pass along.  Answers the user's choice.
critical_action disk_error_handler(std::uint16_t device_word, int error_code,
                                   const void* device_header);

// Installs disk_error_handler as the program's critical-error handler (done
// by graphics_init, first of all).
void install_disk_error_handler();
