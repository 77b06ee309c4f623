// Flat-face flange pair with metal-to-metal contact outside the bolt circle.
#pragma once

// Loads, contact force, flange rotation, hub moment and shear, bolt load and
// prestress, and the stresses at the bolt circle and the inside diameter,
// from flange_design, external_moment and the flange factors already in
// analysis_results.  Answers 1 when every result was computed, 0 when it
// stopped on a message (results written before the stop stay).
int analyze_appendix_y();
