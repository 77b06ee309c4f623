// What every qmr command shares in talking to its caller: the exit
// statuses, a message line on standard error, and numbers written so that
// they read back exactly.
#pragma once

#include <string>

// 0 done; 2 the design was refused or its analysis stopped (or nothing
// passes); 1 anything else: usage, an unreadable design file, an output
// that could not be written.
inline constexpr int exit_done = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_refused = 2;

// Writes `line` and a line end to standard error.
void say(const std::string& line);

// The shortest digits that read back as exactly `value`, in the C spelling
// whatever the locale (0.419, 1e-300).
std::string shortest_digits(double value);
