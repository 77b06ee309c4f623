#include "analysis/analysis_guards.h"

#include <cmath>
#include <iterator>

#include "analysis/prompt.h"

namespace {

struct field_message {
    design_field field;
    const char* message;
};

constexpr const char* dimensions = "Insufficient data: check flange dimensions!";
constexpr const char* bolts = "Insufficient data: check bolt data!";
constexpr const char* gasket = "Insufficient data: check gasket data!";
constexpr const char* materials = "Insufficient data: check material properties!";
constexpr const char* pressure = "Insufficient data: check pressure!";
constexpr const char* moment = "Insufficient data: check external moment!";

// Every real input, by group.
constexpr field_message group_messages[] = {
    {&flange_design_record::g0, dimensions},
    {&flange_design_record::g1, dimensions},
    {&flange_design_record::hub_length, dimensions},
    {&flange_design_record::flange_od, dimensions},
    {&flange_design_record::flange_id, dimensions},
    {&flange_design_record::bolt_circle, dimensions},
    {&flange_design_record::bolt_hole_diameter, dimensions},
    {&flange_design_record::flange_thickness, dimensions},
    {&flange_design_record::spacer_thickness, dimensions},
    {&flange_design_record::contact_distance, dimensions},
    {&flange_design_record::bolt_diameter, bolts},
    {&flange_design_record::bolt_length, bolts},
    {&flange_design_record::bolt_area, bolts},
    {&flange_design_record::gasket_od, gasket},
    {&flange_design_record::gasket_id, gasket},
    {&flange_design_record::gasket_width, gasket},
    {&flange_design_record::gasket_m, gasket},
    {&flange_design_record::gasket_y, gasket},
    {&flange_design_record::flange_modulus, materials},
    {&flange_design_record::bolt_modulus, materials},
    {&flange_design_record::flange_allowable, materials},
    {&flange_design_record::hub_allowable, materials},
    {&flange_design_record::bolt_allowable_ambient, materials},
    {&flange_design_record::bolt_allowable_design, materials},
    {&flange_design_record::pressure, pressure},
};

const char* group_message(design_field field) {
    for (const auto& entry : group_messages) {
        if (entry.field == field) {
            return entry.message;
        }
    }
    return message_check_input;
}

using result_slot = double analysis_results_record::*;

constexpr result_slot result_slots[] = {
    &analysis_results_record::W_op,     &analysis_results_record::W_gs,
    &analysis_results_record::H,        &analysis_results_record::Hd,
    &analysis_results_record::Hg,       &analysis_results_record::Ht,
    &analysis_results_record::Hc,       &analysis_results_record::Q,
    &analysis_results_record::hd,       &analysis_results_record::hg,
    &analysis_results_record::ht,       &analysis_results_record::Md,
    &analysis_results_record::Mg,       &analysis_results_record::Mt,
    &analysis_results_record::Mo_op,    &analysis_results_record::Mo_gs,
    &analysis_results_record::Mh,       &analysis_results_record::Ms,
    &analysis_results_record::Sr_op,    &analysis_results_record::St_op,
    &analysis_results_record::Sh_op,    &analysis_results_record::Sb_op,
    &analysis_results_record::Sr_gs,    &analysis_results_record::St_gs,
    &analysis_results_record::Sh_gs,    &analysis_results_record::Sb_gs,
    &analysis_results_record::theta_E,  &analysis_results_record::factor_f,
    &analysis_results_record::factor_F, &analysis_results_record::factor_V,
    &analysis_results_record::factor_T, &analysis_results_record::factor_U,
    &analysis_results_record::factor_Y, &analysis_results_record::factor_Z,
    &analysis_results_record::factor_K,
};

}  // namespace

int inputs_finite(std::initializer_list<design_field> fields, bool with_moment) {
    for (design_field field : fields) {
        if (!std::isfinite(flange_design.*field)) {
            prompt().message_box(bell::none, group_message(field));
            return 0;
        }
    }
    if (with_moment && !std::isfinite(external_moment)) {
        prompt().message_box(bell::none, moment);
        return 0;
    }
    return 1;
}

int results_finite() {
    bool finite = true;
    for (result_slot slot : result_slots) {
        finite = finite && std::isfinite(analysis_results.*slot);
    }
    for (int i = 0; i < analysis_results_record::joint_efficiency_count; ++i) {
        finite = finite && std::isfinite(analysis_results.t_required_op[i]) &&
                 std::isfinite(analysis_results.t_required_gs[i]);
    }
    if (!finite) {
        prompt().message_box(bell::none, message_check_input);
        return 0;
    }
    return 1;
}

// A slot added to the record without a line above would escape the check.
static_assert(std::size(result_slots) * sizeof(double) +
                      2 * analysis_results_record::joint_efficiency_count * sizeof(double) ==
                  sizeof(analysis_results_record),
              "results_finite must see every result slot");
