// quenmar: the interactive flange design program.  `quenmar [FILE]`, or
// --help and --version, which are answered before any graphics start.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "documents/version_notice.h"
#include "platform/program_arguments.h"
#include "quenmar/command_line.h"
#include "quenmar/shell.h"

int main(int argc, char** argv) {
    use_the_starting_console();
    const std::vector<std::string> arguments = utf8_program_arguments(argc, argv);
    const command_line options = parse_command_line(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    switch (options.action) {
    case command_line_action::help:
        return print_and_close_standard_output(quenmar_help_text);
    case command_line_action::version:
        return print_and_close_standard_output(version_notice("quenmar"));
    case command_line_action::usage_error:
        std::fputs(options.message.c_str(), stderr);
        return EXIT_FAILURE;
    case command_line_action::run:
        break;
    }
    return run_quenmar(options.design_file);
}
