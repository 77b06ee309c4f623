// quenmar's command line: `quenmar [FILE]`, `quenmar --help`,
// `quenmar --version`.  Help and version are answered before anything of
// the program starts, so they work without a display; FILE is opened once
// the desktop is up, as File > Open opens a chosen file.
#pragma once

#include <string>
#include <vector>

enum class command_line_action {
    run,          // start the program, with design_file when it is not empty
    help,         // print the help text and end
    version,      // print the version notice and end
    usage_error,  // print `message` on the standard error stream and end
};

struct command_line {
    command_line_action action = command_line_action::run;
    std::string design_file;
    std::string message;  // for usage_error: the lines to write, each ending in '\n'
};

// The arguments after the program's name.  "--" ends the options, so
// `quenmar -- -odd.qmr` opens a file whose name starts with '-'.
command_line parse_command_line(const std::vector<std::string>& arguments);

// What `quenmar --help` prints.
extern const char quenmar_help_text[];

// Writes `text` to the standard output and closes it; answers the exit
// status: 0, or 1 with "quenmar: write error: REASON" on the standard error
// stream when the text could not be written (a full disk, a closed pipe).
int print_and_close_standard_output(const std::string& text);
