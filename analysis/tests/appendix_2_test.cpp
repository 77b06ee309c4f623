#include "analysis/appendix_2.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/flange_factors.h"
#include "scripted_prompt.h"

namespace {

constexpr const char* check_sa_sb = "Insufficient data: check material properties Sa & Sb!";
constexpr const char* check_n_ab = "Insufficient data: check bolt data N & Ab!";
constexpr const char* check_b_g0 = "Insufficient data: check flange dimensions B & G0!";
constexpr const char* check_t = "Insufficient data: check flange dimension T!";

class appendix_2 : public testing::Test {
protected:
    scripted_prompt script;

    void SetUp() override { load_raised_face_example(); }
    // What the analysis run does: clear, factors, analysis.
    int analyse() {
        clear_results();
        compute_flange_factors();
        return analyze_appendix_2();
    }
};

TEST_F(appendix_2, integral_worked_example) {
    ASSERT_EQ(analyse(), 1);
    EXPECT_TRUE(script.log.empty());
    const analysis_results_record& r = analysis_results;
    const struct {
        const char* name;
        double value;
        const char* quoted;
    } expected[] = {
        {"hd", r.hd, "3.0"},         {"hg", r.hg, "2.625"},        {"ht", r.ht, "3.0625"},
        {"H", r.H, "32513.7"},       {"Hd", r.Hd, "23550"},        {"Ht", r.Ht, "8963.72"},
        {"W_op", r.W_op, "52437.0"}, {"Hg", r.Hg, "19923.3"},      {"W_gs", r.W_gs, "118192.5"},
        {"Md", r.Md, "70650"},       {"Mg", r.Mg, "52298.7"},      {"Mt", r.Mt, "27451.4"},
        {"Mo_op", r.Mo_op, "151400"}, {"Mo_gs", r.Mo_gs, "311255"}, {"Sr_op", r.Sr_op, "3940.67"},
        {"St_op", r.St_op, "4647.41"}, {"Sh_op", r.Sh_op, "8311.73"}, {"Sb_op", r.Sb_op, "10429.0"},
        {"Sr_gs", r.Sr_gs, "8101.41"}, {"St_gs", r.St_gs, "9554.36"}, {"Sh_gs", r.Sh_gs, "17087.6"},
        {"Sb_gs", r.Sb_gs, "23506.9"}, {"f", r.factor_f, "1.0"},
    };
    for (const auto& e : expected) {
        EXPECT_TRUE(same_digits(e.value, e.quoted)) << e.name;
    }
}

TEST_F(appendix_2, gasket_seating_bolt_load_lies_just_above_the_half) {
    // (12 * 0.419 + Am) * 25000 * 0.5 in this order is one unit in the last
    // place above 118192.5, so the report rounds it up.
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(analysis_results.W_gs, 0x1.cdb0800000001p+16);
    EXPECT_EQ(analysis_results.W_gs, 118192.50000000001);
}

TEST_F(appendix_2, lap_joint_worked_example) {
    flange_design.flange_category = 3;
    ASSERT_EQ(analyse(), 1);
    EXPECT_TRUE(script.log.empty());
    const analysis_results_record& r = analysis_results;
    EXPECT_TRUE(same_digits(r.hd, "3.5"));
    EXPECT_TRUE(same_digits(r.ht, "2.625"));
    EXPECT_EQ(r.factor_f, 1.0);
    EXPECT_EQ(r.factor_F, 0.0);
    EXPECT_EQ(r.factor_V, 0.0);
    EXPECT_TRUE(same_digits(r.Mo_op, "159253"));
    EXPECT_TRUE(same_digits(r.Mo_gs, "311255"));
    EXPECT_TRUE(same_digits(r.St_op, "11796.9"));
    EXPECT_TRUE(same_digits(r.St_gs, "23056.7"));
    EXPECT_EQ(r.Sr_op, 0.0);
    EXPECT_EQ(r.Sh_op, 0.0);
    EXPECT_EQ(r.Sr_gs, 0.0);
    EXPECT_EQ(r.Sh_gs, 0.0);
}

// Values of an independent calculation from the loose-flange factors
// F 0.939647, V 0.221106 and the ring factors of K = 2, to five digits.
TEST_F(appendix_2, loose_flange_with_the_hub) {
    flange_design.flange_category = 2;
    script.answers = {'Y'};
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(script.log, (std::vector<shown>{hub_dialog()}));
    const analysis_results_record& r = analysis_results;
    EXPECT_EQ(r.hd, 3.5);
    EXPECT_EQ(r.ht, 3.0625);
    EXPECT_TRUE(same_digits(r.Mo_op, "163175"));
    EXPECT_TRUE(same_digits(r.Sr_op, "3938.9"));
    EXPECT_TRUE(same_digits(r.St_op, "5522.6"));
    EXPECT_TRUE(same_digits(r.Sh_op, "7439.6"));
    EXPECT_TRUE(same_digits(r.Sr_gs, "7513.4"));
    EXPECT_TRUE(same_digits(r.St_gs, "10534"));
    EXPECT_TRUE(same_digits(r.Sh_gs, "14191"));
}

TEST_F(appendix_2, loose_flange_without_the_hub_is_a_ring) {
    flange_design.flange_category = 2;
    script.answers = {'N'};
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(script.log, (std::vector<shown>{hub_dialog()}));
    const analysis_results_record& r = analysis_results;
    EXPECT_EQ(r.hd, 3.5);  // the loose-flange arms, not the lap-joint ones
    EXPECT_EQ(r.ht, 3.0625);
    EXPECT_EQ(r.Sr_op, 0.0);
    EXPECT_EQ(r.Sh_op, 0.0);
    EXPECT_EQ(r.Sr_gs, 0.0);
    EXPECT_EQ(r.Sh_gs, 0.0);
    EXPECT_TRUE(same_digits(r.St_op, "12087"));
    EXPECT_TRUE(same_digits(r.St_gs, "23057"));
    EXPECT_EQ(r.St_op, (r.Mo_op / (2.0 * 2.0 * 10.0)) * r.factor_Y);
}

TEST_F(appendix_2, external_moment_enters_both_moments_with_its_sign) {
    external_moment = 0.0;
    ASSERT_EQ(analyse(), 1);
    const double seating_without = analysis_results.Mo_gs;
    EXPECT_EQ(seating_without, analysis_results.W_gs * analysis_results.hg);
    const double operating_without = analysis_results.Mo_op;

    external_moment = -1000.0;
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(analysis_results.Mo_gs, seating_without - 1000.0);
    EXPECT_NEAR(analysis_results.Mo_op, operating_without - 1000.0, 1e-9);
    EXPECT_LT(analysis_results.Mo_op, operating_without);
}

TEST_F(appendix_2, zero_allowable_bolt_stress_stops) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "Sa" : "Sb");
        load_raised_face_example();
        script.log.clear();
        (which == 0 ? flange_design.bolt_allowable_ambient : flange_design.bolt_allowable_design) =
            0.0;
        EXPECT_EQ(analyse(), 0);
        EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, check_sa_sb)}));
        // Loads before the stop stay.
        EXPECT_TRUE(same_digits(analysis_results.W_op, "52437.0"));
        EXPECT_EQ(analysis_results.W_gs, 0.0);
    }
}

