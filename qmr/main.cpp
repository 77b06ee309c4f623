// qmr: analyse, show, create and edit flange design files from the command
// line, with the same engine, design file and report as the interactive
// program.
//
//   qmr report DESIGN.qmr [--moment IN_LB] [--head-factor C] [--hub yes|no]
//                         [--bolt-area ignore|stop] [--json] [-o FILE]
//                         [--rigidity [--modulus E_DESIGN[,E_AMBIENT]]]
//   qmr show DESIGN.qmr
//   qmr new DESIGN.qmr [--force] [name=value ...]
//   qmr set DESIGN.qmr name=value ...
//   qmr size DESIGN.qmr [analysis options] [--step IN] [--max IN]
//                       [--efficiency E] [--json] [--write]
//   qmr check DESIGN.qmr ... [analysis options] [--rigidity [--modulus E[,E]]]
//                            [--efficiency E] [--json]
//   qmr draw DESIGN.qmr [--view front|detail] [-o FILE.svg]
//   qmr gasket DESIGN.qmr --facing SKETCH --column I|II --contact-width N
//                         [--w W] [--t T] [--contact-od D] [--json] [--write]
//
// Standard output carries only the requested text (the report, the JSON
// object or the name=value listing); every message goes to standard error,
// one a line.  Exit status: 0 done, 2 the design was refused or its analysis
// stopped, 1 anything else (usage, unreadable design file, output that could
// not be written, a refused name=value).
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>

#include "qmr/check_command.h"
#include "qmr/command_output.h"
#include "qmr/design_edit_commands.h"
#include "qmr/draw_command.h"
#include "qmr/gasket_command.h"
#include "qmr/report_command.h"
#include "qmr/size_command.h"

#ifndef QUENMAR_VERSION
#define QUENMAR_VERSION "4.01"
#endif

// Each command family lives in a file of its own, <family>_command.cpp or
// <family>_commands.cpp, and offers one function
//
//   void add_<family>_command(CLI::App& app, int& exit_status);
//
// which adds its subcommands and their options to `app` and sets each
// subcommand's callback to run the command and leave its exit status in
// `exit_status`.  CLI11 runs the callback of the subcommand given only after
// the whole command line has been read and checked, so a usage error runs
// no command.  A new family needs its file, its add_ function, one line
// below and its source in CMakeLists.txt; main knows nothing else of it.
int main(int argc, char** argv) {
    // A closed pipe on standard output must come back as a write error.
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App app{"qmr: check bolted flange designs (ASME VIII Div. 1 Appendix 2, Appendix Y, "
                 "UG-34) from the command line",
                 "qmr"};
    app.set_version_flag("--version", std::string("qmr ") + QUENMAR_VERSION);
    app.require_subcommand(1);

    int exit_status = exit_failure;
    add_report_command(app, exit_status);
    add_design_edit_commands(app, exit_status);
    add_size_command(app, exit_status);
    add_check_command(app, exit_status);
    add_draw_command(app, exit_status);
    add_gasket_command(app, exit_status);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        std::cout.flush();
        if (code == 0) return std::cout ? exit_done : exit_failure;
        return exit_failure;
    }
    return exit_status;
}
