#include "analysis/joint_efficiency.h"

int joint_efficiency_index(double joint_efficiency) {
    for (int i = 0; i < analysis_results_record::joint_efficiency_count; ++i)
        if (joint_efficiencies[i] == joint_efficiency) return i;
    return -1;
}

required_cover required_cover_thickness(const analysis_results_record& results, int index) {
    const double operating = results.t_required_op[index];
    const double seating = results.t_required_gs[index];
    return seating > operating ? required_cover{seating, true} : required_cover{operating, false};
}
