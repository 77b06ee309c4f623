#include "analysis/analysis_run.h"

#include "analysis/flange_design.h"
#include "analysis/prompt.h"

analysis_outcome run_analysis_steps() {
    const std::int16_t type = flange_design.flange_type;
    // Only a design file can bring a type outside 0..2; no analysis exists
    // for it, and refusing it keeps an unanalysed design from being marked.
    if (design_defined == 0 || type < 0 || type > 2) {
        prompt().message_box(bell::standard_output,
                             "ERROR: cannot proceed with analysis. Invalid data.");
        return design_defined == 0 ? analysis_outcome::not_defined
                                   : analysis_outcome::invalid_type;
    }

    // From here until a run completes, the report is refused.
    analysis_mark = mark_blank;
    if (check_geometry() == 0) {
        return analysis_outcome::geometry_errors;
    }
    clear_results();
    if (type != 0) {
        compute_flange_factors();  // a stop here shows its message; the analysis decides
    }
    int completed = 0;
    switch (type) {
    case 0:
        completed = analyze_ug34();
        break;
    case 1:
        completed = analyze_appendix_y();
        break;
    default:
        completed = analyze_appendix_2();
        break;
    }
    if (completed == 0) {
        return analysis_outcome::stopped;
    }
    analysis_mark = mark_bullet;
    return analysis_outcome::completed;
}
