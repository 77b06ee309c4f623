// The options that answer the analyses' questions (--moment, --head-factor,
// --hub, --bolt-area), which report, size and check all take, and the
// readers of the number options the commands share.  Each reader says what
// is wrong with a bad value, naming the command and the option.
#pragma once

#include <string>

#include "qmr/design_analysis.h"

namespace CLI {
class App;
}

// The analysis options as typed.
struct analysis_option_text {
    std::string moment = "0";
    std::string head_factor = "0.3";
    std::string hub = "yes";
    std::string bolt_area = "stop";
};

// Adds the four options to `command`, storing into `text`.
void add_analysis_options(CLI::App* command, analysis_option_text& text);

// Reads the typed options into the answers.
bool parse_analysis_options(const std::string& command, const analysis_option_text& text,
                            analysis_answers& answers);

// Reads one number option.
bool parse_number_option(const std::string& command, const char* option, const std::string& text,
                         double& value);

// --modulus E_DESIGN[,E_AMBIENT]: one modulus stands for both temperatures;
// each must be above zero.
bool parse_modulus_option(const std::string& command, const std::string& text, double& design_psi,
                          double& ambient_psi);

// Above zero and finite: a usable modulus.
bool positive_finite(double value);
