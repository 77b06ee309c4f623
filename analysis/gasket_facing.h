// The gasket's effective seating width b and the diameter G of the gasket
// load reaction, from the facing sketch and column of ASME VIII-1 Appendix 2
// (Table 2-5.2).
//
// The basic seating width b0 of each sketch is a linear form in the
// gasket's contact width N, the width w of the raised face, nubbin or ring
// contact and the gasket thickness T, in some sketches capped by a second
// form; the table below holds the coefficients.  Lengths are in inch.
#pragma once

#include <optional>
#include <string_view>

enum class facing_column { I, II };

// b0 = n N + w_coefficient w + t_coefficient T.
struct seating_form {
    double n_coefficient;
    double w_coefficient;
    double t_coefficient;
};

struct facing_sketch {
    const char* name;  // "1a", "1b", ... "6"
    seating_form column_i;
    std::optional<seating_form> column_ii;  // absent: the column has no entry
    std::optional<seating_form> cap;        // b0 is at most this form
    double w_limit_per_n;                   // w <= w_limit_per_n N; 0: no limit
};

// The sketches in table order: 1a, 1b, 1c, 1d, 2, 3, 4, 5, 6.
extern const facing_sketch facing_sketches[9];

// The sketch of that name (as printed, "1a" ... "6"), or null.
const facing_sketch* find_facing_sketch(std::string_view name);

// Whether the sketch's b0 (in either column, or its cap) takes w, and T.
bool sketch_uses_w(const facing_sketch& sketch);
bool sketch_uses_t(const facing_sketch& sketch);

// b0 at most this is used as it stands, and G lies at the middle of the
// contact face; wider, b = 0.5 sqrt(b0) (inch) and G lies 2b inside the
// contact face's outside diameter.
inline constexpr double narrow_seating_limit_in = 0.25;

enum class facing_status {
    ok,
    no_column_ii,       // the sketch has no column II entry
    contact_width,      // N not a positive finite number
    raised_face_width,  // w wanted and not a positive finite number
    gasket_thickness,   // T wanted and not a positive finite number
    w_above_limit,      // w above the sketch's limit (a multiple of N)
    contact_od,         // the contact face's OD not above 2 N, or not finite
};

struct gasket_seating {
    facing_status status = facing_status::ok;
    double b0_in = 0.0;  // basic seating width
    double b_in = 0.0;   // effective seating width
    double G_in = 0.0;   // diameter of the gasket load reaction
    bool wide = false;   // b0 above narrow_seating_limit_in
};

// b0, b and G of a gasket of contact width N on the sketch and column,
// against a contact face of outside diameter contact_od_in (its inside
// diameter contact_od_in - 2 N).  w and T are read only where the sketch
// uses them.  A status other than ok leaves the figures at 0.
gasket_seating gasket_seating_width(const facing_sketch& sketch, facing_column column,
                                    double N_in, double w_in, double T_in, double contact_od_in);

// The diameter the Code gives a gasket of effective width b whose contact
// face has outside diameter od_in, when b0 is wide (b above 1/4 inch): od - 2b.
double wide_gasket_reaction_diameter(double od_in, double b_in);

// Whether a design's gasket, of effective width b_in between gasket_od and
// gasket_id, has its reaction diameter at the mean of the two although b is
// above 1/4 inch: the mean differs from od - 2b by more than 0.1 % of od - 2b.
bool gasket_mean_diameter_disagrees(double gasket_od_in, double gasket_id_in, double b_in);
