#include "qmr/check_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <sys/stat.h>

#include "analysis/analysis_guards.h"
#include "analysis/flange_design.h"
#include "analysis/joint_efficiency.h"
#include "analysis/rigidity_index.h"
#include "qmr/analysis_options.h"
#include "qmr/command_output.h"
#include "qmr/name_list.h"
#include "qmr/ordered_parallel_map.h"
#include "platform/file_identity.h"
#include "platform/processors.h"
#include "platform/thread_descriptor_table.h"
#include "qmr/register_check.h"
#include "qmr/report_supplements.h"

namespace {

// The longest kind a design of a listed type and category names; the TYPE
// column is this wide (a kind of unknown codes runs past it).
std::size_t longest_kind_chars() {
    std::size_t longest = 0;
    flange_design_record design{};
    for (const flange_type_code type :
         {flange_type_code::blind, flange_type_code::flat_face, flange_type_code::raised_face}) {
        for (const flange_category_code category :
             {flange_category_code::integral, flange_category_code::loose,
              flange_category_code::lap_joint}) {
            design.flange_type = stored_value(type);
            design.flange_category = stored_value(category);
            longest = std::max(longest, flange_kind_text(design).size());
        }
    }
    return longest;
}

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

}  // namespace

design_line check_design(const std::string& file, const analysis_answers& answers,
                         const check_options& options) {
    // A FIFO or a device, which may never answer a read and would stall the
    // whole batch, is refused by the read itself, never opened.
    std::string first_fault;
    const std::optional<design_source> design =
        read_design_source(file, [&first_fault](const std::string& fault) {
            if (first_fault.empty()) first_fault = fault;
        });
    if (!design) {
        design_line line;
        line.file = file;
        line.verdict = design_verdict::unreadable;
        if (!first_fault.empty()) line.message = without_prefix(first_fault, "qmr: " + file + ": ");
        return line;
    }
    return check_design_source(file, *design, answers, options);
}

design_line check_design_source(const std::string& label, const design_source& source,
                                const analysis_answers& answers, const check_options& options,
                                std::vector<std::pair<std::string, double>>* ratios) {
    design_line line;
    line.file = label;
    const flange_design_record* design = &source.document.record.inputs;
    line.kind = flange_kind_text(*design);
    // A document brings its own external moment and what the Code's rules
    // read beyond the design file (the ambient allowables, the facing).
    const analysis_answers given = answers_for_design(answers, source);
    analysed_design analysed = analyse_design(*design, given);
    if (analysed.outcome != analysis_outcome::completed) {
        line.verdict = design_verdict::stopped;
        if (!analysed.faults.empty()) line.message = analysed.faults.front();
        // A loose flange with no hub at all (g0, g1 and h 0) stops on the
        // hub it was asked about; --hub no judges it as the ring it is.
        // The classic rules' lines stay as qmr wrote them before.
        if (options.verdict.rules == rule_set::code && given.hub == "yes" && category_of(*design) == flange_category_code::loose && design->g0 == 0.0 &&
            design->g1 == 0.0 && design->hub_length == 0.0)
            line.message += " (no hub: --hub no judges it as a ring)";
        return line;
    }
    const unit_system units = options.units.value_or(source.is_document ? source.document.units : unit_system::us);
    design_extras extras = design_extras_of(source, given);
    extras.note_units = units;
    judged_design judged = judge_design(*design, analysed.results, analysed.hub_considered,
                                        verdict_options_for_design(options.verdict, source), extras);
    if (!judged.stop.empty()) {
        line.verdict = design_verdict::stopped;
        line.message = judged.stop;
        return line;
    }
    line.rigidity_unchecked = judged.rigidity_unchecked;
    line.notes = std::move(judged.notes);
    if (type_of(*design) == flange_type_code::raised_face)
        if (const std::optional<gasket_note> note = gasket_note_of(*design, judged, extras))
            line.note = gasket_note_brief(*note, units);
    if (const design_check* governing = judged.governing_check()) line.governing = *governing;
    line.verdict = judged.pass ? design_verdict::pass : design_verdict::fail;
    if (ratios != nullptr)
        for (const design_check& check : judged.checks) ratios->emplace_back(check_name(check), check.ratio);
    return line;
}