TEST_F(appendix_2, undersized_bolting_asks_and_stops_or_goes_on) {
    flange_design.bolt_area = 0.3;  // 3.6 available, 4.4274 required
    script.answers = {'S'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::none)}));
    EXPECT_EQ(analysis_results.W_gs, 0.0);

    script.log.clear();
    script.answers = {'I'};
    EXPECT_EQ(analyse(), 1);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::none)}));
    const double required = (0.3 / 25000.0) * 10000.0 * 11.75 * 3.14;
    EXPECT_EQ(analysis_results.W_gs, (12 * 0.3 + required) * 25000.0 * 0.5);
}

TEST_F(appendix_2, available_area_equal_to_required_needs_no_dialog) {
    // Am2 is (0.3 / 25000) * 10000 * 11.75 * 3.14; one bolt of exactly that area.
    flange_design.bolt_count = 1;
    flange_design.bolt_area = (0.3 / 25000.0) * 10000.0 * 11.75 * 3.14;
    EXPECT_EQ(analyse(), 1);
    EXPECT_TRUE(script.log.empty());
}

TEST_F(appendix_2, zero_bolts_ask_first_then_stop) {
    flange_design.bolt_count = 0;
    script.answers = {'I'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::none),
                                              message(bell::none, check_n_ab)}));
    EXPECT_NE(analysis_results.W_gs, 0.0);
    EXPECT_EQ(analysis_results.Sb_op, 0.0);
}

TEST_F(appendix_2, zero_bolt_area_asks_first_then_stops) {
    flange_design.bolt_area = 0.0;
    script.answers = {'I'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::none),
                                              message(bell::none, check_n_ab)}));
}

