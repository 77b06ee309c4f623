#include "analysis/gasket_facing.h"

#include <cmath>

namespace {

constexpr double relative_diameter_tolerance = 0.001;

double evaluate(const seating_form& form, double N, double w, double T) {
    return form.n_coefficient * N + form.w_coefficient * w + form.t_coefficient * T;
}

bool positive_finite(double value) { return value > 0.0 && std::isfinite(value); }

bool form_uses_w(const seating_form& form) { return form.w_coefficient != 0.0; }
bool form_uses_t(const seating_form& form) { return form.t_coefficient != 0.0; }

}  // namespace

// Table 2-5.2.  Sketches 1c and 1d take b0 = (w + T)/2, at most (w + N)/4,
// with w <= N; sketch 2 takes w <= N/2 (sketch 3 is drawn with a nubbin of
// w <= N/2 too, but w does not enter its b0).  Sketch 6, the ring joint,
// has column I only.
const facing_sketch facing_sketches[9] = {
    {.name = "1a",
     .column_i = {.n_coefficient = 0.5, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.5, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
    {.name = "1b",
     .column_i = {.n_coefficient = 0.5, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.5, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
    {.name = "1c",
     .column_i = {.n_coefficient = 0.0, .w_coefficient = 0.5, .t_coefficient = 0.5},
     .column_ii = seating_form{.n_coefficient = 0.0, .w_coefficient = 0.5, .t_coefficient = 0.5},
     .cap = seating_form{.n_coefficient = 0.25, .w_coefficient = 0.25, .t_coefficient = 0.0},
     .w_limit_per_n = 1.0},
    {.name = "1d",
     .column_i = {.n_coefficient = 0.0, .w_coefficient = 0.5, .t_coefficient = 0.5},
     .column_ii = seating_form{.n_coefficient = 0.0, .w_coefficient = 0.5, .t_coefficient = 0.5},
     .cap = seating_form{.n_coefficient = 0.25, .w_coefficient = 0.25, .t_coefficient = 0.0},
     .w_limit_per_n = 1.0},
    {.name = "2",
     .column_i = {.n_coefficient = 0.25, .w_coefficient = 0.25, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.375, .w_coefficient = 0.125, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.5},
    {.name = "3",
     .column_i = {.n_coefficient = 0.25, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.375, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
    {.name = "4",
     .column_i = {.n_coefficient = 0.375, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.4375, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
    {.name = "5",
     .column_i = {.n_coefficient = 0.25, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .column_ii = seating_form{.n_coefficient = 0.375, .w_coefficient = 0.0, .t_coefficient = 0.0},
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
    {.name = "6",
     .column_i = {.n_coefficient = 0.0, .w_coefficient = 0.125, .t_coefficient = 0.0},
     .column_ii = std::nullopt,
     .cap = std::nullopt,
     .w_limit_per_n = 0.0},
};

const facing_sketch* find_facing_sketch(std::string_view name) {
    for (const facing_sketch& sketch : facing_sketches)
        if (name == sketch.name) return &sketch;
    return nullptr;
}

bool sketch_uses_w(const facing_sketch& s) {
    return form_uses_w(s.column_i) || (s.column_ii && form_uses_w(*s.column_ii)) ||
           (s.cap && form_uses_w(*s.cap));
}

bool sketch_uses_t(const facing_sketch& s) {
    return form_uses_t(s.column_i) || (s.column_ii && form_uses_t(*s.column_ii)) ||
           (s.cap && form_uses_t(*s.cap));
}

gasket_seating gasket_seating_width(const facing_sketch& sketch, facing_column column,
                                    double N, double w, double T, double contact_od) {
    gasket_seating seating;
    const auto refuse = [&](facing_status status) {
        seating.status = status;
        return seating;
    };
    if (column == facing_column::II && !sketch.column_ii) return refuse(facing_status::no_column_ii);
    if (!positive_finite(N)) return refuse(facing_status::contact_width);
    const bool uses_w = sketch_uses_w(sketch);
    if (uses_w && !positive_finite(w)) return refuse(facing_status::raised_face_width);
    if (sketch_uses_t(sketch) && !positive_finite(T)) return refuse(facing_status::gasket_thickness);
    if (uses_w && sketch.w_limit_per_n > 0.0 && w > sketch.w_limit_per_n * N)
        return refuse(facing_status::w_above_limit);
    if (!std::isfinite(contact_od) || !(contact_od > 2.0 * N)) return refuse(facing_status::contact_od);
    if (!uses_w) w = 0.0;
    if (!sketch_uses_t(sketch)) T = 0.0;

    const seating_form& form = column == facing_column::I ? sketch.column_i : *sketch.column_ii;
    double b0 = evaluate(form, N, w, T);
    if (sketch.cap) b0 = std::fmin(b0, evaluate(*sketch.cap, N, w, T));
    seating.b0_in = b0;
    seating.wide = b0 > narrow_seating_limit_in;
    if (seating.wide) {
        seating.b_in = 0.5 * std::sqrt(b0);
        seating.G_in = wide_gasket_reaction_diameter(contact_od, seating.b_in);
    } else {
        seating.b_in = b0;
        // The middle of the contact face between contact_od and contact_od - 2 N.
        seating.G_in = contact_od - N;
    }
    return seating;
}

double wide_gasket_reaction_diameter(double od_in, double b_in) { return od_in - 2.0 * b_in; }

bool gasket_mean_diameter_disagrees(double gasket_od_in, double gasket_id_in, double b_in) {
    if (!(b_in > narrow_seating_limit_in)) return false;
    const double mean = (gasket_od_in + gasket_id_in) * 0.5;
    const double code = wide_gasket_reaction_diameter(gasket_od_in, b_in);
    return std::fabs(mean - code) > relative_diameter_tolerance * std::fabs(code);
}
