#include "qmr/check_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/analysis_guards.h"
#include "analysis/flange_design.h"
#include "analysis/joint_efficiency.h"
#include "analysis/rigidity_index.h"
#include "qmr/analysis_options.h"
#include "qmr/command_output.h"
#include "qmr/report_supplements.h"

namespace {

constexpr std::int16_t type_blind = 0;
constexpr std::int16_t type_raised_face = 2;

const char* verdict_word(design_verdict verdict) {
    switch (verdict) {
    case design_verdict::pass: return "PASS";
    case design_verdict::fail: return "FAIL";
    case design_verdict::stopped: return "STOPPED";
    case design_verdict::unreadable: return "UNREADABLE";
    }
    return "";
}

std::string without_prefix(const std::string& message, const std::string& prefix) {
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

design_line check_design(const std::string& file, const analysis_answers& answers,
                         const check_options& options) {
    design_line line;
    line.file = file;
    std::string first_fault;
    const std::optional<flange_design_record> design =
        read_design_inputs(file, [&first_fault](const std::string& fault) {
            if (first_fault.empty()) first_fault = fault;
        });
    if (!design) {
        line.verdict = design_verdict::unreadable;
        if (!first_fault.empty()) line.message = without_prefix(first_fault, "qmr: " + file + ": ");
        return line;
    }
    line.kind = flange_kind_text(*design);
    analysed_design analysed = analyse_design(*design, answers);
    if (analysed.outcome != analysis_outcome::completed) {
        line.verdict = design_verdict::stopped;
        if (!analysed.faults.empty()) line.message = analysed.faults.front();
        return line;
    }
    std::vector<design_check> checks = std::move(analysed.checks);
    if (design->flange_type == type_blind) {
        const int index = joint_efficiency_index(options.joint_efficiency);
        if (index >= 0)
            checks.push_back(blind_thickness_check(analysed.results, index, design->flange_thickness));
    }
    const added_checks added = compute_added_checks(*design, analysed.results, answers, options.added);
    if (!added.stop.empty()) {
        line.verdict = design_verdict::stopped;
        line.message = added.stop;
        return line;
    }
    line.rigidity_unchecked = added.rigidity_unchecked;
    checks.insert(checks.end(), added.checks.begin(), added.checks.end());
    if (design->flange_type == type_raised_face)
        if (const std::optional<gasket_note> note = gasket_note_of(*design)) line.note = gasket_note_brief(*note);
    if (const design_check* governing = governing_check(checks)) line.governing = *governing;
    line.verdict = first_failure(checks) == nullptr ? design_verdict::pass : design_verdict::fail;
    return line;
}

check_outcome run_check(const std::vector<std::string>& files, const analysis_answers& answers,
                        const check_options& options) {
    std::vector<design_line> lines;
    lines.reserve(files.size());
    for (const std::string& file : files) lines.push_back(check_design(file, answers, options));

    long counts[4] = {0, 0, 0, 0};
    for (const design_line& line : lines) ++counts[static_cast<int>(line.verdict)];
    check_outcome outcome;
    for (const design_line& line : lines) outcome.rigidity_unchecked = outcome.rigidity_unchecked || line.rigidity_unchecked;
    if (counts[static_cast<int>(design_verdict::fail)] > 0 ||
        counts[static_cast<int>(design_verdict::stopped)] > 0)
        outcome.status = 2;
    if (counts[static_cast<int>(design_verdict::unreadable)] > 0) outcome.status = 1;

    if (options.json) {
        nlohmann::ordered_json root;
        root["designs"] = nlohmann::ordered_json::array();
        for (const design_line& line : lines) {
            nlohmann::ordered_json entry;
            entry["file"] = line.file;
            entry["kind"] = line.kind;
            entry["verdict"] = verdict_word(line.verdict);
            entry["message"] = line.message;
            if (line.governing) {
                entry["governing"] = check_name(*line.governing);
                entry["ratio"] = line.governing->ratio;
            }
            if (!line.note.empty()) entry["note"] = line.note;
            root["designs"].push_back(entry);
        }
        nlohmann::ordered_json totals;
        for (const design_verdict v : {design_verdict::pass, design_verdict::fail,
                                       design_verdict::stopped, design_verdict::unreadable})
            totals[verdict_word(v)] = counts[static_cast<int>(v)];
        root["counts"] = totals;
        outcome.text =
            root.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        return outcome;
    }

    std::size_t file_width = 0;
    std::size_t kind_width = 0;
    for (const design_line& line : lines) {
        file_width = std::max(file_width, line.file.size());
        kind_width = std::max(kind_width, line.kind.size());
    }
    file_width = std::max(file_width, std::string("DESIGN").size());
    kind_width = std::max(kind_width, std::string("TYPE").size());
    outcome.text = padded("DESIGN", file_width) + "  " + padded("TYPE", kind_width) + "  " +
                   padded("VERDICT", 10) + "      RATIO  GOVERNING CHECK OR MESSAGE\n";
    for (const design_line& line : lines) {
        std::string text = padded(line.file, file_width) + "  " + padded(line.kind, kind_width) +
                           "  " + padded(verdict_word(line.verdict), 10);
        if (line.governing) {
            char ratio[320];  // "%9.4f" of any double: at most 315 characters
            std::snprintf(ratio, sizeof ratio, "%9.4f", line.governing->ratio);
            text += std::string("  ") + ratio + "  " + check_name(*line.governing);
            if (!line.note.empty()) text += "; " + line.note;
        } else if (!line.message.empty()) {
            text += "  " + line.message;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        outcome.text += text + "\n";
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "%zu %s: %ld PASS, %ld FAIL, %ld STOPPED, %ld UNREADABLE\n",
                  lines.size(), lines.size() == 1 ? "design" : "designs", counts[0], counts[1],
                  counts[2], counts[3]);
    outcome.text += summary;
    return outcome;
}

namespace {

struct check_option_text {
    std::vector<std::string> designs;
    analysis_option_text analysis;
    bool json = false;
    added_check_option_text added;
    std::string efficiency = "1.0";
};

int run_check_command(const check_option_text& text) {
    analysis_answers answers;
    if (!parse_analysis_options("check", text.analysis, answers)) return exit_failure;
    check_options options;
    options.json = text.json;
    const std::optional<added_check_options> added = read_added_check_options("check", text.added);
    if (!added) return exit_failure;
    options.added = *added;
    if (!parse_number_option("check", "--efficiency", text.efficiency, options.joint_efficiency))
        return exit_failure;
    if (!is_joint_efficiency(options.joint_efficiency)) {
        say("qmr check: --efficiency: one of 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4");
        return exit_failure;
    }
    for (const std::string& design : text.designs)
        if (!output_spares_design("check", design, "")) return exit_failure;
    const check_outcome outcome = run_check(text.designs, answers, options);
    if (outcome.rigidity_unchecked) say(rigidity_unchecked_note("check"));
    if (!write_standard_output(outcome.text)) return exit_failure;
    return outcome.status;
}

}  // namespace

void add_check_command(CLI::App& app, int& exit_status) {
    auto check = std::make_shared<check_option_text>();
    CLI::App* command = app.add_subcommand(
        "check", "Analyse many design files and give one line each: PASS, FAIL, STOPPED or UNREADABLE");
    command->add_option("designs", check->designs, "Design files (.qmr)")->required();
    add_analysis_options(command, check->analysis);
    CLI::Option* rigidity = command->add_flag(
        "--rigidity", check->added.rigidity,
        "Raised faces: require the rigidity index J (a design without a modulus stops)");
    command->add_flag("--no-rigidity", check->added.no_rigidity,
                      "Leave the rigidity index J out of the checks")
        ->excludes(rigidity);
    command->add_option("--modulus", check->added.modulus,
                        "Flange modulus of elasticity for the rigidity index J, psi, at design and "
                        "ambient temperature (default each design's flange_modulus)")
        ->option_text("E_DESIGN[,E_AMBIENT]");
    command->add_flag("--bolt-spacing", check->added.bolt_spacing,
                      "Raised faces: the bolt spacing and the flange stresses corrected for it join "
                      "the checks");
    command->add_option("--efficiency", check->efficiency,
                        "Blind flange: joint efficiency E, 1.0 0.9 ... 0.4 (default 1.0)")
        ->option_text("E");
    command->add_flag("--json", check->json, "Write one JSON object instead of the table");
    command->callback([check, &exit_status] { exit_status = run_check_command(*check); });
}
