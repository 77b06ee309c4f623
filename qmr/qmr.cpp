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
//
// Standard output carries only the requested text (the report, the JSON
// object or the name=value listing); every message goes to standard error,
// one a line.  Exit status: 0 done, 2 the design was refused or its analysis
// stopped, 1 anything else (usage, unreadable design file, output that could
// not be written, a refused name=value).
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_guards.h"
#include "analysis/analysis_run.h"
#include "analysis/flange_design.h"
#include "analysis/prompt.h"
#include "qmr/check_command.h"
#include "qmr/command_output.h"
#include "qmr/design_analysis.h"
#include "qmr/draw_command.h"
#include "qmr/rigidity.h"
#include "qmr/size_command.h"
#include "documents/design_file.h"
#include "documents/number_text.h"
#include "documents/report.h"
#include "platform/code_page_437.h"
#include "platform/file_handle.h"
#include "platform/file_replace.h"

#ifndef QUENMAR_VERSION
#define QUENMAR_VERSION "4.01"
#endif

namespace {

// ---------------------------------------------------------------------------
// Output.

// Writes everything to standard output; a closed pipe or a full disk is a
// failure that the caller turns into exit status 1.
bool write_standard_output(std::string_view text) {
    platform_file out;
    out.attach(1, file_mode::binary, false, "standard output");
    if (out.write(text)) return true;
    say(std::string("qmr: error writing standard output: ") + std::strerror(out.error()));
    return false;
}

// A regular output file is replaced only by a complete one: a failure
// part-way (a full disk) leaves the previous output as it was.
bool write_output_file(const std::string& name, std::string_view text, file_mode mode) {
    int error = 0;
    if (replace_file(name, text, mode, replace_mode::replace, error)) return true;
    say("qmr: " + name + ": cannot write: " + std::strerror(error));
    return false;
}

// Whether `first` and `second` are the same file (device and inode).
bool same_file(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// ---------------------------------------------------------------------------
// Design files.

void start_empty_design() {
    clear_inputs();
    clear_results();
    std::memset(description, 0, sizeof description);
    analysis_mark = mark_blank;
}

// Reads the design file `name` over an empty design's image and says what
// went wrong (see read_design_file).
bool read_design_for(const std::string& command, const std::string& name, design_image& image) {
    if (name.empty()) {
        say("qmr " + command + ": the design file name is empty");
        return false;
    }
    start_empty_design();
    image = current_design_image();
    return read_design_file(name, image, say);
}

// Loads a design for show and set: every stored field as it is, the stored
// output device included.
bool load_stored_design(const std::string& command, const std::string& name) {
    design_image image;
    if (!read_design_for(command, name, image)) return false;
    apply_design_image(image);
    return true;
}

std::string description_text() {
    return std::string(description, strnlen(description, design_description_size));
}

// The shortest digits that read back as exactly `value` (0.419, not
// 0.41899999999999998), in the C spelling whatever the locale: plain
// decimals for the magnitudes designs use (29000000, 0.0625), exponent form
// beyond them (5e-324).  set reads every finite value show prints.
std::string format_real(double value) {
    char text[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
    const std::to_chars_result end =
        plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

struct assignment {
    const design_field* field = nullptr;  // null: the description
    std::string text;
    double real = 0.0;
    std::int16_t int16 = 0;
};

// Parses name=value arguments; on the first bad one says why (naming it)
// and answers nothing.
std::optional<std::vector<assignment>> parse_assignments(const std::string& command,
                                                         const std::vector<std::string>& arguments) {
    std::vector<assignment> parsed;
    for (const auto& argument : arguments) {
        const auto equals = argument.find('=');
        if (equals == std::string::npos) {
            say("qmr " + command + ": expected name=value: " + argument);
            return std::nullopt;
        }
        const std::string name = argument.substr(0, equals);
        const std::string value = argument.substr(equals + 1);
        assignment a;
        a.text = value;
        if (name == "description") {
            if (value.size() > design_description_size) {
                say("qmr " + command + ": description has " + std::to_string(value.size()) +
                    " bytes, more than " + std::to_string(design_description_size));
                return std::nullopt;
            }
            // As in the field editor: printable characters only.  A line
            // feed would also split show's name=value lines.
            for (const char c : value) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20 || byte == 0x7F) {
                    char code[8];
                    std::snprintf(code, sizeof code, "0x%02X", byte);
                    say("qmr " + command + ": description: control character " + code +
                        " refused (printable characters only)");
                    return std::nullopt;
                }
            }
            parsed.push_back(a);
            continue;
        }
        for (const auto& field : design_fields)
            if (name == field.name) a.field = &field;
        if (a.field == nullptr) {
            say("qmr " + command + ": unknown field name: " + name);
            return std::nullopt;
        }
        const number_status status = a.field->int16_member != nullptr
                                         ? parse_int16(value, a.int16)
                                         : parse_real(value, a.real);
        if (status == number_status::not_a_number) {
            say("qmr " + command + ": " + name + ": not a number: " + value);
            return std::nullopt;
        }
        if (status == number_status::out_of_range) {
            say("qmr " + command + ": " + name + ": out of range for " +
                (a.field->int16_member != nullptr ? "a 16-bit integer" : "a double") + ": " + value);
            return std::nullopt;
        }
        parsed.push_back(a);
    }
    return parsed;
}

void apply_assignments(const std::vector<assignment>& assignments) {
    for (const auto& a : assignments) {
        if (a.field == nullptr) {
            std::memset(description, 0, sizeof description);
            std::memcpy(description, a.text.data(), a.text.size());
        } else if (a.field->int16_member != nullptr) {
            flange_design.*a.field->int16_member = a.int16;
        } else {
            flange_design.*a.field->real_member = a.real;
        }
    }
}

// ---------------------------------------------------------------------------
// JSON.

struct result_slot {
    const char* name;
    double analysis_results_record::*member;
};

using arr = analysis_results_record;
const result_slot result_slots[] = {
    {"W_op", &arr::W_op},       {"W_gs", &arr::W_gs},         {"H", &arr::H},
    {"Hd", &arr::Hd},           {"Hg", &arr::Hg},             {"Ht", &arr::Ht},
    {"Hc", &arr::Hc},           {"Q", &arr::Q},               {"hd", &arr::hd},
    {"hg", &arr::hg},           {"ht", &arr::ht},             {"Md", &arr::Md},
    {"Mg", &arr::Mg},           {"Mt", &arr::Mt},             {"Mo_op", &arr::Mo_op},
    {"Mo_gs", &arr::Mo_gs},     {"Mh", &arr::Mh},             {"Ms", &arr::Ms},
    {"Sr_op", &arr::Sr_op},     {"St_op", &arr::St_op},       {"Sh_op", &arr::Sh_op},
    {"Sb_op", &arr::Sb_op},     {"Sr_gs", &arr::Sr_gs},       {"St_gs", &arr::St_gs},
    {"Sh_gs", &arr::Sh_gs},     {"Sb_gs", &arr::Sb_gs},       {"theta_E", &arr::theta_E},
    {"factor_f", &arr::factor_f}, {"factor_F", &arr::factor_F}, {"factor_V", &arr::factor_V},
    {"factor_T", &arr::factor_T}, {"factor_U", &arr::factor_U}, {"factor_Y", &arr::factor_Y},
    {"factor_Z", &arr::factor_Z}, {"factor_K", &arr::factor_K},
};

const char* outcome_name(analysis_outcome outcome) {
    switch (outcome) {
    case analysis_outcome::not_defined: return "not_defined";
    case analysis_outcome::invalid_type: return "invalid_type";
    case analysis_outcome::geometry_errors: return "geometry_errors";
    case analysis_outcome::stopped: return "stopped";
    case analysis_outcome::completed: return "completed";
    }
    return "unknown";
}

nlohmann::ordered_json json_document(const std::string& name, analysis_outcome outcome,
                                     const std::vector<std::string>& messages) {
    nlohmann::ordered_json root;
    root["file"] = name;
    root["outcome"] = outcome_name(outcome);
    nlohmann::ordered_json inputs;
    inputs["description"] = cp437_to_utf8(description_text());
    for (const auto& field : design_fields) {
        if (field.int16_member != nullptr) inputs[field.name] = flange_design.*field.int16_member;
        else inputs[field.name] = flange_design.*field.real_member;  // NaN, inf: null
    }
    inputs["external_moment"] = external_moment;
    inputs["head_factor"] = head_factor;
    root["inputs"] = inputs;
    if (outcome == analysis_outcome::completed) {
        nlohmann::ordered_json results;
        for (const auto& slot : result_slots) results[slot.name] = analysis_results.*slot.member;
        root["results"] = results;
        root["joint_efficiencies"] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4};
        root["t_required_op"] = analysis_results.t_required_op;
        root["t_required_gs"] = analysis_results.t_required_gs;
        nlohmann::ordered_json checks = nlohmann::ordered_json::array();
        for (const auto& check : report_checks()) {
            nlohmann::ordered_json entry;
            entry["label"] = cp437_to_utf8(check.label);
            entry["value"] = check.value;
            entry["allowable"] = check.allowable;
            entry["verdict"] = check.pass ? "PASS" : "FAIL";
            checks.push_back(entry);
        }
        root["checks"] = checks;
    }
    std::vector<std::string> utf8_messages;
    for (const auto& message : messages) utf8_messages.push_back(cp437_to_utf8(message));
    root["messages"] = utf8_messages;
    return root;
}

std::string json_text(const nlohmann::ordered_json& root) {
    // A file name that is not UTF-8 is shown with replacement characters.
    return root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// ---------------------------------------------------------------------------
// Commands.

// The options that answer the analyses' questions, as typed; report, size
// and check take the same ones.
struct analysis_option_text {
    std::string moment = "0";
    std::string head_factor = "0.3";
    std::string hub = "yes";
    std::string bolt_area = "stop";
};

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

// Reads a number option; on a bad one says so, naming the command and the
// option.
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

struct report_options {
    std::string design;
    analysis_option_text analysis;
    bool json = false;
    std::string output;
    bool rigidity = false;
    std::string modulus;  // E_DESIGN[,E_AMBIENT]; empty: the design's flange_modulus
};

bool positive_finite(double value) { return value > 0.0 && std::isfinite(value); }

// --modulus E_DESIGN[,E_AMBIENT]: one modulus stands for both temperatures.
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

// What a command writes must never go over the design file it reads, by -o
// or by a standard output that appends to the design file.  Says why not.
bool output_spares_design(const std::string& command, const std::string& design, const std::string& output) {
    struct stat design_status {};
    if (::stat(design.c_str(), &design_status) != 0 || !S_ISREG(design_status.st_mode)) return true;
    struct stat output_status {};
    if (!output.empty() && ::stat(output.c_str(), &output_status) == 0 && same_file(design_status, output_status)) {
        say("qmr " + command + ": -o " + output + ": it is the design file");
        return false;
    }
    if (output.empty() && ::fstat(1, &output_status) == 0 && same_file(design_status, output_status)) {
        say("qmr " + command + ": standard output is the design file " + design);
        return false;
    }
    return true;
}

int run_report(const report_options& options) {
    analysis_answers given;
    if (!parse_analysis_options("report", options.analysis, given)) return exit_failure;
    double modulus_design_psi = 0.0;
    double modulus_ambient_psi = 0.0;
    if (options.rigidity && !options.modulus.empty() &&
        !parse_modulus_option("report", options.modulus, modulus_design_psi, modulus_ambient_psi))
        return exit_failure;
    if (options.design.empty()) {
        say("qmr report: the design file name is empty");
        return exit_failure;
    }
    if (!output_spares_design("report", options.design, options.output)) return exit_failure;
    command_line_prompt answers(given);
    if (!open_design_for_analysis(options.design, given, answers)) return exit_failure;
    const bool rigidity = options.rigidity && rigidity_applies();
    if (options.rigidity && !rigidity)
        say("qmr report: the rigidity check does not apply: raised-face flanges only");
    if (rigidity && options.modulus.empty()) {
        if (!positive_finite(flange_design.flange_modulus)) {
            say("qmr report: --rigidity needs --modulus E_DESIGN[,E_AMBIENT]: the design's "
                "flange_modulus is not above zero");
            return exit_failure;
        }
        modulus_design_psi = modulus_ambient_psi = flange_design.flange_modulus;
    }

    analysis_outcome outcome = run_analysis_steps();
    std::optional<flange_rigidity> rigidity_figures;
    if (outcome == analysis_outcome::completed && rigidity) {
        rigidity_figures = compute_flange_rigidity(modulus_design_psi, modulus_ambient_psi,
                                                   given.hub == "yes");
        if (!rigidity_finite(*rigidity_figures)) {
            answers.message_box(bell::none, message_check_input);
            outcome = analysis_outcome::stopped;
            rigidity_figures.reset();
        }
    }
    const bool completed = outcome == analysis_outcome::completed;

    std::string text;
    if (options.json) {
        nlohmann::ordered_json root = json_document(options.design, outcome, answers.messages);
        if (rigidity_figures) root["rigidity"] = rigidity_json(*rigidity_figures);
        else if (options.rigidity && completed) root["rigidity"] = {{"applies", false}};
        text = json_text(root);
    } else if (completed) {
        text = report_text();
        if (rigidity_figures) text += rigidity_text(*rigidity_figures);
    }
    if (!text.empty()) {
        const bool written = options.output.empty()
                                 ? write_standard_output(text)
                                 : write_output_file(options.output, text,
                                                     options.json ? file_mode::binary : file_mode::text);
        if (!written) return exit_failure;
    }
    return completed ? exit_done : exit_refused;
}

int run_show(const std::string& design) {
    if (!output_spares_design("show", design, "")) return exit_failure;
    if (!load_stored_design("show", design)) return exit_failure;
    std::string text = "description=" + description_text() + "\n";
    for (const auto& field : design_fields) {
        text += field.name;
        text += '=';
        if (field.int16_member != nullptr) text += std::to_string(flange_design.*field.int16_member);
        else text += format_real(flange_design.*field.real_member);
        text += '\n';
    }
    return write_standard_output(text) ? exit_done : exit_failure;
}

// Writes the current design as save_file does and says so in its words;
// a failure names the file and the reason.  The caller holds the design
// file lock where the file may exist.
int save_design(const std::string& design, replace_mode how) {
    int error = 0;
    if (!write_design_image(design, current_design_image(), error, how)) {
        say(design + ": save_file: Error on save! (" + failure_reason(error) + ")");
        return exit_failure;
    }
    say("File " + design + " successfully saved!");
    return exit_done;
}

// A design file name that is really a name=value (qmr new g0=1 without a
// file name) is a usage error; such a file is still reachable as ./g0=1.
bool design_name_usable(const std::string& command, const std::string& design) {
    if (design.empty()) {
        say("qmr " + command + ": the design file name is empty");
        return false;
    }
    const std::string name = design.substr(0, design.find('='));
    bool is_field = name == "description";
    for (const auto& field : design_fields) is_field = is_field || name == field.name;
    if (design.find('=') != std::string::npos && is_field) {
        say("qmr " + command + ": no design file name before " + design +
            " (a file of that name: ./" + design + ")");
        return false;
    }
    return true;
}

int run_new(const std::string& design, bool force, const std::vector<std::string>& arguments) {
    if (!design_name_usable("new", design)) return exit_failure;
    const auto assignments = parse_assignments("new", arguments);
    if (!assignments) return exit_failure;
    const std::string exists = "qmr new: " + design + " already exists (--force replaces it)";
    std::error_code error;
    const auto existing = std::filesystem::symlink_status(design, error);
    if (std::filesystem::exists(existing) && !force) {
        say(exists);
        return exit_failure;
    }
    start_empty_design();
    apply_assignments(*assignments);
    if (!force) {
        // Created in one step that fails on an existing name, so that of
        // several runs creating the same file at once exactly one succeeds.
        int create_error = 0;
        if (!write_design_image(design, current_design_image(), create_error, replace_mode::create_only)) {
            if (create_error == EEXIST) say(exists);
            else say(design + ": save_file: Error on save! (" + failure_reason(create_error) + ")");
            return exit_failure;
        }
        say("File " + design + " successfully saved!");
        return exit_done;
    }
    design_file_lock lock;
    int lock_error = 0;
    if (!lock.acquire(design, lock_error)) {
        say(design + ": save_file: Error on save! (" + failure_reason(lock_error) + ")");
        return exit_failure;
    }
    return save_design(design, replace_mode::replace);
}

// Read, change and write under the design file lock: runs at the same time
// on one file each keep their changes.
int run_set(const std::string& design, const std::vector<std::string>& arguments) {
    if (!design_name_usable("set", design)) return exit_failure;
    const auto assignments = parse_assignments("set", arguments);
    if (!assignments) return exit_failure;
    design_file_lock lock;
    int lock_error = 0;
    if (!lock.acquire(design, lock_error)) {
        say(design + ": save_file: Error on save! (" + failure_reason(lock_error) + ")");
        return exit_failure;
    }
    if (!load_stored_design("set", design)) return exit_failure;
    apply_assignments(*assignments);
    return save_design(design, replace_mode::replace);
}

struct size_option_text {
    std::string design;
    analysis_option_text analysis;
    std::string step = "0.0625";
    std::string max;
    std::string efficiency = "1.0";
    bool json = false;
    bool write = false;
};

int run_size_command(const size_option_text& text) {
    analysis_answers answers;
    if (!parse_analysis_options("size", text.analysis, answers)) return exit_failure;
    size_options options;
    options.json = text.json;
    if (!parse_number_option("size", "--step", text.step, options.step_in)) return exit_failure;
    if (!text.max.empty()) {
        double max_in = 0.0;
        if (!parse_number_option("size", "--max", text.max, max_in)) return exit_failure;
        options.max_in = max_in;
    }
    if (!parse_number_option("size", "--efficiency", text.efficiency, options.joint_efficiency))
        return exit_failure;
    if (!output_spares_design("size", text.design, "")) return exit_failure;
    const size_outcome outcome = run_size(text.design, answers, options);
    if (!outcome.text.empty() && !write_standard_output(outcome.text)) return exit_failure;
    if (outcome.status != exit_done || !text.write || !outcome.thickness_in) return outcome.status;
    // Stored as qmr set stores a field: every other stored value stays.
    return run_set(text.design, {"flange_thickness=" + format_real(*outcome.thickness_in)});
}

struct check_option_text {
    std::vector<std::string> designs;
    analysis_option_text analysis;
    bool json = false;
    bool rigidity = false;
    std::string modulus;
    std::string efficiency = "1.0";
};

int run_check_command(const check_option_text& text) {
    analysis_answers answers;
    if (!parse_analysis_options("check", text.analysis, answers)) return exit_failure;
    check_options options;
    options.json = text.json;
    options.rigidity = text.rigidity;
    if (text.rigidity && !text.modulus.empty()) {
        double design_psi = 0.0;
        double ambient_psi = 0.0;
        if (!parse_modulus_option("check", text.modulus, design_psi, ambient_psi)) return exit_failure;
        options.modulus_design_psi = design_psi;
        options.modulus_ambient_psi = ambient_psi;
    }
    if (!parse_number_option("check", "--efficiency", text.efficiency, options.joint_efficiency))
        return exit_failure;
    if (!is_joint_efficiency(options.joint_efficiency)) {
        say("qmr check: --efficiency: one of 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4");
        return exit_failure;
    }
    for (const std::string& design : text.designs)
        if (!output_spares_design("check", design, "")) return exit_failure;
    const check_outcome outcome = run_check(text.designs, answers, options);
    if (!write_standard_output(outcome.text)) return exit_failure;
    return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe on standard output must come back as a write error.
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App app{"qmr: check bolted flange designs (ASME VIII Div. 1 Appendix 2, Appendix Y, "
                 "UG-34) from the command line",
                 "qmr"};
    app.set_version_flag("--version", std::string("qmr ") + QUENMAR_VERSION);
    app.require_subcommand(1);

    report_options report;
    CLI::App* report_command =
        app.add_subcommand("report", "Analyse a design file and write its report to standard output");
    report_command->add_option("design", report.design, "Design file (.qmr)")->required();
    add_analysis_options(report_command, report.analysis);
    CLI::Option* report_rigidity =
        report_command->add_flag("--rigidity", report.rigidity,
                                 "Raised face: append the flange rigidity index J for both conditions");
    report_command->add_option("--modulus", report.modulus,
                               "Flange modulus of elasticity for --rigidity, psi, at design and "
                               "ambient temperature (default the design's flange_modulus)")
        ->option_text("E_DESIGN[,E_AMBIENT]")
        ->needs(report_rigidity);
    report_command->add_flag("--json", report.json, "Write one JSON object instead of the report");
    report_command->add_option("-o,--output", report.output,
                               "Write to FILE (DOS text, CR LF) instead of standard output")
        ->option_text("FILE");

    std::string show_design;
    CLI::App* show_command =
        app.add_subcommand("show", "List a design file's stored inputs as name=value lines");
    show_command->add_option("design", show_design, "Design file (.qmr)")->required();

    std::string new_design;
    bool new_force = false;
    std::vector<std::string> new_assignments;
    CLI::App* new_command = app.add_subcommand("new", "Create a design file");
    new_command->add_option("design", new_design, "Design file (.qmr)")->required();
    new_command->add_option("assignments", new_assignments, "Fields to set, name=value");
    new_command->add_flag("--force", new_force, "Replace an existing file");

    std::string set_design;
    std::vector<std::string> set_assignments;
    CLI::App* set_command = app.add_subcommand("set", "Change fields of an existing design file");
    set_command->add_option("design", set_design, "Design file (.qmr)")->required();
    set_command->add_option("assignments", set_assignments, "Fields to set, name=value")->required();

    size_option_text size;
    CLI::App* size_command = app.add_subcommand(
        "size", "Find the smallest flange thickness for which every allowable check passes");
    size_command->add_option("design", size.design, "Design file (.qmr)")->required();
    add_analysis_options(size_command, size.analysis);
    size_command->add_option("--step", size.step, "Thickness grid step, inch (default 0.0625)")
        ->option_text("IN");
    size_command->add_option("--max", size.max,
                             "Largest thickness tried, inch (default 4 x the flange OD)")
        ->option_text("IN");
    size_command->add_option("--efficiency", size.efficiency,
                             "Blind flange: joint efficiency E, 1.0 0.9 ... 0.4 (default 1.0)")
        ->option_text("E");
    size_command->add_flag("--json", size.json, "Write one JSON object instead of the line");
    size_command->add_flag("--write", size.write, "Store the thickness found in the design file");

    check_option_text check;
    CLI::App* check_command = app.add_subcommand(
        "check", "Analyse many design files and give one line each: PASS, FAIL, STOPPED or UNREADABLE");
    check_command->add_option("designs", check.designs, "Design files (.qmr)")->required();
    add_analysis_options(check_command, check.analysis);
    CLI::Option* check_rigidity = check_command->add_flag(
        "--rigidity", check.rigidity, "Raised faces: the rigidity index J joins the checks");
    check_command->add_option("--modulus", check.modulus,
                              "Flange modulus of elasticity for --rigidity, psi, at design and "
                              "ambient temperature (default each design's flange_modulus)")
        ->option_text("E_DESIGN[,E_AMBIENT]")
        ->needs(check_rigidity);
    check_command->add_option("--efficiency", check.efficiency,
                              "Blind flange: joint efficiency E, 1.0 0.9 ... 0.4 (default 1.0)")
        ->option_text("E");
    check_command->add_flag("--json", check.json, "Write one JSON object instead of the table");
    std::string draw_design, draw_view_name = "front", draw_output;
    CLI::App* draw_command =
        app.add_subcommand("draw", "Draw a design file's flange to scale as an SVG document");
    draw_command->add_option("design", draw_design, "Design file (.qmr)")->required();
    draw_command->add_option("--view", draw_view_name,
                             "front: front view and section (default); detail: enlarged half-section")
        ->check(CLI::IsMember({"front", "detail"}));
    draw_command->add_option("-o,--output", draw_output, "Write to FILE instead of standard output")
        ->option_text("FILE");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        std::cout.flush();
        if (code == 0) return std::cout ? exit_done : exit_failure;
        return exit_failure;
    }

    if (*report_command) return run_report(report);
    if (*show_command) return run_show(show_design);
    if (*new_command) return run_new(new_design, new_force, new_assignments);
    if (*set_command) return run_set(set_design, set_assignments);
    if (*size_command) return run_size_command(size);
    if (*check_command) return run_check_command(check);
    if (*draw_command) {
        if (!output_spares_design("draw", draw_design, draw_output)) return exit_failure;
        const draw_outcome drawn =
            run_draw(draw_design, draw_view_name == "detail" ? draw_view::detail : draw_view::front);
        if (drawn.status != exit_done) return drawn.status;
        const bool written = draw_output.empty()
                                 ? write_standard_output(drawn.text)
                                 : write_output_file(draw_output, drawn.text, file_mode::binary);
        return written ? exit_done : exit_failure;
    }
    return exit_failure;
}
