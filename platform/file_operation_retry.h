// How the file services go on after a failed attempt.
//
// What: the one rule every file operation of the platform layer follows
// after a failure: an ordinary error (no such file, permission denied, disk
// full) ends the attempts; a device-level error asks the critical-error hook
// (platform/critical_error.h), which says retry, ignore (treat the operation
// as done), fail or terminate.  And the loop around an operation that gives
// a file a name (a rename or a link), which fault injection counts as a
// rename of the name it gets.
//
// When: inside a file operation, right after an attempt failed.
//
// Who: the file handle, the file names and the whole-file replace; nothing
// outside the platform layer.
#pragma once

#include <functional>
#include <string>

// After a failure with `error`: true to try again.  Ordinary errors, and
// device errors answered fail or ignore, end the attempts; `ignored` tells
// the caller to treat the operation as done.
bool retry_after_failure(int error, bool writing, bool& ignored);

// Runs `attempt` (which answers 0 or an errno) as an operation that gives a
// file the name `to`: under fault injection, again after EINTR and as the
// critical-error hook says.  Answers whether it worked, with the errno in
// `error`; an ignored failure answers `ignore_means_done`.
bool attempt_naming(const std::string& to, int& error, bool ignore_means_done,
                    const std::function<int()>& attempt);
