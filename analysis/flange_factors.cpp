#include "analysis/flange_factors.h"

#include <cmath>

#include "analysis/flange_design.h"
#include "analysis/prompt.h"

namespace {

constexpr const char* message_dimensions = "Insufficient data: check flange dimensions!";

struct ring_factors {
    double K, Z, T, U, Y;
};

void refuse_dimensions() {
    prompt().message_box(bell::standard_output, message_dimensions);
}

// f, F and V of a flange with a tapered hub (categories other than 3, and
// category 1 only when g1 differs from g0).  Answers 0 after showing the
// message when the dimensions give no usable value.
int compute_hub_factors() {
    const flange_design_record& d = flange_design;
    analysis_results_record& r = analysis_results;
    const double B = d.flange_id;
    const double h = d.hub_length;
    const double g0 = d.g0;
    const double g1 = d.g1;

    if (B == 0.0 || h == 0.0 || g1 == 0.0 || g0 == 0.0) {
        refuse_dimensions();
        return 0;
    }
    if (d.flange_category != 1 && d.flange_category != 2) {
        return 1;  // no hub factors are defined for this category
    }
    // A NaN or an infinity, or a negative g0 * B under the root of h0, gives
    // no real factor.
    if (!std::isfinite(B) || !std::isfinite(h) || !std::isfinite(g1) || !std::isfinite(g0) ||
        g0 * B < 0.0) {
        refuse_dimensions();
        return 0;
    }

    const double A = g1 / g0 - 1.0;
    const double h0 = std::sqrt(g0 * B);
    const double x = h / h0;
    const double C = (x * x) * (x * x) * 43.68;
    const double A1_cubed = (A + 1.0) * (A + 1.0) * (A + 1.0);

    const double C1 = A * 0.0833333 + 0.3333333;
    const double C2 = A * 0.0505952 + 0.1190476;
    const double C3 = A * 0.0027778 + 0.0047619;
    const double C4 = (A * 3.0 + 1.0) / C + A * 0.0117063 + 0.0305556;
    const double C5 = A * 0.0049603 - A1_cubed / C + 0.0111111;
    const double C6 = 0.003373 * A + 1.0 / C + 0.0083333;
    const double C7 = (((2.5 * A + 10.7142857) * A + 16.0714286) * A + 8.5714286) / C +
                      A * 0.0413961 + 0.0775613;
    const double C8 = (((0.4545455 * A + 1.7142857) * A + 2.1428571) * A + 0.8571429) / C +
                      A * 0.0028416 + 0.0044733;
    const double C9 = (((0.297619 * A + 1.3928571) * A + 2.3571429) * A + 0.5) / C +
                      0.0088339 * A + 0.0176257;
    const double C10 = 0.0042614 * A -
                       (((1.0833333 * A + 2.8928571) * A + 2.3571429) * A + 0.5) / C + 0.007672;
    const double C11 = (((0.1190476 * A + 0.5357143) * A + 0.8571429) * A + 0.5) / C +
                       A * 0.00265 + 0.0051257;
    const double C12 = (((0.1090909 * A + 0.4051948) * A + 0.5142857) * A + 0.2285714) / C +
                       A * 0.0002364 + 0.0003419;
    const double C13 = (((0.0428571 * A + 0.1571429) * A + 0.1714286) * A + 0.0285714) / C +
                       0.0005634 * A + 0.0009151;
    const double C14 = A * 0.0003096 -
                       (((0.1 * A + 0.2428571) * A + 0.1714286) * A + 0.0285714) / C + 0.0004738;
    const double C15 = (((0.0190476 * A + 0.0714286) * A + 0.0857143) * A + 0.0285714) / C +
                       A * 0.000175 + 0.0002802;

    const double C16 = 2.0 * C8 * C3 * C2 - (C8 * C8 * C1 + C12 * (C2 * C2) + C7 * (C3 * C3)) +
                       C12 * C7 * C1;
    if (C16 == 0.0 || !std::isfinite(C16)) {
        refuse_dimensions();
        return 0;
    }
    const double C17 = ((C13 * C2 + C9 * C3) * C8 - (C13 * C7 * C3 + C12 * C9 * C2 + C8 * C8 * C4) +
                        C12 * C7 * C4) /
                       C16;
    const double C18 =
        ((C14 * C2 + C10 * C3) * C8 - (C14 * C7 * C3 + C12 * C10 * C2 + C8 * C8 * C5) +
         C12 * C7 * C5) /
        C16;
    const double C19 =
        ((C15 * C2 + C11 * C3) * C8 - (C15 * C7 * C3 + C12 * C11 * C2 + C8 * C8 * C6) +
         C12 * C7 * C6) /
        C16;
    const double C20 =
        ((C13 * C2 + C8 * C4) * C3 - (C13 * C8 * C1 + C12 * C4 * C2 + C9 * (C3 * C3)) +
         C12 * C9 * C1) /
        C16;
    const double C21 =
        ((C14 * C2 + C8 * C5) * C3 - (C14 * C8 * C1 + C12 * C5 * C2 + C10 * (C3 * C3)) +
         C12 * C10 * C1) /
        C16;
    const double C22 =
        ((C15 * C2 + C8 * C6) * C3 - (C15 * C8 * C1 + C12 * C6 * C2 + C11 * (C3 * C3)) +
         C12 * C11 * C1) /
        C16;
    const double C23 =
        ((C9 * C3 + C8 * C4) * C2 - (C9 * C8 * C1 + C13 * (C2 * C2) + C7 * C4 * C3) +
         C13 * C7 * C1) /
        C16;
    const double C24 =
        ((C10 * C3 + C8 * C5) * C2 - (C10 * C8 * C1 + C14 * (C2 * C2) + C7 * C5 * C3) +
         C14 * C7 * C1) /
        C16;
    const double C25 =
        ((C8 * C6 + C11 * C3) * C2 - (C11 * C8 * C1 + C15 * (C2 * C2) + C7 * C6 * C3) +
         C15 * C7 * C1) /
        C16;

    const double C26 = std::sqrt(std::sqrt(C)) * -0.7071068;
    const double C27 = (C26 - 1.0) * C17 - 0.4166667 + C20;
    const double C28 = (C26 - 1.0) * C19 - 0.0833333 + C22;
    const double C29 = std::sqrt(C) * -0.5;
    const double C30 = std::sqrt(std::sqrt(C * C * C)) * -0.3535534;
    const double C31 = 1.5 * A - C17 * C30;
    const double C32 = 0.5 - C30 * C19;
    const double C33 =
        C32 * 0.5 * C26 - (0.5 * C30 * C28 + C32 * C29 * C27) + C31 * C29 * C28;
    if (C33 == 0.0 || !std::isfinite(C33)) {
        refuse_dimensions();
        return 0;
    }
    const double C34 = (1.0 - C26) * C18 - C21 + 0.0833333;
    const double C35 = C30 * C18;
    const double C36 = (C28 * C35 - C34 * C32) * C29 / C33;
    const double C37 =
        (C34 * C31 * C29 - (C34 * 0.5 * C30 + C29 * C27 * C35) + 0.5 * C26 * C35) / C33;

    // The quarter powers are taken as two square roots, the cube as a
    // product of three factors.
    const double F_denominator = (std::sqrt(std::sqrt(C)) * A1_cubed / C) * 0.7779637;
    const double V_denominator = (std::sqrt(std::sqrt(1.0 / C)) * A1_cubed) * 1.285407;

    double f = 0.0;
    double F = 0.0;
    double V = 0.0;
    if (d.flange_category == 1) {
        const double E1 = C17 * C36 + C37 * C19 + C18;
        const double E2 = C20 * C36 + C22 * C37 + C21;
        const double E3 = C25 * C37 + C23 * C36 + C24;
        const double E4 =
            (C36 + 1.0) * 0.25 - E3 * 0.2 + (-1.5) * E2 + C37 * 0.0833333 - E1;
        const double E5 = (A * 0.1666667 + 0.5) * E1 + (A * 0.0095238 + 0.0142857) * E3 +
                          (A * 0.1309524 + 0.25) * E2;
        const double E6 = A * -0.0138889 - ((3.0 / C + 0.0277778) * A + 0.0583333) * C36 -
                          ((0.0083333 * A + 1.0 / C) + 0.0166667) * C37 - 0.025 + E5;
        f = C36 / (A + 1.0);
        if (f < 1.0) {
            f = 1.0;
        }
        F = -(E6 / F_denominator);
        V = E4 / V_denominator;
    } else {  // category 2
        const double N = ((A * 0.1666667 + 0.5) * C18 + (A * 0.0095238 + 0.0142857) * C24 +
                          (A * 0.1309524 + 0.25) * C21) -
                         (0.0138889 * A + 0.025);
        f = 1.0;
        F = -(N / F_denominator);
        V = ((-1.5 * C21 - C24 * 0.2) - C18 + 0.25) / V_denominator;
    }
    if (!std::isfinite(f) || !std::isfinite(F) || !std::isfinite(V)) {
        refuse_dimensions();
        return 0;
    }
    r.factor_f = f;
    r.factor_F = F;
    r.factor_V = V;
    return 1;
}

// K = A / B and the shape factors of the ring.  Answers 0 when they do not
// exist: B zero, or K not above 1 (a negative flange_id passes the geometry
// checks), where log10 and the K - 1 divisors fail.
int compute_ring_factors(ring_factors& ring) {
    const double B = flange_design.flange_id;
    if (B == 0.0) {
        return 0;
    }
    const double K = flange_design.flange_od / B;
    if (!(K > 1.0) || !std::isfinite(K)) {
        return 0;
    }
    const double log_K = std::log10(K);
    ring.K = K;
    ring.Z = (K * K + 1.0) / (K * K - 1.0);
    ring.T = ((log_K * 8.55246 + 1.0) * K * K - 1.0) / ((1.9448 * K * K + 1.0472) * (K - 1.0));
    ring.U = ((log_K * 8.55246 + 1.0) * K * K - 1.0) / ((K * K - 1.0) * (K - 1.0) * 1.36136);
    ring.Y = ((log_K / (K * K - 1.0)) * K * K * 5.7169 + 0.66845) / (K - 1.0);
    return std::isfinite(ring.Z) && std::isfinite(ring.T) && std::isfinite(ring.U) &&
           std::isfinite(ring.Y);
}

void store_ring_factors(const ring_factors& ring) {
    analysis_results_record& r = analysis_results;
    r.factor_K = ring.K;
    r.factor_Z = ring.Z;
    r.factor_T = ring.T;
    r.factor_U = ring.U;
    r.factor_Y = ring.Y;
}

}  // namespace

void compute_flange_factors() {
    const flange_design_record& d = flange_design;
    analysis_results_record& r = analysis_results;

    // The ring factors depend on A and B only.  Working them out first lets
    // their logarithm overlap the long hub computation; they are stored (or
    // refused) only after the hub factors, as the steps go.
    ring_factors ring;
    const int ring_defined = compute_ring_factors(ring);

    if (d.flange_category == 1 && d.g1 == d.g0) {
        // A hub of uniform thickness: the limiting values, whatever the
        // other dimensions are.
        r.factor_f = 1.0;
        r.factor_F = 0.90892;
        r.factor_V = 0.550103;
    } else if (d.flange_category != 3) {
        if (compute_hub_factors() == 0) {
            return;
        }
    }

    if (ring_defined == 0) {
        refuse_dimensions();
        return;
    }
    store_ring_factors(ring);
}

void compute_ring_factors() {
    ring_factors ring;
    if (compute_ring_factors(ring) == 0) {
        refuse_dimensions();
        return;
    }
    store_ring_factors(ring);
}
