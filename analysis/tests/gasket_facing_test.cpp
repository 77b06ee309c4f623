// The facing table against the hand calculation of
// tools/supplement_check_calc.py (its GASKET lines).
#include "analysis/gasket_facing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct gasket_shape {
    double N, w, T, od;
};

// The two gaskets every row and column is tried with, against a 30 in
// contact face.
constexpr gasket_shape wide{.N = 1.0, .w = 0.5, .T = 0.125, .od = 30.0};
constexpr gasket_shape narrow{.N = 0.5, .w = 0.25, .T = 0.0625, .od = 30.0};

// `base` with one dimension changed.
constexpr gasket_shape with(gasket_shape base, double gasket_shape::*dimension, double value) {
    base.*dimension = value;
    return base;
}
using g = gasket_shape;

struct facing_case {
    const char* sketch;
    facing_column column;
    gasket_shape gasket;
    double b0, b, G;
};

std::string describe(const facing_case& c) {
    return std::string("sketch ") + c.sketch + (c.column == facing_column::I ? " I" : " II") +
           " N " + std::to_string(c.gasket.N) + " w " + std::to_string(c.gasket.w) + " T " +
           std::to_string(c.gasket.T) + " OD " + std::to_string(c.gasket.od);
}

constexpr facing_column I = facing_column::I;
constexpr facing_column II = facing_column::II;

// Every row and column with the wide and the narrow gasket, then the edges.
const facing_case cases[] = {
    {"1a", I, wide, 0.5, 0.3535533905932738, 29.292893218813454},
    {"1a", I, narrow, 0.25, 0.25, 29.5},
    {"1a", II, wide, 0.5, 0.3535533905932738, 29.292893218813454},
    {"1a", II, narrow, 0.25, 0.25, 29.5},
    {"1b", I, wide, 0.5, 0.3535533905932738, 29.292893218813454},
    {"1b", II, narrow, 0.25, 0.25, 29.5},
    {"1c", I, wide, 0.3125, 0.2795084971874737, 29.440983005625053},
    {"1c", I, narrow, 0.15625, 0.15625, 29.5},
    {"1c", II, wide, 0.3125, 0.2795084971874737, 29.440983005625053},
    {"1d", I, narrow, 0.15625, 0.15625, 29.5},
    {"1d", II, wide, 0.3125, 0.2795084971874737, 29.440983005625053},
    {"2", I, wide, 0.375, 0.30618621784789724, 29.387627564304207},
    {"2", I, narrow, 0.1875, 0.1875, 29.5},
    {"2", II, wide, 0.4375, 0.33071891388307384, 29.338562172233853},
    {"2", II, narrow, 0.21875, 0.21875, 29.5},
    {"3", I, wide, 0.25, 0.25, 29.0},
    {"3", I, narrow, 0.125, 0.125, 29.5},
    {"3", II, wide, 0.375, 0.30618621784789724, 29.387627564304207},
    {"3", II, narrow, 0.1875, 0.1875, 29.5},
    {"4", I, wide, 0.375, 0.30618621784789724, 29.387627564304207},
    {"4", I, narrow, 0.1875, 0.1875, 29.5},
    {"4", II, wide, 0.4375, 0.33071891388307384, 29.338562172233853},
    {"4", II, narrow, 0.21875, 0.21875, 29.5},
    {"5", I, wide, 0.25, 0.25, 29.0},
    {"5", I, narrow, 0.125, 0.125, 29.5},
    {"5", II, wide, 0.375, 0.30618621784789724, 29.387627564304207},
    {"5", II, narrow, 0.1875, 0.1875, 29.5},
    {"6", I, with(wide, &g::w, 2.0), 0.25, 0.25, 29.0},
    {"6", I, with(narrow, &g::w, 1.0), 0.125, 0.125, 29.5},
    {"6", I, with(with(wide, &g::w, 2.5), &g::T, 0.0), 0.3125, 0.2795084971874737,
     29.440983005625053},
    // b0 of exactly 1/4 inch is narrow.
    {"1a", I, with(with(narrow, &g::w, 0.0), &g::T, 0.0), 0.25, 0.25, 29.5},
    // (w + N)/4 caps (w + T)/2.
    {"1c", I, with(with(wide, &g::w, 0.75), &g::T, 0.5), 0.4375, 0.33071891388307384,
     29.338562172233853},
    // w at the sketches' limits: N for 1c, N/2 for 2.
    {"1c", II, with(wide, &g::w, 1.0), 0.5, 0.3535533905932738, 29.292893218813454},
    {"2", I, with(wide, &g::T, 0.0), 0.375, 0.30618621784789724, 29.387627564304207},
    // The examples' 12.5 x 11 in gasket.
    {"1a", II, {.N = 0.75, .w = 0.0, .T = 0.0, .od = 12.5}, 0.375, 0.30618621784789724,
     11.887627564304205},
};

