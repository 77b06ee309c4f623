#include "analysis/appendix_2.h"

#include <cctype>
#include <cmath>

#include "analysis/analysis_guards.h"
#include "analysis/flange_design.h"
#include "analysis/prompt.h"

namespace {

constexpr const char* message_check_t = "Insufficient data: check flange dimension T!";

int refuse(const char* message) {
    prompt().message_box(bell::none, message);
    return 0;
}

int refuse_shape_factors() {
    prompt().message_box(bell::standard_error, message_check_t);
    return 0;
}

// Stresses of a flange whose hub carries moment M with the ring.
void hub_stresses(double M, double t, double B, double e, double L, double g1, double& Sr,
                  double& St, double& Sh) {
    const analysis_results_record& r = analysis_results;
    Sr = ((t * 1.33 * e + 1.0) / (t * t * B * L)) * M;
    St = (M / (t * t * B)) * r.factor_Y - Sr * r.factor_Z;
    Sh = (M / (g1 * g1 * B * L)) * r.factor_f;
}

// Stresses of a ring that takes moment M alone.
void ring_stresses(double M, double t, double B, double& Sr, double& St, double& Sh) {
    Sr = 0.0;
    St = (M / (t * t * B)) * analysis_results.factor_Y;
    Sh = 0.0;
}

// The analysis; `without_hub` is a loose flange calculated as a ring: its
// hub dimensions are not used, nothing is asked, and the ring formulas give
// the stresses.
int appendix_2_analysis(bool without_hub) {
    const flange_design_record& d = flange_design;
    analysis_results_record& r = analysis_results;

    using in = flange_design_record;
    // flange_od enters through the ring factors only, and the flange and hub
    // allowables only through the report's checks, but a NaN or an infinity
    // there must stop the analysis as well: an infinite allowable would pass
    // every check.
    if (inputs_finite<&in::g0, &in::g1, &in::flange_od, &in::flange_id, &in::bolt_circle,
                      &in::flange_thickness, &in::bolt_area, &in::gasket_od, &in::gasket_id,
                      &in::gasket_width, &in::gasket_m, &in::gasket_y, &in::flange_allowable,
                      &in::hub_allowable, &in::bolt_allowable_ambient,
                      &in::bolt_allowable_design, &in::pressure>(true) == 0) {
        return 0;
    }

    const int category = d.flange_category;
    const double B = d.flange_id;
    const double C = d.bolt_circle;
    const double g0 = d.g0;
    const double g1 = d.g1;
    const double t = d.flange_thickness;
    const double b = d.gasket_width;
    const double m = d.gasket_m;
    const double y = d.gasket_y;
    const double n = static_cast<double>(d.bolt_count);
    const double Ab = d.bolt_area;
    const double Sa = d.bolt_allowable_ambient;
    const double Sb = d.bolt_allowable_design;
    const double P = d.pressure;
    const double Me = external_moment;

    // NaN when B * g0 is negative; only the hub formulas use it, and they
    // refuse it below.
    const double h0 = std::sqrt(B * g0);
    const double R = (C - B) * 0.5 - g1;
    const double G = (d.gasket_id + d.gasket_od) * 0.5;
    r.hg = (C - G) * 0.5;

    switch (category) {
    case 1:
        r.hd = g1 * 0.5 + R;
        r.ht = (g1 + r.hg + R) * 0.5;
        break;
    case 2:
        r.hd = (C - B) * 0.5;
        r.ht = (r.hd + r.hg) * 0.5;
        break;
    case 3:
        r.hd = (C - B) * 0.5;
        r.ht = (C - G) * 0.5;
        break;
    default:
        break;  // no moment arms for an unknown category
    }
    if (r.factor_f < 1.0) {
        r.factor_f = 1.0;
    }

    r.H = P * G * G * 0.785;
    r.Hd = B * B * P * 0.785;
    r.Ht = r.H - r.Hd;
    r.W_op = ((b * m * 6.28) + G * 0.785) * P * G;
    r.Hg = r.W_op - r.H;

    if (Sa == 0.0 || Sb == 0.0) {
        return refuse(message_check_sa_sb);
    }
    const double Am1 = r.W_op / Sb;
    const double Am2 = (b / Sa) * y * G * 3.14;
    const double Am = Am1 > Am2 ? Am1 : Am2;

    const double available_area = n * Ab;
    if (available_area < Am) {
        if (bolt_area_ignored(bell::none) == 0) {
            return 0;
        }
    }
    r.W_gs = (available_area + Am) * Sa * 0.5;

    if (d.bolt_count == 0 || Ab == 0.0 || available_area == 0.0) {
        return refuse(message_check_n_ab);
    }
    r.Sb_op = r.W_op / available_area;
    r.Sb_gs = r.W_gs / available_area;

    r.Mt = r.Ht * r.ht;
    r.Md = r.Hd * r.hd;
    r.Mg = r.Hg * r.hg;
    r.Mo_op = ((Me + r.Mg) + r.Mt) + r.Md;
    r.Mo_gs = r.W_gs * r.hg + Me;

    double e = 0.0;
    double L = 0.0;
    if (category != 3 && !without_hub) {
        if (h0 == 0.0 || !std::isfinite(h0)) {
            return refuse(message_check_b_g0);
        }
        e = r.factor_F / h0;
        if (r.factor_T == 0.0 || r.factor_V == 0.0) {
            return refuse_shape_factors();
        }
        const double d_factor = (g0 * g0 / r.factor_V) * r.factor_U * h0;
        if (d_factor == 0.0 || !std::isfinite(d_factor)) {
            return refuse_shape_factors();
        }
        L = t * t * t / d_factor + (t * e + 1.0) / r.factor_T;
        if (L == 0.0 || !std::isfinite(L)) {
            return refuse_shape_factors();
        }
    }

    bool with_hub = false;
    switch (without_hub ? 3 : category) {
    case 1:
        with_hub = true;
        break;
    case 2:
        with_hub = std::toupper(static_cast<unsigned char>(prompt().dialog(
                       bell::none, 13, 23,
                       {"Do you want to consider the     ", "strengthening effect of the hub?"},
                       {{"Yes", 'Y'}, {"No", 'N'}}))) == 'Y';
        break;
    case 3:
        break;
    default:
        return results_finite();  // no stress formulas for an unknown category
    }
    // The factor step stores K, T, U, Y and Z together or not at all: the
    // hub formulas got past the T guard above, so their Y and Z are there.
    if (with_hub) {
        hub_stresses(r.Mo_op, t, B, e, L, g1, r.Sr_op, r.St_op, r.Sh_op);
        hub_stresses(r.Mo_gs, t, B, e, L, g1, r.Sr_gs, r.St_gs, r.Sh_gs);
    } else {
        if (t * t * B == 0.0) {
            return refuse(message_check_b_g0);
        }
        // Y is positive for every K above 1; it is 0.0 only when the factor
        // step refused the ring (a bore that is not positive, or an OD not
        // above it), and a ring stress of zero would pass every check.
        if (r.factor_Y == 0.0) {
            return refuse(message_check_b_g0);
        }
        ring_stresses(r.Mo_op, t, B, r.Sr_op, r.St_op, r.Sh_op);
        ring_stresses(r.Mo_gs, t, B, r.Sr_gs, r.St_gs, r.Sh_gs);
    }
    return results_finite();
}

}  // namespace

int analyze_appendix_2() { return appendix_2_analysis(false); }

int analyze_appendix_2_without_hub() { return appendix_2_analysis(true); }
