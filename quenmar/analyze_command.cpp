#include "quenmar/analyze_command.h"

#include "analysis/analysis_run.h"
#include "quenmar/output_devices.h"
#include "ui/message.h"

void run_analysis() {
    if (run_analysis_steps() != analysis_outcome::completed) return;
    // Cancel leaves the results valid; they can be printed later.
    if (question_box("Analysis is complete. View the results on screen?") != 'O') return;
    // The device chosen before is not restored: after the view it is LPT1.
    set_output_device(device_screen);
    print_report();
    set_output_device(device_lpt1);
}
