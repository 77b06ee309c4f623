// The flange rigidity index J of ASME VIII-1 Appendix 2 (2-14) of a
// raised-face flange, for the operating condition and for gasket seating,
// each against the limit 1.0.
//
// It takes a design and the results of its completed Appendix 2 analysis
// (the flange factors and the two total moments) and recomputes the
// analysis's h0 and L from them with the analysis's own association, so
// that the index belongs to exactly the figures the report prints.
#pragma once

#include "analysis/flange_design.h"

enum class rigidity_formula {
    integral,        // J = 52.14 V M0 / (L E g0^2 KI h0)
    loose_with_hub,  // J = 52.14 VL M0 / (L E g0^2 KL h0)
    without_hub,     // J = 109.4 M0 / (E t^3 KL ln K): loose without the hub, lap joint
};

inline constexpr double rigidity_limit = 1.0;

struct rigidity_condition {
    double modulus_psi;   // E for the condition
    double moment_in_lb;  // M0 for the condition, as the analysis left it
    double J;             // not finite when the inputs give it no value
    bool pass;            // J finite and at most rigidity_limit
};

struct flange_rigidity {
    rigidity_formula formula;
    double factor_K;  // KI = 0.3 or KL = 0.2
    rigidity_condition operating;  // Mo_op, E at design temperature
    rigidity_condition seating;    // Mo_gs, E at ambient temperature
};

// Whether the check applies to `design`: raised-face flanges only.
bool rigidity_applies(const flange_design_record& design);

// The index for both conditions.  `hub` is the answer the analysis had to
// the hub question of a loose flange.  Both moduli are in psi.  J is taken
// from the magnitude of each moment: a moment of either sign rotates the
// flange.
flange_rigidity flange_rigidity_index(const flange_design_record& design,
                                      const analysis_results_record& results,
                                      double modulus_design_psi, double modulus_ambient_psi, bool hub);

// Whether both indices have a value.  A check value that is not finite
// stops a command as a non-finite result stops an analysis, with the
// analyses' "check input data" message, instead of failing the design.
bool rigidity_finite(const flange_rigidity& rigidity);
