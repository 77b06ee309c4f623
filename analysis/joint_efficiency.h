// The joint efficiencies E of a blind flange's columns of required cover
// thickness (UG-34), and the lookup of one of them.
#pragma once

#include "analysis/flange_design.h"

// The efficiencies in column order: the ug34 analysis leaves the required
// thickness for joint_efficiencies[i] in t_required_op[i] and t_required_gs[i].
inline constexpr double joint_efficiencies[analysis_results_record::joint_efficiency_count] = {
    1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4};

// The column of a joint efficiency E, or -1 for any other value.
int joint_efficiency_index(double joint_efficiency);
inline bool is_joint_efficiency(double joint_efficiency) {
    return joint_efficiency_index(joint_efficiency) >= 0;
}

// A blind flange after its analysis: the larger of the two required cover
// thicknesses in the column `index`, and which one it is.
struct required_cover {
    double thickness_in;
    bool seating_governs;  // the gasket-seating column, else the operating one
};
required_cover required_cover_thickness(const analysis_results_record& results, int index);
