#include "analysis/flange_factors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "testing/scripted_prompt.h"

namespace {

constexpr const char* insufficient = "Insufficient data: check flange dimensions!";

struct factor_case {
    const char* name;
    int category;
    double g0, g1, hub_length;
    const char *f, *F, *V;  // as quoted, six significant digits
    double f_exact, F_exact, V_exact;
};

// Hub factors of a 10 in bore, 20 in OD flange.  The exact values come from
// the independent check calculation tools/engine_check_calc.py (which shares
// no code with the engine); rounded, they are the quoted ones.
const factor_case worked_factors[] = {
    {"integral, g0 0.5 g1 1.0 h 2.0", 1, 0.5, 1.0, 2.0, "1.0", "0.753570", "0.161642", 1.0,
     0x1.81d3fab32ac3bp-1, 0x1.4b0b2e582f86fp-3},
    {"loose, g0 0.5 g1 1.0 h 2.0", 2, 0.5, 1.0, 2.0, "1.0", "0.939647", "0.221106", 1.0,
     0x1.e119789e74846p-1, 0x1.c4d31ab2b0214p-3},
    {"integral, g0 0.4 g1 1.2 h 1.0", 1, 0.4, 1.2, 1.0, "2.89743", "0.814714", "0.160923",
     0x1.72ded48b00644p+1, 0x1.a1223686866d2p-1, 0x1.4991f02b44864p-3},
    {"loose, g0 0.4 g1 1.2 h 1.0", 2, 0.4, 1.2, 1.0, "1.0", "1.67056", "0.745186", 1.0,
     0x1.aba9ea15d1a12p+0, 0x1.7d88f4c3608f1p-1},
};

class flange_factors : public testing::Test {
protected:
    scripted_prompt script;

    void SetUp() override {
        clear_inputs();
        clear_results();
        flange_design.flange_type = 2;
        flange_design.flange_id = 10.0;
        flange_design.flange_od = 20.0;
    }
    void set_hub(int category, double g0, double g1, double hub_length) {
        flange_design.flange_category = static_cast<std::int16_t>(category);
        flange_design.g0 = g0;
        flange_design.g1 = g1;
        flange_design.hub_length = hub_length;
    }
    void expect_ring_factors_of_k2() {
        const analysis_results_record& r = analysis_results;
        EXPECT_EQ(r.factor_K, 2.0);
        EXPECT_TRUE(same_digits(r.factor_T, "1.50664"));
        EXPECT_TRUE(same_digits(r.factor_U, "3.25610"));
        EXPECT_TRUE(same_digits(r.factor_Y, "2.96306"));
        EXPECT_TRUE(same_digits(r.factor_Z, "1.66667"));
        // To the bit, by the same independent calculation.
        EXPECT_EQ(hex_of(r.factor_T), hex_of(0x1.81b30402ee471p+0));
        EXPECT_EQ(hex_of(r.factor_U), hex_of(0x1.a0c8018582e2dp+1));
        EXPECT_EQ(hex_of(r.factor_Y), hex_of(0x1.7b4596b016c85p+1));
        EXPECT_EQ(hex_of(r.factor_Z), hex_of(0x1.aaaaaaaaaaaabp+0));
    }
    void expect_all_factors_zero() {
        const analysis_results_record& r = analysis_results;
        for (double v : {r.factor_f, r.factor_F, r.factor_V, r.factor_K, r.factor_T, r.factor_U,
                         r.factor_Y, r.factor_Z}) {
            EXPECT_EQ(v, 0.0);
        }
    }
};

TEST_F(flange_factors, worked_values) {
    for (const auto& c : worked_factors) {
        SCOPED_TRACE(c.name);
        clear_results();
        set_hub(c.category, c.g0, c.g1, c.hub_length);
        compute_flange_factors();
        EXPECT_TRUE(same_digits(analysis_results.factor_f, c.f));
        EXPECT_TRUE(same_digits(analysis_results.factor_F, c.F));
        EXPECT_TRUE(same_digits(analysis_results.factor_V, c.V));
        EXPECT_EQ(hex_of(analysis_results.factor_f), hex_of(c.f_exact));
        EXPECT_EQ(hex_of(analysis_results.factor_F), hex_of(c.F_exact));
        EXPECT_EQ(hex_of(analysis_results.factor_V), hex_of(c.V_exact));
        expect_ring_factors_of_k2();
    }
    EXPECT_TRUE(script.log.empty());
}

TEST_F(flange_factors, k_of_two_gives_z_of_five_thirds) {
    set_hub(3, 0.5, 1.0, 2.0);
    compute_flange_factors();
    // (4 + 1) / (4 - 1) in double arithmetic.
    EXPECT_EQ(analysis_results.factor_Z, 5.0 / 3.0);
}

// Hubs whose f, F and V need no equations: a uniform integral hub takes the
// limits without its dimensions being tested, a lap joint has none.
TEST_F(flange_factors, uniform_integral_hub_and_lap_joint_skip_the_equations) {
    const struct {
        const char* name;
        int category;
        double g0, g1, hub_length;
        double f, F, V;
    } cases[] = {
        {"uniform integral hub takes the limits", 1, 0.5, 0.5, 0.0, 1.0, 0.90892, 0.550103},
        {"lap joint has ring factors only", 3, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_results();
        set_hub(c.category, c.g0, c.g1, c.hub_length);
        compute_flange_factors();
        EXPECT_EQ(analysis_results.factor_f, c.f);
        EXPECT_EQ(analysis_results.factor_F, c.F);
        EXPECT_EQ(analysis_results.factor_V, c.V);
        expect_ring_factors_of_k2();
        EXPECT_TRUE(script.log.empty());
    }
}

TEST_F(flange_factors, uniform_loose_hub_goes_through_the_equations) {
    set_hub(2, 0.5, 0.5, 2.0);
    compute_flange_factors();
    EXPECT_EQ(analysis_results.factor_f, 1.0);
    EXPECT_NE(analysis_results.factor_F, 0.0);
    EXPECT_NE(analysis_results.factor_F, 0.90892);
    EXPECT_NE(analysis_results.factor_V, 0.0);
    EXPECT_TRUE(script.log.empty());

    clear_results();
    set_hub(2, 0.5, 0.5, 0.0);
    compute_flange_factors();
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_output, insufficient)}));
    expect_all_factors_zero();
}

