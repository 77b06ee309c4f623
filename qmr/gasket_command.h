// qmr gasket: the effective gasket width b and the reaction diameter G of a
// design's gasket from its facing sketch and column (analysis/
// gasket_facing.h), beside the G the analysis takes today (the mean of
// gasket_od and gasket_id); with --write, b is stored as gasket_width.
#pragma once

namespace CLI {
class App;
}

// Registers gasket on `app`; it runs after the command line is read and
// leaves its exit status in `exit_status`.
void add_gasket_command(CLI::App& app, int& exit_status);
