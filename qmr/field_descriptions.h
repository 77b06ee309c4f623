// What each stored field of a design file is, for a person at a shell: its
// unit and meaning (qmr fields), and the names of the codes of flange_type
// and flange_category, which new and set take beside the numbers and the
// JSON documents give beside the codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct code_name {
    std::int16_t code;
    const char* name;  // lower case with underscores: raised_face, lap_joint
};

struct field_description {
    const char* name;     // as the design file's field table names it
    const char* unit;     // "inch", "psi", "" for a count or a code
    const char* meaning;  // one line
    std::vector<code_name> codes;  // the named codes, empty for a number
};

// Every stored field in file order: the description, then the fields of
// the design file's field table.
const std::vector<field_description>& field_descriptions();
// The entry of `name`, or nullptr.
const field_description* describe_field(std::string_view name);

// The code named `text` for the field `name` (raised_face: 2), or nothing.
std::optional<std::int16_t> code_of_name(std::string_view name, std::string_view text);
// The name of `code` for the field `name` (2: raised_face), or nullptr when
// the field has no named codes or the code no name.
const char* name_of_code(std::string_view name, std::int16_t code);
