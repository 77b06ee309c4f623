// qmr check: a verdict on each of many design files, one aligned line each,
// and the counts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qmr/added_checks.h"
#include "qmr/design_analysis.h"
#include "qmr/design_verdicts.h"

namespace CLI {
class App;
}

// Registers check on `app`; it runs after the command line is read and
// leaves its exit status in `exit_status`.
void add_check_command(CLI::App& app, int& exit_status);

struct check_options {
    bool json = false;
    // Raised faces: the rigidity indices (and with --bolt-spacing the
    // bolt-spacing checks) join the checks.
    added_check_options added;
    double joint_efficiency = 1.0;  // blind flange: the E its thickness is held against
};

enum class design_verdict { pass, fail, stopped, unreadable };

struct design_line {
    std::string file;
    std::string kind;              // type and category, e.g. "raised face, integral"
    design_verdict verdict = design_verdict::unreadable;
    std::string message;           // stopped or unreadable: the first message
    std::optional<design_check> governing;
    std::string note;              // a raised face's gasket note, in a few words
    bool rigidity_unchecked = false;  // no modulus let J be checked
};

// Loads and analyses one design file with the answers and judges it: every
// allowable check of the report (for a blind flange, its thickness against
// the larger required thickness at the joint efficiency), and the checks
// qmr adds for a raised face (the rigidity indices whenever a modulus is
// known; the bolt spacing when asked).  Shows nothing.
design_line check_design(const std::string& file, const analysis_answers& answers,
                         const check_options& options);

struct check_outcome {
    int status = 0;    // 0 all pass, 2 any fails or stops, 1 any unreadable
    std::string text;  // the table and the counts, or a JSON object
    bool rigidity_unchecked = false;  // some raised face's J was not checked
};

check_outcome run_check(const std::vector<std::string>& files, const analysis_answers& answers,
                        const check_options& options);
