// Raised-face flange with a ring-type gasket inside the bolt circle.
#pragma once

// Bolt loads, bolt areas, moments and the hub, radial and tangential stresses
// for operating and gasket-seating conditions, from flange_design,
// external_moment and the flange factors already in analysis_results.
// Expects the results cleared and then the factors computed, as the
// analysis run does: of the result slots it checks for NaN and infinity only
// those the two steps write.
// Answers 1 when every result was computed, 0 when it stopped on a message
// (results written before the stop stay in analysis_results).
int analyze_appendix_2();

// A loose flange (category 2) calculated as a ring without its hub, as the
// answer No to the hub question gives, but with g0, g1 and the hub length
// unused: the loose flange's moment arms, the tangential stress from Y, no
// radial or hub stress.  Needs only the ring factors in analysis_results
// (compute_ring_factors).
int analyze_appendix_2_without_hub();
