// qmr fields: every field a design file stores, with its unit and meaning,
// the names new and set take for it: one line each, or a JSON document
// with --json.
#pragma once

#include <string>

namespace CLI {
class App;
}

// Registers fields on `app`; it runs after the command line is read and
// leaves its exit status in `exit_status`.
void add_fields_command(CLI::App& app, int& exit_status);

// The listing as `qmr fields` writes it, and as `qmr fields --json`.
std::string fields_listing();
std::string fields_json();
