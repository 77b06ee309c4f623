// What every qmr command shares in talking to its caller: the exit
// statuses, a message line on standard error, numbers written so that they
// read back exactly, and the writing of its text to standard output or a
// file that never goes over the design file it reads.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_handle.h"

// 0 done; 2 the design was refused or its analysis stopped (or nothing
// passes); 1 anything else: usage, an unreadable design file, an output
// that could not be written.
inline constexpr int exit_done = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_refused = 2;

// Writes `line` and a line end to standard error, its control characters
// escaped as escaped_controls escapes them: a name or value the user gave,
// echoed in a message, never moves the terminal's cursor or sets its title.
void say(const std::string& line);
// The same for text of whole lines, each ending in "\n", which stay.
void say_lines(std::string_view text);

// The shortest digits that read back as exactly `value`, in the C spelling
// whatever the locale (0.419, 1e-300).
std::string shortest_digits(double value);

// `value` with `decimals` digits after the point, as printf's "%.*f" writes
// it in the C locale (nan, inf and -inf alike), without printf's cost: a
// register writes one for every row.
std::string fixed_digits(double value, int decimals);

// `text` for a listing read on a terminal, one item a line: every control
// character (below 0x20, and DEL) written as an escape, "\n", "\r", "\t"
// or "\x1b" (two lower-case hex digits), so that none moves the cursor,
// starts a terminal sequence or breaks the line.  Everything else, a
// backslash included, stays as it is.
std::string escaped_controls(std::string_view text);
// The length of escaped_controls(text), without making it: the width of a
// listing's column of 100,000 names is taken before the first line.
std::size_t escaped_controls_size(std::string_view text);

// Appends printf-formatted text to `text`.  A double in %f form takes at
// most 309 digits before the point, a sign, the point and the decimals; a
// line of a section holds two of them and some 80 characters of text, and
// the line buffer is large enough that no figure, however large, is cut
// short.
[[gnu::format(printf, 2, 3)]] void append_format(std::string& text, const char* format, ...);

// Writes everything to standard output; a closed pipe or a full disk is a
// failure, said on standard error, that the caller turns into exit status 1.
bool write_standard_output(std::string_view text);

// A regular output file is replaced only by a complete one: a failure
// part-way (a full disk) leaves the previous output as it was.  Any other
// file (a device, a FIFO, a terminal, a pipe named /dev/stdout or
// /dev/fd/N) is written in place.  Once the file holds the whole output the
// command's work is done: an interrupt from then on (SIGINT, SIGTERM,
// SIGHUP) no longer ends the program, which exits as the success it is.
// A failure is said, naming the file.
bool write_output_file(const std::string& name, std::string_view text, file_mode mode);

// The name of an -o option that stands for standard output.
inline constexpr char standard_output_name[] = "-";

// Where an -o option sends a command's text: with no name or "-" standard
// output (as written there without -o), else the file as
// write_output_file writes it in `file_mode`.
bool write_output(const std::string& output, std::string_view text, file_mode file_mode);

// What a command writes must never go over the design file it reads, by -o
// `output` or (with `output` empty or "-") by a standard output that
// appends to the design file.  Says why not, naming `command`.
bool output_spares_design(const std::string& command, const std::string& design,
                          const std::string& output);
