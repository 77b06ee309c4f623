// qmr show, new and set: list a design file's stored inputs as name=value
// lines, create a design file, change fields of an existing one.  Every
// stored field is named as the design file's field table names it, and
// `description` names the description.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

// Registers show, new and set on `app`; the one given runs after the
// command line is read and leaves its exit status in `exit_status`.
void add_design_edit_commands(CLI::App& app, int& exit_status);

// qmr set: reads `design`, applies the name=value `assignments` and writes
// it back, all under the design file lock, so that runs at the same time on
// one file each keep their changes.  Every other stored value stays.
int set_design_fields(const std::string& design, const std::vector<std::string>& assignments);

// The shortest digits that read back as exactly `value` (0.419, not
// 0.41899999999999998), in the C spelling whatever the locale: plain
// decimals for the magnitudes designs use (29000000, 0.0625), exponent form
// beyond them (5e-324).  set reads every finite value show prints.
std::string format_real(double value);
