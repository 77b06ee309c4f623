#include "qmr/design_edit_commands.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/flange_design.h"
#include "documents/design_file.h"
#include "documents/number_text.h"
#include "platform/file_replace.h"
#include "qmr/command_output.h"
#include "qmr/design_analysis.h"
#include "qmr/field_descriptions.h"

std::string format_real(double value) {
    char text[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
    const std::to_chars_result end =
        plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

namespace {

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
        number_status status = a.field->int16_member != nullptr ? parse_int16(value, a.int16)
                                                                 : parse_real(value, a.real);
        // flange_type and flange_category also by name (raised_face).
        const field_description* described = describe_field(name);
        if (status == number_status::not_a_number && described != nullptr && !described->codes.empty()) {
            if (const std::optional<std::int16_t> code = code_of_name(name, value)) {
                a.int16 = *code;
                parsed.push_back(a);
                continue;
            }
            std::string names;
            for (const code_name& code : described->codes) names += std::string(names.empty() ? "" : ", ") + code.name;
            say("qmr " + command + ": " + name + ": neither a number nor one of " + names + ": " + value);
            return std::nullopt;
        }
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

// With `names`, a code that has a name is written by it (raised_face).
int run_show(const std::string& design, bool names) {
    if (!output_spares_design("show", design, "")) return exit_failure;
    if (!load_stored_design("show", design)) return exit_failure;
    // A description written by another program may hold control
    // characters; they are shown escaped so that each field stays one line
    // and none reaches the terminal.
    std::string text = "description=" + escaped_controls(current_description()) + "\n";
    for (const auto& field : design_fields) {
        text += field.name;
        text += '=';
        const char* name = field.int16_member != nullptr && names
                               ? name_of_code(field.name, flange_design.*field.int16_member)
                               : nullptr;
        if (name != nullptr) text += name;
        else if (field.int16_member != nullptr) text += std::to_string(flange_design.*field.int16_member);
        else text += format_real(flange_design.*field.real_member);
        text += '\n';
    }
    return write_standard_output(text) ? exit_done : exit_failure;
}

// Writes the current design as save_file does and says so;
// a failure names the file and the reason.  The caller holds the design
// file lock where the file may exist.
int save_design(const std::string& design, replace_mode how) {
    int error = 0;
    if (!write_design_image(design, current_design_image(), error, how)) {
        say("qmr: " + design + ": cannot save: " + failure_reason(error));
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
            else say("qmr: " + design + ": cannot save: " + failure_reason(create_error));
            return exit_failure;
        }
        say("File " + design + " successfully saved!");
        return exit_done;
    }
    design_file_lock lock;
    int lock_error = 0;
    if (!lock.acquire(design, lock_error)) {
        say("qmr: " + design + ": cannot save: " + failure_reason(lock_error));
        return exit_failure;
    }
    return save_design(design, replace_mode::replace);
}

}  // namespace

int set_design_fields(const std::string& design, const std::vector<std::string>& arguments) {
    if (!design_name_usable("set", design)) return exit_failure;
    const auto assignments = parse_assignments("set", arguments);
    if (!assignments) return exit_failure;
    design_file_lock lock;
    int lock_error = 0;
    if (!lock.acquire(design, lock_error)) {
        say("qmr: " + design + ": cannot save: " + failure_reason(lock_error));
        return exit_failure;
    }
    if (!load_stored_design("set", design)) return exit_failure;
    apply_assignments(*assignments);
    return save_design(design, replace_mode::replace);
}

void add_design_edit_commands(CLI::App& app, int& exit_status) {
    CLI::App* show = app.add_subcommand("show", "List a design file's stored inputs as name=value lines");
    struct show_options {
        std::string design;
        bool names = false;
    };
    auto shown = std::make_shared<show_options>();
    show->add_option("design", shown->design, "Design file (.qmr)")->required();
    show->add_flag("--names", shown->names,
                   "flange_type and flange_category by name (raised_face, lap_joint) instead of number");
    show->callback([shown, &exit_status] { exit_status = run_show(shown->design, shown->names); });

    struct new_options {
        std::string design;
        bool force = false;
        std::vector<std::string> assignments;
    };
    auto created = std::make_shared<new_options>();
    CLI::App* create = app.add_subcommand("new", "Create a design file");
    create->add_option("design", created->design, "Design file (.qmr)")->required();
    create->add_option("assignments", created->assignments, "Fields to set, name=value");
    create->add_flag("--force", created->force, "Replace an existing file");
    create->callback([created, &exit_status] {
        exit_status = run_new(created->design, created->force, created->assignments);
    });

    struct set_options {
        std::string design;
        std::vector<std::string> assignments;
    };
    auto changed = std::make_shared<set_options>();
    CLI::App* set = app.add_subcommand("set", "Change fields of an existing design file");
    set->add_option("design", changed->design, "Design file (.qmr)")->required();
    set->add_option("assignments", changed->assignments, "Fields to set, name=value")->required();
    set->callback([changed, &exit_status] {
        exit_status = set_design_fields(changed->design, changed->assignments);
    });
}
