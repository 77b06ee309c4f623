// The geometry checks that come before every analysis and every preview.
#pragma once

// Evaluates the nine geometry rules on flange_design, all of them, then
// shows the messages of the failed ones in rule order with question_box;
// Cancel ends the listing.  Answers 1 when no rule failed, 0 otherwise
// (whatever the user answered).
int check_geometry();

// The same rules without those that concern only the hub (g0 not above
// g1), for a ring flange calculated without its hub.
int check_geometry_without_hub();
