// qmr report: analyse a design file and write its report (the classic
// report, byte for byte), optionally with the rigidity section, or one JSON
// object of its inputs, results, checks and messages.
#pragma once

namespace CLI {
class App;
}

// Registers report on `app`; it runs after the command line is read and
// leaves its exit status in `exit_status`.
void add_report_command(CLI::App& app, int& exit_status);
