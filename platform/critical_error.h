// The critical-error hook: what the program does when a file or device
// operation fails at the device level.
//
// What: one program-wide handler, asked by the file services (the file
// handle, the file names, the whole-file replace: platform/file_handle.h,
// platform/file_names.h, platform/file_replace.h) and the device and
// directory services whenever an operation fails with a device-level
// error: a read-only file system, a missing device or medium, an I/O error.
// It answers retry, ignore, fail or terminate, and the service does what it
// says.  Ordinary failures (no such file, permission denied, disk full) are
// never raised: they come back to the caller as errors.
//
// When: the handler runs inside the failing operation, before that operation
// returns; it may draw and wait for input but must not use the file services
// itself.
//
// Who: graphics_init installs the toolkit's disk-error box once at start-up
// and it stays installed until the program ends.  Until something is
// installed the default handler answers fail, so the caller sees the error;
// qmr keeps that default.  Tests install scripted handlers.
#pragma once

#include <functional>

enum class critical_action {
    retry,      // repeat the failed operation
    ignore,     // treat the operation as done
    fail,       // return the error to the caller
    terminate,  // end the program with a non-zero status
};

// Critical-error codes handed to the handler (the standard codes 0 to 12;
// the toolkit's box shows its text for them).
constexpr int critical_write_protected = 0;  // EROFS
constexpr int critical_drive_not_ready = 2;  // ENXIO, ENODEV, ENOMEDIUM
constexpr int critical_write_fault = 10;     // EIO while writing
constexpr int critical_read_fault = 11;      // EIO while reading
constexpr int critical_general_failure = 12; // other device-level errors

// The exit status of a program ended by a terminate answer.
constexpr int critical_terminate_status = 3;

using critical_error_handler = std::function<critical_action(int error_code)>;

// Installs `handler` (an empty function restores the default) and answers
// the one that was installed before, so a test can put it back.
critical_error_handler set_critical_error_handler(critical_error_handler handler);

// The default handler: answers fail for every code.
critical_action default_critical_error_handler(int error_code);

// The critical-error code for an errno value from a read (writing false) or
// a write (writing true), or -1 when the errno is an ordinary failure that
// is not raised.
int critical_error_code(int errno_value, bool writing);

// Asks the installed handler about `error_code` and answers what it said.
// A terminate answer does not return: the program ends here with
// critical_terminate_status.
critical_action raise_critical_error(int error_code);