TEST(gasket_facing, every_row_gives_the_hand_calculation) {
    for (const facing_case& c : cases) {
        const facing_sketch* sketch = find_facing_sketch(c.sketch);
        ASSERT_NE(sketch, nullptr) << describe(c);
        const gasket_seating s =
            gasket_seating_width(*sketch, c.column, c.gasket.N, c.gasket.w, c.gasket.T, c.gasket.od);
        ASSERT_EQ(s.status, facing_status::ok) << describe(c);
        EXPECT_DOUBLE_EQ(s.b0_in, c.b0) << describe(c);
        EXPECT_DOUBLE_EQ(s.b_in, c.b) << describe(c);
        EXPECT_DOUBLE_EQ(s.G_in, c.G) << describe(c);
        EXPECT_EQ(s.wide, c.b0 > 0.25) << describe(c);
    }
}

TEST(gasket_facing, sketches_ask_for_w_and_t_only_where_they_use_them) {
    const struct {
        const char* sketch;
        bool w, t;
    } uses[] = {{"1a", false, false}, {"1b", false, false}, {"1c", true, true},
                {"1d", true, true},   {"2", true, false},   {"3", false, false},
                {"4", false, false},  {"5", false, false},  {"6", true, false}};
    for (const auto& u : uses) {
        const facing_sketch* sketch = find_facing_sketch(u.sketch);
        ASSERT_NE(sketch, nullptr) << u.sketch;
        EXPECT_EQ(sketch_uses_w(*sketch), u.w) << u.sketch;
        EXPECT_EQ(sketch_uses_t(*sketch), u.t) << u.sketch;
    }
    EXPECT_EQ(find_facing_sketch("7"), nullptr);
    EXPECT_EQ(find_facing_sketch("1A"), nullptr);
    EXPECT_EQ(find_facing_sketch(""), nullptr);
}

TEST(gasket_facing, inputs_outside_the_sketch_are_refused) {
    const struct {
        const char* sketch;
        facing_column column;
        double N, w, T, od;
        facing_status status;
    } refused[] = {
        {"6", II, 1.0, 1.0, 0.0, 30.0, facing_status::no_column_ii},
        {"1a", I, 0.0, 0.0, 0.0, 30.0, facing_status::contact_width},
        {"1a", I, -1.0, 0.0, 0.0, 30.0, facing_status::contact_width},
        {"2", I, 1.0, 0.0, 0.0, 30.0, facing_status::raised_face_width},
        {"1c", I, 1.0, 0.5, 0.0, 30.0, facing_status::gasket_thickness},
        {"1c", I, 1.0, 1.0000001, 0.1, 30.0, facing_status::w_above_limit},
        {"2", II, 1.0, 0.5000001, 0.0, 30.0, facing_status::w_above_limit},
        {"1a", I, 1.0, 0.0, 0.0, 2.0, facing_status::contact_od},
    };
    for (const auto& r : refused) {
        const facing_sketch* sketch = find_facing_sketch(r.sketch);
        ASSERT_NE(sketch, nullptr);
        const gasket_seating s = gasket_seating_width(*sketch, r.column, r.N, r.w, r.T, r.od);
        EXPECT_EQ(s.status, r.status) << r.sketch << " N " << r.N << " w " << r.w;
        EXPECT_EQ(s.b_in, 0.0);
    }
}

TEST(gasket_facing, a_wide_gasket_at_its_mean_diameter_is_told) {
    // b 0.3 on a 12.5 x 11 in gasket: the mean 11.75 against 12.5 - 0.6 = 11.9.
    EXPECT_TRUE(gasket_mean_diameter_disagrees(12.5, 11.0, 0.3));
    // b at most 1/4 inch: the mean is the Code's G.
    EXPECT_FALSE(gasket_mean_diameter_disagrees(12.5, 11.0, 0.25));
    EXPECT_FALSE(gasket_mean_diameter_disagrees(30.0, 29.0, 0.2031));
    // Within 0.1 %: 11.9 against a mean of 11.89.
    EXPECT_FALSE(gasket_mean_diameter_disagrees(12.5, 11.28, 0.3));
    EXPECT_TRUE(gasket_mean_diameter_disagrees(12.5, 11.27, 0.3));
}

}  // namespace