namespace {

// A line as JSON, the first column under `key`.
nlohmann::ordered_json line_json(const design_line& line, const std::string& key) {
    nlohmann::ordered_json entry;
    entry[key] = line.file;
    entry["kind"] = line.kind;
    entry["verdict"] = verdict_word(line.verdict);
    entry["message"] = line.message;
    if (line.governing) {
        entry["governing"] = check_name(*line.governing);
        entry["ratio"] = line.governing->ratio;
    }
    if (!line.note.empty()) entry["note"] = line.note;
    return entry;
}

// `value` as it stands at `depth` levels of the two-space indentation of the
// whole object: the same bytes as in the whole object's dump.
std::string dumped_at(const nlohmann::ordered_json& value, int depth) {
    const std::string inner = value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    std::string text = indent;
    for (const char c : inner) {
        text += c;
        if (c == '\n') text += indent;
    }
    return text;
}

// The table's pieces.
struct table_layout {
    std::size_t file_width;
    std::size_t kind_width;
};

// `text` and blanks to `width` on the end of `out`.
void append_padded(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

std::string table_heading(const table_layout& layout, const std::string& label) {
    std::string heading;
    append_padded(heading, label, layout.file_width);
    heading += "  ";
    append_padded(heading, "TYPE", layout.kind_width);
    heading += "  ";
    append_padded(heading, "VERDICT", 10);
    return heading + "      RATIO  GOVERNING CHECK OR MESSAGE\n";
}

// A line of the table on the end of `out`.
void append_table_line(const table_layout& layout, const design_line& line, std::string& out) {
    const std::size_t start = out.size();
    append_padded(out, escaped_controls(line.file), layout.file_width);
    out += "  ";
    append_padded(out, line.kind, layout.kind_width);
    out += "  ";
    append_padded(out, verdict_word(line.verdict), 10);
    if (line.governing) {
        const std::string ratio = fixed_digits(line.governing->ratio, 4);  // as "%9.4f"
        out += "  ";
        if (ratio.size() < 9) out.append(9 - ratio.size(), ' ');
        out += ratio;
        out += "  ";
        out += check_name(*line.governing);
        if (!line.note.empty()) {
            out += "; ";
            out += line.note;
        }
    } else if (!line.message.empty()) {
        out += "  ";
        out += escaped_controls(line.message);
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
}

}  // namespace

void check_tally::add(const design_line& line) {
    ++counts[static_cast<int>(line.verdict)];
    ++lines;
    rigidity_unchecked = rigidity_unchecked || line.rigidity_unchecked;
    for (const std::string& note : line.notes)
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

void check_tally::add(const check_tally& later) {
    for (int v = 0; v < 4; ++v) counts[v] += later.counts[v];
    lines += later.lines;
    rigidity_unchecked = rigidity_unchecked || later.rigidity_unchecked;
    for (const std::string& note : later.notes)
        if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
}

check_listing::check_listing(bool json, std::size_t label_width, check_writer write, check_listing_names names)
    : json_(json),
      label_width_(std::max(names.heading.size(), label_width)),
      kind_width_(std::max(std::string_view("TYPE").size(), longest_kind_chars())),
      write_(std::move(write)),
      names_(std::move(names)) {}

bool check_listing::begin() {
    const table_layout layout{label_width_, kind_width_};
    return write_(json_ ? std::string("{\n  \"designs\": [") : table_heading(layout, names_.heading));
}

void check_listing::append_line(const design_line& line, std::string& text) const {
    if (json_) {
        text += ",\n";
        text += dumped_at(line_json(line, names_.key), 2);
    } else {
        append_table_line(table_layout{label_width_, kind_width_}, line, text);
    }
}

bool check_listing::add(const design_line& line) {
    check_tally tally;
    tally.add(line);
    std::string text;
    append_line(line, text);
    return add_lines(tally, text);
}

bool check_listing::add_lines(const check_tally& tally, std::string_view text) {
    // The first entry of the JSON array follows the bracket on a line of its own.
    if (json_ && tally_.lines == 0 && !text.empty()) text.remove_prefix(1);
    tally_.add(tally);
    return text.empty() || write_(text);
}

bool check_listing::end() {
    std::string ending;
    const long lines = tally_.lines;
    const long* const counts = tally_.counts;
    if (json_) {
        nlohmann::ordered_json totals;
        for (const design_verdict v : {design_verdict::pass, design_verdict::fail,
                                       design_verdict::stopped, design_verdict::unreadable})
            totals[verdict_word(v)] = counts[static_cast<int>(v)];
        ending = std::string(lines == 0 ? "]" : "\n  ]") + ",\n  \"counts\": " + dumped_at(totals, 1).substr(2) + "\n}\n";
    } else {
        char count_line[160];
        std::snprintf(count_line, sizeof count_line, "%ld %s%s: %ld PASS, %ld FAIL, %ld STOPPED, %ld UNREADABLE\n",
                      lines, names_.noun.c_str(), lines == 1 ? "" : "s", counts[0], counts[1], counts[2], counts[3]);
        ending = count_line;
    }
    return write_(ending);
}

int check_listing::status() const {
    const long* const counts = tally_.counts;
    if (counts[static_cast<int>(design_verdict::unreadable)] > 0) return exit_failure;
    if (counts[static_cast<int>(design_verdict::fail)] > 0 || counts[static_cast<int>(design_verdict::stopped)] > 0)
        return exit_refused;
    return exit_done;
}

namespace {

// A block of consecutive lines made on a worker: their text and tally.
struct made_lines {
    std::string text;
    check_tally tally;
};

}  // namespace

check_summary run_check(const std::vector<std::string>& files, const analysis_answers& answers,
                        const check_options& options, const check_writer& write) {
    check_summary summary;
    std::size_t file_width = 0;
    for (const std::string& file : files) file_width = std::max(file_width, escaped_controls_size(file));
    check_listing listing(options.json, file_width, write);
    if (!listing.begin()) return summary;
    // On several threads the designs go in blocks of consecutive ones: a
    // worker reads, checks and writes out the lines of a block, and this
    // thread writes them in one piece once the block and every one before
    // it are done, so that the threads do not wait on each other (nor on a
    // write) for every design.  A block is a small share of the batch (some
    // 32 blocks a worker, 16 to 256 designs: a few milliseconds of work),
    // few enough hand-overs for a busy machine, many enough that the
    // workers finish together.  On one thread a block is one design, and
    // each line goes out as its design is done.
    const std::size_t block =
        options.jobs > 1 ? std::clamp<std::size_t>(files.size() / (options.jobs * std::size_t{32}), 16, 256) : 1;
    index_blocks produce(files.size(), block);
    auto work = [&](std::size_t first) {
        // A worker opens and closes its designs' files in a descriptor
        // table of its own, so that the workers do not wait on each other
        // at every open and close.
        if (options.jobs > 1) use_own_descriptor_table();
        made_lines made;
        for (std::size_t i = first; i < std::min(first + block, files.size()); ++i) {
            const design_line line = check_design(files[i], answers, options);
            made.tally.add(line);
            listing.append_line(line, made.text);
        }
        return made;
    };
    auto consume = [&](made_lines&& made) { return listing.add_lines(made.tally, made.text); };
    // A few blocks a worker ahead of the one being written: enough that no
    // worker waits for a slow design, few enough that memory stays flat.
    const std::size_t window = static_cast<std::size_t>(options.jobs) * 4;
    if (!ordered_parallel_map<std::size_t>(options.jobs, window, produce, work, consume)) return summary;
    if (!listing.end()) return summary;
    summary.status = listing.status();
    summary.rigidity_unchecked = listing.rigidity_unchecked();
    summary.notes = listing.notes();
    return summary;
}

check_outcome run_check(const std::vector<std::string>& files, const analysis_answers& answers,
                        const check_options& options) {
    check_outcome outcome;
    const check_summary summary = run_check(files, answers, options, [&outcome](std::string_view text) {
        outcome.text += text;
        return true;
    });
    outcome.status = summary.status;
    outcome.rigidity_unchecked = summary.rigidity_unchecked;
    return outcome;
}

void stamp(const char*);
namespace {

struct check_option_text {
    analysis_option_text analysis;
    bool json = false;
    verdict_option_text added;
    unsigned jobs = 0;  // 0: the processors available
    std::string files_from;  // a list of names, one a line, after the arguments'
    // A register instead of design files.
    std::string register_file;
    std::string register_format;
    std::string units;
    std::string csv_output;
    std::string html_output;
};

// The register's options as typed, or nothing after saying what is wrong.
std::optional<register_check_options> read_register_options(const check_option_text& text) {
    register_check_options options;
    options.file = text.register_file;
    if (!text.register_format.empty()) {
        if (text.register_format == "csv") options.format = register_format::csv;
        else if (text.register_format == "jsonl") options.format = register_format::json_lines;
        else {
            say("qmr check: --register-format: csv or jsonl: " + escaped_controls(text.register_format));
            return std::nullopt;
        }
    }
    if (!text.units.empty()) {
        options.units = system_of_option(text.units);
        if (!options.units) {
            say("qmr check: --units: si or us: " + escaped_controls(text.units));
            return std::nullopt;
        }
    }
    options.csv_output = text.csv_output;
    options.html_output = text.html_output;
    return options;
}

// Whether standard output is none of the designs (output_spares_design of
// each, the first refused said).  The designs are looked at `jobs` at a
// time: a batch of 100,000 names would otherwise keep this thread busy
// longer than the whole check on eight.
bool output_spares_designs(const std::vector<std::string>& designs, unsigned jobs) {
    constexpr std::size_t block = 1024;
    index_blocks produce(designs.size(), block);
    // The designs of a block that may be standard output; each is then
    // judged here, in order, by output_spares_design, which says why.
    const std::optional<file_identity> output = identity_of_open_file(1);
    if (!output) return true;
    auto work = [&](std::size_t first) {
        std::vector<std::size_t> suspects;
        for (std::size_t i = first; i < std::min(first + block, designs.size()); ++i)
            if (identity_of_named_file(designs[i]) == output) suspects.push_back(i);
        return suspects;
    };
    bool spared = true;
    auto consume = [&](std::vector<std::size_t>&& suspects) {
        for (const std::size_t i : suspects)
            if (!output_spares_design("check", designs[i], "")) spared = false;
        return spared;
    };
    ordered_parallel_map<std::size_t>(jobs, static_cast<std::size_t>(jobs) * 2, produce, work, consume);
    return spared;
}

// What a check says on standard error after its listing; answers its status.
int told_summary(const check_summary& summary) {
    if (summary.rigidity_unchecked) say(rigidity_unchecked_note("check"));
    for (const std::string& note : summary.notes) say("qmr check: " + note);
    return summary.status;
}

int run_check_command(const check_option_text& text, const std::vector<std::string>& designs) {
    analysis_answers answers;
    if (!parse_analysis_options("check", text.analysis, answers)) return exit_failure;
    check_options options;
    options.json = text.json;
    const std::optional<verdict_options> verdict = read_verdict_options("check", text.added);
    if (!verdict) return exit_failure;
    options.verdict = *verdict;
    options.jobs = text.jobs == 0 ? available_processors() : text.jobs;
    if (!text.register_file.empty()) {
        if (!designs.empty() || !text.files_from.empty()) {
            say("qmr check: design files and --register together: give one or the other");
            return exit_failure;
        }
        const std::optional<register_check_options> register_options = read_register_options(text);
        if (!register_options) return exit_failure;
        return told_summary(run_register_check(*register_options, answers, options, write_standard_output));
    }
    // Without a register, --units is the units of the lines' figures.
    if (!text.units.empty()) {
        options.units = system_of_option(text.units);
        if (!options.units) {
            say("qmr check: --units: si or us: " + escaped_controls(text.units));
            return exit_failure;
        }
    }
    for (const char* option : {"--register-format", "--csv", "--html"})
        if ((std::string_view(option) == "--register-format" && !text.register_format.empty()) ||
            (std::string_view(option) == "--csv" && !text.csv_output.empty()) ||
            (std::string_view(option) == "--html" && !text.html_output.empty())) {
            say(std::string("qmr check: ") + option + " goes with --register");
            return exit_failure;
        }
    // The names of --files-from follow those of the command line.
    std::vector<std::string> listed;
    if (!text.files_from.empty()) {
        std::optional<std::vector<std::string>> names = read_name_list(text.files_from);
        if (!names) return exit_failure;
        if (names->empty() && designs.empty()) {
            say("qmr check: --files-from " + name_list_shown(text.files_from) + ": names no design file");
            return exit_failure;
        }
        // The list's names themselves, the given ones put before them: a
        // batch of 100,000 is not copied.
        listed = std::move(*names);
        listed.insert(listed.begin(), designs.begin(), designs.end());
    }
    const std::vector<std::string>& all = text.files_from.empty() ? designs : listed;
    if (all.empty()) {
        say("qmr check: design files or --register FILE are required");
        return exit_failure;
    }
    if (!output_spares_designs(all, options.jobs)) return exit_failure;
    // Each line goes out as it is done (write_standard_output keeps no
    // buffer), so a reader sees the designs as they are checked.
    return told_summary(run_check(all, answers, options, write_standard_output));
}

// The design names that take_check_designs kept out of the parser's way
// (empty when the parser holds them in the option's results).
std::vector<std::string> taken_designs;

// How many arguments after `arguments[i]` belong to it: 0 for a name, a
// flag or an option written with its value (--moment=5), 1 for an option
// whose value follows; nullopt where the parser must decide (an option it
// does not know, or one that takes several values).
std::optional<std::size_t> values_after(const CLI::App& command, const std::string& argument) {
    if (argument.find('=') != std::string::npos) return 0;
    const CLI::Option* const option = command.get_option_no_throw(argument);
    if (option == nullptr) return std::nullopt;
    if (option->get_type_size_max() == 0) return 0;
    if (option->get_expected_max() != 1 || option->get_type_size_max() != 1) return std::nullopt;
    return 1;
}

bool is_option_word(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

std::vector<std::string> take_check_designs(CLI::App& app, std::vector<std::string>& arguments) {
    if (arguments.size() < 3 || arguments[1] != "check") return std::exchange(arguments, {});
    const CLI::App* const command = app.get_subcommand("check");
    taken_designs.clear();
    // First only look, so that a line the parser must read is given whole.
    for (std::size_t i = 2; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (!is_option_word(arguments[i])) continue;
        const std::optional<std::size_t> values = values_after(*command, arguments[i]);
        if (!values) return std::exchange(arguments, {});
        i += *values;
    }
    std::vector<std::string> parsed{std::move(arguments[0]), std::move(arguments[1])};
    std::size_t kept = 0;
    std::size_t i = 2;
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (!is_option_word(arguments[i])) {
            arguments[kept++] = std::move(arguments[i]);
            continue;
        }
        const std::size_t values = *values_after(*command, arguments[i]);
        for (std::size_t v = 0; v <= values && i + v < arguments.size(); ++v)
            parsed.push_back(std::move(arguments[i + v]));
        i += values;
    }
    // After "--" every argument is a name.
    for (++i; i < arguments.size(); ++i) arguments[kept++] = std::move(arguments[i]);
    arguments.resize(kept);
    taken_designs = std::move(arguments);  // the buffer itself: nothing is copied
    arguments.clear();
    return parsed;
}


void add_check_command(CLI::App& app, int& exit_status) {
    auto check = std::make_shared<check_option_text>();
    CLI::App* command = app.add_subcommand(
        "check", "Analyse many design files and give one line each: PASS, FAIL, STOPPED or UNREADABLE");
    // The names are used where the parser keeps them, the option's results,
    // not copied into a vector of ours: a batch of 100,000 names is held
    // often enough already (the arguments, the parser's list of them).
    CLI::Option* designs =
        command->add_option("designs", [](const CLI::results_t&) { return true; }, "Design files (.qmr) or design documents (.json), in any mix")
            ->required()
            ->expected(CLI::detail::expected_max_vector_size)
            ->type_name("TEXT");
    add_analysis_options(command, check->analysis);
    CLI::Option* rigidity = command->add_flag(
        "--rigidity", check->added.rigidity,
        "Raised faces: require the rigidity index J (a design without a modulus stops)");
    command->add_flag("--no-rigidity", check->added.no_rigidity,
                      "Leave the rigidity index J out of the checks")
        ->excludes(rigidity);
    command->add_option("--modulus", check->added.modulus,
                        "Flange modulus of elasticity for the rigidity index J, psi or with its unit (200 GPa), at design and "
                        "ambient temperature (default each design's flange_modulus)")
        ->option_text("E_DESIGN[,E_AMBIENT]");
    command->add_flag("--bolt-spacing", check->added.bolt_spacing,
                      "Raised faces: the bolt spacing and the flange stresses corrected for it join "
                      "the checks");
    command->add_option("--efficiency", check->added.efficiency,
                        "Blind flange: joint efficiency E, 1.0 0.9 ... 0.4 (default 1.0)")
        ->option_text(efficiency_option_text());
    add_rule_options(command, check->added.rules);
    command->add_flag("--json", check->json, "Write one JSON object instead of the table");
    command->add_option("-j,--jobs", check->jobs,
                        "Designs checked at a time (default the processors available); the output is the same")
        ->option_text("N")
        ->check(CLI::Range(1u, 4096u));
    command->add_option("--files-from", check->files_from,
                        "Also check the design files named in FILE, one a line, after those given "
                        "(- for standard input): a batch longer than a command line holds")
        ->option_text("FILE");
    command->add_option("--register", check->register_file,
                        "A flange register to check instead of design files: a .csv or .jsonl file, one "
                        "joint per row, or - for standard input")
        ->option_text("FILE");
    command->add_option("--register-format", check->register_format,
                        "The register's format when its name does not say: csv or jsonl")
        ->option_text("csv|jsonl");
    command->add_option("--units", check->units,
                        "The units of the lines' figures: si or us (default each design's own); with "
                        "--register, of bare numbers in rows without a units column (default us)")
        ->option_text("si|us");
    command->add_option("--csv", check->csv_output,
                        "Register: also write one CSV row per joint (tag, verdict, governing check, its "
                        "ratio, every check's ratio) to FILE")
        ->option_text("FILE");
    command->add_option("--html", check->html_output,
                        "Register: also write a summary page with plots and every joint to FILE")
        ->option_text("FILE");
    command->callback(
        [check, designs, &exit_status] {
            exit_status = run_check_command(*check, taken_designs.empty() ? designs->results() : taken_designs);
        });
    // With the names taken before the parser reads the line, the option has
    // none and must not be required (take_check_designs leaves them to the
    // parser when there are none, so that it names what is missing).
    // (--register takes the names' place, so they are not required here;
    // run_check_command says when neither is given.)
    command->preparse_callback([designs](std::size_t) { designs->required(false); });
}
