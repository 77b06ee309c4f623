#include "analysis/bolt_spacing.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

bool bolt_spacing_defined(double C, int n, double a, double t, double m) {
    return n > 0 && C > 0.0 && 2.0 * a + t > 0.0 && m + 0.5 > 0.0 && std::isfinite(C) && std::isfinite(a) &&
           std::isfinite(t) && std::isfinite(m);
}

bolt_spacing compute_bolt_spacing(double C, int n, double a, double t, double m) {
    bolt_spacing s{};
    s.Bs_in = std::numbers::pi * C / static_cast<double>(n);
    s.Bs_max_in = 2.0 * a + 6.0 * t / (m + 0.5);
    s.Bsc = std::fmax(1.0, std::sqrt(s.Bs_in / (2.0 * a + t)));
    s.within = s.Bs_in <= s.Bs_max_in;
    return s;
}

analysis_results_record bolt_spacing_corrected(const analysis_results_record& results, double Bsc) {
    analysis_results_record r = results;
    for (double analysis_results_record::*slot :
         {&analysis_results_record::Mo_op, &analysis_results_record::Mo_gs,
          &analysis_results_record::Sr_op, &analysis_results_record::St_op,
          &analysis_results_record::Sh_op, &analysis_results_record::Sr_gs,
          &analysis_results_record::St_gs, &analysis_results_record::Sh_gs})
        r.*slot = results.*slot * Bsc;
    return r;
}
