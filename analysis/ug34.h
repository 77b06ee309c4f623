// Blind flange cover: required thickness of an unstayed flat head.
#pragma once

// Asks the head attachment factor C through prompt().ask_head_factor (the
// answer is kept in head_factor, accepted or not), refuses C outside
// 0.25 .. 0.3, and leaves the bolt loads, hg and the required thicknesses for
// the seven joint efficiencies in analysis_results.  Answers 1 when all
// fourteen thicknesses were computed, 0 when it stopped on a message.
int analyze_ug34();
