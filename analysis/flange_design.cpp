#include "analysis/flange_design.h"

#include <cstring>

flange_design_record flange_design{};
analysis_results_record analysis_results{};
char description[description_size] = {};
double external_moment = 0.0;
double head_factor = 0.3;
std::int16_t design_defined = 0;
char analysis_mark = mark_blank;

void clear_inputs() {
    flange_design = flange_design_record{};
    design_defined = 0;
}

void clear_results() {
    analysis_results = analysis_results_record{};
}
