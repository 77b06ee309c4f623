// The checks qmr's size and check add to the report's allowable-stress
// checks of a raised face, as a current edition of the Code asks: the
// rigidity index J of both conditions whenever a modulus of elasticity is
// known, and with --bolt-spacing the bolt-spacing rule and the flange
// stresses of the corrected moments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/flange_design.h"
#include "qmr/design_analysis.h"
#include "qmr/design_verdicts.h"

struct added_check_options {
    enum class rigidity_rule {
        when_known,  // J joins the checks when a modulus is known (the default)
        required,    // check --rigidity: a raised face without a modulus stops
        left_out,    // --no-rigidity
    } rigidity = rigidity_rule::when_known;
    // --modulus; absent: the design's flange_modulus.
    std::optional<double> modulus_design_psi;
    std::optional<double> modulus_ambient_psi;
    bool bolt_spacing = false;
};

// The options as typed: --rigidity (check only), --no-rigidity,
// --modulus E_DESIGN[,E_AMBIENT] (empty when not given), --bolt-spacing.
struct added_check_option_text {
    bool rigidity = false;
    bool no_rigidity = false;
    std::string modulus;
    bool bolt_spacing = false;
};

// Reads the typed options; a bad --modulus is said, naming `command`, and
// answers nothing.
std::optional<added_check_options> read_added_check_options(const std::string& command,
                                                            const added_check_option_text& text);

struct added_checks {
    std::vector<design_check> checks;  // J operating, J seating, then the bolt-spacing ones
    bool rigidity_unchecked = false;   // a raised face whose rigidity no modulus let be checked
    std::string stop;                  // not empty: the design stops with this message
};

// The added checks of `design` and the results of its completed analysis
// with `answers`.  Changes no program-wide record.
added_checks compute_added_checks(const flange_design_record& design, const analysis_results_record& results,
                                  const analysis_answers& answers, const added_check_options& options);

// What `command` says once on standard error when a raised face's rigidity
// was not checked for want of a modulus.
std::string rigidity_unchecked_note(const std::string& command);
