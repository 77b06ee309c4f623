// Bolt spacing of a raised-face flange (ASME VIII-2 4.16, Table 4.16.11,
// to which the current VIII-1 Appendix 2 refers; the rule comes from the
// Taylor Forge method): the spacing of the bolts on the bolt circle against
// the largest spacing that still seats the gasket evenly, and the factor by
// which a wider spacing raises the flange moments.
//
// Lengths in inch.
#pragma once

#include "analysis/flange_design.h"

struct bolt_spacing {
    double Bs_in;      // pi C / n: the bolt spacing on the bolt circle
    double Bs_max_in;  // 2a + 6t / (m + 0.5)
    double Bsc;        // max(1, sqrt(Bs / (2a + t)))
    bool within;       // Bs <= Bs,max
};

// The spacing of n bolts of diameter a on the bolt circle C of a flange of
// thickness t with a gasket of factor m.  n and C must be above 0, and 2a + t and
// m + 0.5 above 0 (the caller checks); the figures are then finite for
// finite inputs.
bool bolt_spacing_defined(double C_in, int n, double a_in, double t_in, double m);
bolt_spacing compute_bolt_spacing(double C_in, int n, double a_in, double t_in, double m);

// The results of a raised-face analysis with both total moments and the
// flange stresses they give (radial, tangential and hub, for both
// conditions) multiplied by Bsc; loads and bolt stresses stay as they are.
// Every stress formula of the analysis is linear in its moment, so this is
// the analysis with corrected moments.
analysis_results_record bolt_spacing_corrected(const analysis_results_record& results, double Bsc);
