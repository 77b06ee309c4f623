#include "qmr/rigidity.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "analysis/flange_design.h"

namespace {

constexpr std::int16_t type_raised_face = 2;
constexpr std::int16_t category_integral = 1;
constexpr std::int16_t category_loose = 2;
constexpr double factor_KI = 0.3;
constexpr double factor_KL = 0.2;
constexpr double rigidity_limit = 1.0;

rigidity_condition condition(const flange_rigidity& r, double modulus_psi, double moment_in_lb) {
    const flange_design_record& d = flange_design;
    const analysis_results_record& a = analysis_results;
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

// A double in %f form takes at most 309 digits before the point, a sign,
// the point and the decimals; a line holds two of them and some 80
// characters of text, so no figure, however large, is cut short.
[[gnu::format(printf, 2, 3)]] void append(std::string& text, const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    text += line;
}

const char* formula_name(rigidity_formula formula) {
    switch (formula) {
    case rigidity_formula::integral: return "integral flange";
    case rigidity_formula::loose_with_hub: return "loose flange with hub";
    case rigidity_formula::without_hub: return "flange without hub";
    }
    return "";
}

nlohmann::ordered_json condition_json(const rigidity_condition& c) {
    nlohmann::ordered_json entry;
    entry["modulus"] = c.modulus_psi;
    entry["moment"] = c.moment_in_lb;
    entry["J"] = c.J;  // not finite: null
    entry["limit"] = rigidity_limit;
    entry["verdict"] = c.pass ? "PASS" : "FAIL";
    return entry;
}

}  // namespace

bool rigidity_applies() { return flange_design.flange_type == type_raised_face; }

flange_rigidity compute_flange_rigidity(double modulus_design_psi, double modulus_ambient_psi,
                                        bool hub) {
    flange_rigidity r{};
    const std::int16_t category = flange_design.flange_category;
    if (category == category_integral) r.formula = rigidity_formula::integral;
    else if (category == category_loose && hub) r.formula = rigidity_formula::loose_with_hub;
    else r.formula = rigidity_formula::without_hub;
    r.factor_K = r.formula == rigidity_formula::integral ? factor_KI : factor_KL;
    r.operating = condition(r, modulus_design_psi, analysis_results.Mo_op);
    r.seating = condition(r, modulus_ambient_psi, analysis_results.Mo_gs);
    return r;
}

bool rigidity_finite(const flange_rigidity& r) {
    return std::isfinite(r.operating.J) && std::isfinite(r.seating.J);
}

std::string rigidity_text(const flange_rigidity& r) {
    std::string text;
    append(text, "\nFLANGE RIGIDITY, APPENDIX 2 (2-14): %s, %s = %.1f\n\n", formula_name(r.formula),
           r.formula == rigidity_formula::integral ? "KI" : "KL", r.factor_K);
    append(text, "RIGIDITY                     OPERATING CONDITION    GASKET SEATING\n");
    append(text, "                             -------------------    --------------\n");
    append(text, "E  = modulus of elasticity  =     %10.0lf psi    %10.0lf psi\n",
           r.operating.modulus_psi, r.seating.modulus_psi);
    append(text, "Mo = total moment           =     %10.0lf in-lb  %10.0lf in-lb\n",
           r.operating.moment_in_lb, r.seating.moment_in_lb);
    append(text, "J  = rigidity index         =     %10.3lf        %10.3lf\n\n", r.operating.J,
           r.seating.J);
    append(text, "Operating Conditions:\n");
    append(text, "J <= 1.0                ===>%s\n", r.operating.pass ? "PASS" : "FAIL");
    append(text, "Gasket Seating:\n");
    append(text, "J <= 1.0                ===>%s\n", r.seating.pass ? "PASS" : "FAIL");
    return text;
}

nlohmann::ordered_json rigidity_json(const flange_rigidity& r) {
    nlohmann::ordered_json root;
    root["applies"] = true;
    root["flange"] = formula_name(r.formula);
    root[r.formula == rigidity_formula::integral ? "KI" : "KL"] = r.factor_K;
    root["operating"] = condition_json(r.operating);
    root["gasket_seating"] = condition_json(r.seating);
    return root;
}