TEST_F(appendix_2, zero_h0_stops_after_the_moments) {
    compute_flange_factors();
    flange_design.g0 = 0.0;  // factors of the worked example kept
    EXPECT_EQ(analyze_appendix_2(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, check_b_g0)}));
    EXPECT_NE(analysis_results.Mo_gs, 0.0);
    EXPECT_EQ(analysis_results.Sr_op, 0.0);
}

TEST_F(appendix_2, negative_bore_times_g0_has_no_h0) {
    compute_flange_factors();
    flange_design.g0 = -0.5;
    EXPECT_EQ(analyze_appendix_2(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, check_b_g0)}));
    EXPECT_TRUE(std::isfinite(analysis_results.Mo_op));
}

TEST_F(appendix_2, missing_shape_factors_ring_the_bell_on_stderr) {
    clear_results();  // no factors computed: T and V are 0.0
    EXPECT_EQ(analyze_appendix_2(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_error, check_t)}));

    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "T" : "V");
        script.log.clear();
        clear_results();
        compute_flange_factors();
        (which == 0 ? analysis_results.factor_T : analysis_results.factor_V) = 0.0;
        EXPECT_EQ(analyze_appendix_2(), 0);
        EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_error, check_t)}));
    }
}

TEST_F(appendix_2, zero_shape_factor_u_stops_like_t) {
    compute_flange_factors();
    analysis_results.factor_U = 0.0;  // makes d zero
    EXPECT_EQ(analyze_appendix_2(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_error, check_t)}));
}

TEST_F(appendix_2, unknown_category_has_no_arms_and_stops_at_t) {
    flange_design.flange_category = 0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::standard_error, check_t)}));
    EXPECT_EQ(analysis_results.hd, 0.0);
    EXPECT_EQ(analysis_results.ht, 0.0);
}

TEST_F(appendix_2, lap_joint_with_zero_bore_stops_before_dividing) {
    flange_design.flange_category = 3;
    flange_design.flange_id = 0.0;
    clear_results();
    compute_flange_factors();
    script.log.clear();
    EXPECT_EQ(analyze_appendix_2(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, check_b_g0)}));
    EXPECT_EQ(analysis_results.St_op, 0.0);
}

TEST_F(appendix_2, loose_ring_with_vanishing_section_stops_after_the_question) {
    flange_design.flange_category = 2;
    flange_design.flange_thickness = 1e-200;  // t * t * B underflows to zero
    script.answers = {'N'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{hub_dialog(), message(bell::none, check_b_g0)}));
    EXPECT_EQ(analysis_results.St_op, 0.0);
}

TEST_F(appendix_2, hub_with_vanishing_section_is_refused_not_reported) {
    flange_design.flange_category = 2;
    flange_design.flange_thickness = 1e-200;
    script.answers = {'Y'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{hub_dialog(), message(bell::none,
                                                                    "Insufficient data: check input data!")}));
}

TEST_F(appendix_2, nan_or_infinity_in_an_input_stops_before_any_result) {
    const struct {
        const char* name;
        double flange_design_record::*field;
        const char* message;
    } cases[] = {
        {"g1", &flange_design_record::g1, "Insufficient data: check flange dimensions!"},
        {"bolt_area", &flange_design_record::bolt_area, "Insufficient data: check bolt data!"},
        {"gasket_m", &flange_design_record::gasket_m, "Insufficient data: check gasket data!"},
        {"Sb", &flange_design_record::bolt_allowable_design,
         "Insufficient data: check material properties!"},
        {"pressure", &flange_design_record::pressure, "Insufficient data: check pressure!"},
    };
    for (const auto& c : cases) {
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(testing::Message() << c.name << " = " << bad);
            load_raised_face_example();
            compute_flange_factors();
            script.log.clear();
            flange_design.*c.field = bad;
            EXPECT_EQ(analyze_appendix_2(), 0);
            EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, c.message)}));
            EXPECT_EQ(analysis_results.hg, 0.0);
        }
    }
    load_raised_face_example();
    script.log.clear();
    external_moment = std::nan("");
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{message(
                              bell::none, "Insufficient data: check external moment!")}));
}

TEST_F(appendix_2, overflow_is_refused_rather_than_reported) {
    flange_design.pressure = 1e307;  // the end load overflows
    script.lenient = true;
    EXPECT_EQ(analyse(), 0);
    ASSERT_FALSE(script.log.empty());
    EXPECT_EQ(script.log.back(), message(bell::none, "Insufficient data: check input data!"));
}

}  // namespace