TEST_F(flange_factors, integral_f_never_below_one) {
    // Hub lengths from very short to very long, with a thin and a thick hub.
    for (double g1 : {0.6, 1.0, 2.0}) {
        for (double h : {0.05, 0.5, 2.0, 10.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << "g1 " << g1 << " h " << h);
            clear_results();
            set_hub(1, 0.5, g1, h);
            compute_flange_factors();
            EXPECT_GE(analysis_results.factor_f, 1.0);
        }
    }
}

struct refusal_case {
    const char* name;
    int category;
    double g0, g1, hub_length, flange_id, flange_od;
    bool ring_factors_reached;  // f, F, V computed, then refused at K
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const refusal_case refusals[] = {
    {"zero bore", 1, 0.5, 1.0, 2.0, 0.0, 20.0, false},
    {"zero hub length", 1, 0.5, 1.0, 0.0, 10.0, 20.0, false},
    {"zero g1", 2, 0.5, 0.0, 2.0, 10.0, 20.0, false},
    {"zero g0", 1, 0.0, 1.0, 2.0, 10.0, 20.0, false},
    {"unknown category, zero hub length", 0, 0.5, 1.0, 0.0, 10.0, 20.0, false},
    {"negative g0 times bore under the root", 1, -0.5, 1.0, 2.0, 10.0, 20.0, false},
    {"negative bore, loose", 2, 0.5, 1.0, 2.0, -10.0, 20.0, false},
    {"NaN hub length", 1, 0.5, 1.0, nan, 10.0, 20.0, false},
    {"infinite g1", 2, 0.5, inf, 2.0, 10.0, 20.0, false},
    {"lap joint, zero bore", 3, 0.5, 1.0, 2.0, 0.0, 20.0, false},
    {"lap joint, negative bore (K below 1)", 3, 0.5, 1.0, 2.0, -10.0, 20.0, false},
    {"lap joint, K exactly 1", 3, 0.5, 1.0, 2.0, 10.0, 10.0, false},
    {"lap joint, NaN OD", 3, 0.5, 1.0, 2.0, 10.0, nan, false},
    {"uniform integral hub, zero bore", 1, 0.5, 0.5, 2.0, 0.0, 20.0, true},
};

TEST_F(flange_factors, unusable_dimensions_show_one_message_and_stop) {
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        script.log.clear();
        clear_results();
        set_hub(c.category, c.g0, c.g1, c.hub_length);
        flange_design.flange_id = c.flange_id;
        flange_design.flange_od = c.flange_od;
        compute_flange_factors();
        EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_output, insufficient)}));
        const analysis_results_record& r = analysis_results;
        for (double v : {r.factor_K, r.factor_T, r.factor_U, r.factor_Y, r.factor_Z}) {
            EXPECT_EQ(v, 0.0);
        }
        if (c.ring_factors_reached) {
            EXPECT_EQ(r.factor_F, 0.90892);
        } else if (c.category != 3) {
            EXPECT_EQ(r.factor_f, 0.0);
            EXPECT_EQ(r.factor_F, 0.0);
            EXPECT_EQ(r.factor_V, 0.0);
        }
    }
}

TEST_F(flange_factors, unknown_category_stores_no_hub_factors) {
    set_hub(0, 0.5, 1.0, 2.0);
    compute_flange_factors();
    EXPECT_EQ(analysis_results.factor_f, 0.0);
    EXPECT_EQ(analysis_results.factor_F, 0.0);
    EXPECT_EQ(analysis_results.factor_V, 0.0);
    expect_ring_factors_of_k2();
    EXPECT_TRUE(script.log.empty());
}

}  // namespace
