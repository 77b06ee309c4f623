#include "analysis/rigidity_index.h"

#include <cmath>

namespace {

constexpr double factor_KI = 0.3;
constexpr double factor_KL = 0.2;

rigidity_condition condition(const flange_design_record& d, const analysis_results_record& a,
                             const flange_rigidity& r, double modulus_psi, double moment_in_lb) {
    const double M0 = std::fabs(moment_in_lb);
    const double E = modulus_psi;
    const double t = d.flange_thickness;
    const double g0 = d.g0;
    double J = 0.0;
    if (r.formula == rigidity_formula::without_hub) {
        J = 109.4 * M0 / (E * t * t * t * r.factor_K * std::log(a.factor_K));
    } else {
        // h0 and L as the Appendix 2 analysis computed them.
        const double h0 = std::sqrt(d.flange_id * g0);
        const double e = a.factor_F / h0;
        const double hub_d = (g0 * g0 / a.factor_V) * a.factor_U * h0;
        const double L = t * t * t / hub_d + (t * e + 1.0) / a.factor_T;
        J = 52.14 * a.factor_V * M0 / (L * E * g0 * g0 * r.factor_K * h0);
    }
    return {modulus_psi, moment_in_lb, J, std::isfinite(J) && J <= rigidity_limit};
}

}  // namespace

bool rigidity_applies(const flange_design_record& design) {
    return type_of(design) == flange_type_code::raised_face;
}

flange_rigidity flange_rigidity_index(const flange_design_record& design,
                                      const analysis_results_record& results,
                                      double modulus_design_psi, double modulus_ambient_psi, bool hub) {
    flange_rigidity r{};
    const flange_category_code category = category_of(design);
    if (category == flange_category_code::integral) r.formula = rigidity_formula::integral;
    else if (category == flange_category_code::loose && hub)
        r.formula = rigidity_formula::loose_with_hub;
    else r.formula = rigidity_formula::without_hub;
    r.factor_K = r.formula == rigidity_formula::integral ? factor_KI : factor_KL;
    r.operating = condition(design, results, r, modulus_design_psi, results.Mo_op);
    r.seating = condition(design, results, r, modulus_ambient_psi, results.Mo_gs);
    return r;
}

bool rigidity_finite(const flange_rigidity& r) {
    return std::isfinite(r.operating.J) && std::isfinite(r.seating.J);
}
