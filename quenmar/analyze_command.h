// The Analyze command of the Run menu and the calculator icon.
#pragma once

// Refuses a design that no command has defined ("ERROR: cannot proceed
// with analysis. Invalid data." with the bell), checks the geometry (each
// broken rule in a box of its own, Cancel ending the listing), computes
// the flange factors and runs the analysis of the flange type, whose
// messages and questions come in the toolkit's boxes.  When the analysis
// completes, the Run menu's " Analyze flange" carries the bullet and the
// user is asked "Analysis is complete. View the results on screen?"; Okay
// shows the report on the screen, after which the report device is LPT1.
void run_analysis();
