#include "app/analyze_command.h"

#include "analysis/analysis_run.h"
#include "analysis/flange_design.h"
#include "files/report.h"
#include "ui/message.h"

void run_analysis() {
    if (run_analysis_steps() != analysis_outcome::completed) return;
    if (question_box("Analysis is complete. View the results on screen?") != 'O') return;
    // Cancel leaves the results valid; they can be printed later.
    compose_report();
    flange_design.output_device = 0;
}
