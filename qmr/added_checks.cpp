#include "qmr/added_checks.h"

#include "analysis/analysis_guards.h"
#include "analysis/rigidity_index.h"
#include "qmr/analysis_options.h"
#include "qmr/bolt_spacing_section.h"
#include "qmr/rigidity_section.h"

std::optional<added_check_options> read_added_check_options(const std::string& command,
                                                            const added_check_option_text& text) {
    using rule = added_check_options::rigidity_rule;
    added_check_options options;
    options.rigidity = text.rigidity ? rule::required : text.no_rigidity ? rule::left_out : rule::when_known;
    options.bolt_spacing = text.bolt_spacing;
    if (!text.modulus.empty()) {
        double design_psi = 0.0;
        double ambient_psi = 0.0;
        if (!parse_modulus_option(command, text.modulus, design_psi, ambient_psi)) return std::nullopt;
        options.modulus_design_psi = design_psi;
        options.modulus_ambient_psi = ambient_psi;
    }
    return options;
}

added_checks compute_added_checks(const flange_design_record& design, const analysis_results_record& results,
                                  const analysis_answers& answers, const added_check_options& options) {
    using rule = added_check_options::rigidity_rule;
    added_checks added;
    if (options.rigidity != rule::left_out && rigidity_applies(design)) {
        const double design_psi = options.modulus_design_psi.value_or(design.flange_modulus);
        const double ambient_psi = options.modulus_ambient_psi.value_or(design.flange_modulus);
        // Only the design's own modulus can be unusable here: --modulus is
        // checked when it is read.
        modulus_fault fault = modulus_fault_of(design_psi);
        if (fault == modulus_fault::none) fault = modulus_fault_of(ambient_psi);
        if (fault != modulus_fault::none && options.rigidity == rule::required) {
            added.stop = "flange_modulus is " + modulus_fault_text(fault) + ": give --modulus for --rigidity";
            return added;
        }
        if (fault != modulus_fault::none) {
            added.rigidity_unchecked = true;
        } else {
            const flange_rigidity r =
                flange_rigidity_index(design, results, design_psi, ambient_psi, answers.hub == "yes");
            if (!rigidity_finite(r)) {
                added.stop = message_check_input;
                return added;
            }
            for (const design_check& check : rigidity_checks(r)) added.checks.push_back(check);
        }
    }
    if (options.bolt_spacing && bolt_spacing_applies(design)) {
        std::string why_not;
        const std::optional<bolt_spacing_section> section =
            compute_bolt_spacing_section(design, results, why_not);
        if (!section) {
            added.stop = "--bolt-spacing: " + why_not;
            return added;
        }
        added.checks.insert(added.checks.end(), section->checks.begin(), section->checks.end());
    }
    return added;
}

std::string rigidity_unchecked_note(const std::string& command) {
    return "qmr " + command +
           ": the rigidity rule J <= 1.0 was not checked: no modulus of elasticity (the design's "
           "flange_modulus is not usable); --modulus E_DESIGN[,E_AMBIENT] gives it, --no-rigidity "
           "leaves it out";
}
