#include "qmr/field_descriptions.h"

#include "analysis/flange_design.h"

namespace {

const std::vector<code_name> type_codes = {
    {stored_value(flange_type_code::blind), "blind"},
    {stored_value(flange_type_code::flat_face), "flat_face"},
    {stored_value(flange_type_code::raised_face), "raised_face"}};
const std::vector<code_name> category_codes = {
    {stored_value(flange_category_code::integral), "integral"},
    {stored_value(flange_category_code::loose), "loose"},
    {stored_value(flange_category_code::lap_joint), "lap_joint"}};

}  // namespace

const std::vector<field_description>& field_descriptions() {
    static const std::vector<field_description> table = {
        {"description", "", "job description, printable characters, at most 65 bytes", {}},
        {"flange_type", "", "flange type: 0 blind flange (UG-34), 1 flat face (Appendix Y), 2 raised face (Appendix 2)",
         type_codes},
        {"flange_category", "", "flange category: 1 integral, 2 loose, 3 lap-joint; 0 for a blind flange",
         category_codes},
        {"reserved_word", "", "kept as stored; nothing reads it", {}},
        {"output_device", "", "report device when saved: 0 LPT1, 1 disk file, 2 screen, 3 COM1", {}},
        {"g0", "inch", "hub thickness at the small end, g0", {}},
        {"g1", "inch", "hub thickness at the back of the flange, g1", {}},
        {"hub_length", "inch", "length of the hub, h", {}},
        {"flange_od", "inch", "flange outside diameter, A", {}},
        {"flange_id", "inch", "flange inside diameter, B", {}},
        {"bolt_circle", "inch", "bolt circle diameter, C", {}},
        {"bolt_hole_diameter", "inch", "bolt-hole diameter, D", {}},
        {"flange_thickness", "inch", "flange thickness, t", {}},
        {"spacer_thickness", "inch", "spacer thickness between the two flat faces, ts", {}},
        {"contact_distance", "inch", "radial distance from the bolt circle to where the flat faces meet, hC", {}},
        {"bolt_count", "", "number of bolts, n", {}},
        {"threaded_ends", "", "threaded ends of each bolt, N (1 or 2)", {}},
        {"bolt_diameter", "inch", "nominal bolt diameter", {}},
        {"bolt_length", "inch", "bolt length (shown in the report only)", {}},
        {"bolt_area", "sq inch", "minimum stress area of one bolt", {}},
        {"gasket_od", "inch", "gasket outside diameter", {}},
        {"gasket_id", "inch", "gasket inside diameter", {}},
        {"gasket_width", "inch", "effective gasket seating width, b", {}},
        {"gasket_m", "", "gasket factor, m", {}},
        {"gasket_y", "psi", "gasket seating stress, y", {}},
        {"flange_modulus", "psi", "modulus of elasticity of the flange, Ef", {}},
        {"bolt_modulus", "psi", "modulus of elasticity of the bolts, Eb", {}},
        {"flange_allowable", "psi", "allowable flange stress, Sf", {}},
        {"hub_allowable", "psi", "allowable hub stress, Sn", {}},
        {"bolt_allowable_ambient", "psi", "allowable bolt stress at ambient temperature, Sa", {}},
        {"bolt_allowable_design", "psi", "allowable bolt stress at design temperature, Sb", {}},
        {"pressure", "psig", "working pressure, P", {}},
    };
    return table;
}

const field_description* describe_field(std::string_view name) {
    for (const field_description& field : field_descriptions())
        if (name == field.name) return &field;
    return nullptr;
}

std::optional<std::int16_t> code_of_name(std::string_view name, std::string_view text) {
    if (const field_description* field = describe_field(name))
        for (const code_name& code : field->codes)
            if (text == code.name) return code.code;
    return std::nullopt;
}

const char* name_of_code(std::string_view name, std::int16_t code) {
    if (const field_description* field = describe_field(name))
        for (const code_name& entry : field->codes)
            if (entry.code == code) return entry.name;
    return nullptr;
}
