#include "qmr/analysis_options.h"

#include <CLI/CLI.hpp>

#include <cmath>

#include "documents/number_text.h"
#include "qmr/command_output.h"

void add_analysis_options(CLI::App* command, analysis_option_text& text) {
    command->add_option("--moment", text.moment, "External moment, in-lb (default 0)")
        ->option_text("IN_LB");
    command->add_option("--head-factor", text.head_factor,
                        "UG-34 head attachment factor C (default 0.3)")
        ->option_text("C");
    command->add_option("--hub", text.hub,
                        "Loose flange: consider the hub's strengthening effect (default yes)")
        ->check(CLI::IsMember({"yes", "no"}));
    command->add_option("--bolt-area", text.bolt_area,
                        "When the required bolt area exceeds the available: ignore or stop "
                        "(default stop)")
        ->check(CLI::IsMember({"ignore", "stop"}));
}

bool parse_number_option(const std::string& command, const char* option, const std::string& text,
                         double& value) {
    const number_status status = parse_real(text, value);
    if (status == number_status::ok) return true;
    say("qmr " + command + ": " + option + ": " +
        (status == number_status::not_a_number ? "not a number: " : "out of range: ") + text);
    return false;
}

bool parse_analysis_options(const std::string& command, const analysis_option_text& text,
                            analysis_answers& answers) {
    if (!parse_number_option(command, "--moment", text.moment, answers.moment_in_lb)) return false;
    if (!parse_number_option(command, "--head-factor", text.head_factor, answers.head_factor))
        return false;
    answers.hub = text.hub;
    answers.bolt_area = text.bolt_area;
    return true;
}

bool positive_finite(double value) { return value > 0.0 && std::isfinite(value); }

bool parse_modulus_option(const std::string& command, const std::string& text, double& design_psi,
                          double& ambient_psi) {
    const auto comma = text.find(',');
    const std::string first = text.substr(0, comma);
    const std::string second = comma == std::string::npos ? first : text.substr(comma + 1);
    if (!parse_number_option(command, "--modulus", first, design_psi) ||
        !parse_number_option(command, "--modulus", second, ambient_psi))
        return false;
    if (positive_finite(design_psi) && positive_finite(ambient_psi)) return true;
    say("qmr " + command + ": --modulus: a modulus must be above zero: " + text);
    return false;
}
