#include "qmr/fields_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>

#include "documents/design_file.h"
#include "qmr/command_output.h"
#include "qmr/field_descriptions.h"

namespace {

constexpr std::size_t name_column_chars = 24;
constexpr std::size_t unit_column_chars = 9;

std::string padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// What a value of the field is: a 16-bit integer, a double, or text.
const char* value_kind(const field_description& field) {
    for (const design_field& stored : design_fields)
        if (std::string_view(stored.name) == field.name) return stored.int16_member != nullptr ? "integer" : "number";
    return "text";
}

}  // namespace

std::string fields_listing() {
    std::string text = padded("NAME", name_column_chars) + padded("UNIT", unit_column_chars) + "MEANING\n";
    for (const field_description& field : field_descriptions()) {
        std::string meaning = field.meaning;
        if (!field.codes.empty()) {
            meaning += "; by name:";
            for (std::size_t i = 0; i < field.codes.size(); ++i)
                meaning += std::string(i == 0 ? " " : ", ") + field.codes[i].name;
        }
        text += padded(field.name, name_column_chars) + padded(field.unit, unit_column_chars) + meaning + "\n";
    }
    return text;
}

std::string fields_json() {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const field_description& field : field_descriptions()) {
        nlohmann::ordered_json entry;
        entry["name"] = field.name;
        entry["kind"] = value_kind(field);
        entry["unit"] = field.unit;
        entry["meaning"] = field.meaning;
        if (!field.codes.empty()) {
            nlohmann::ordered_json codes = nlohmann::ordered_json::array();
            for (const code_name& code : field.codes) codes.push_back({{"code", code.code}, {"name", code.name}});
            entry["codes"] = codes;
        }
        fields.push_back(entry);
    }
    nlohmann::ordered_json root;
    root["fields"] = fields;
    return root.dump(2) + "\n";
}

void add_fields_command(CLI::App& app, int& exit_status) {
    auto json = std::make_shared<bool>(false);
    CLI::App* command =
        app.add_subcommand("fields", "List every field of a design file with its unit and meaning");
    command->add_flag("--json", *json, "Write one JSON object instead of the listing");
    command->callback([json, &exit_status] {
        exit_status = write_standard_output(*json ? fields_json() : fields_listing()) ? exit_done : exit_failure;
    });
}
