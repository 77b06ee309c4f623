#include "analysis/appendix_y.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/flange_factors.h"
#include "scripted_prompt.h"

namespace {

constexpr const char* check_v = "Division by zero: flange parameter V";
constexpr const char* check_b_g0 = "Insufficient data: check flange dimensions B & G0!";
constexpr const char* check_c = "Insufficient data: check flange dimension C!";
constexpr const char* check_hc = "Insufficient data: check flange dimension Hc!";
constexpr const char* check_sa_sb = "Insufficient data: check material properties Sa & Sb!";
constexpr const char* check_eb = "Insufficient data: check material property Eb!";
constexpr const char* check_ef = "Insufficient data: check material property Ef!";
constexpr const char* check_n_ab = "Insufficient data: check bolt data N & Ab!";
constexpr const char* check_holes = "Insufficient data: check bolt count and bolt-hole diameter!";

class appendix_y : public testing::Test {
protected:
    scripted_prompt script;

    void SetUp() override { load_flat_face_example(); }
    int analyse() {
        clear_results();
        compute_flange_factors();
        return analyze_appendix_y();
    }
    std::vector<shown> only(const char* text) { return {message(bell::none, text)}; }
};

struct quoted_value {
    const char* name;
    double analysis_results_record::*slot;
    const char* quoted;
};

TEST_F(appendix_y, integral_worked_example) {
    // g0 * 20 equals B here, so h0 comes from B, not from B1.
    ASSERT_EQ(analyse(), 1);
    EXPECT_TRUE(script.log.empty());
    using r = analysis_results_record;
    const quoted_value expected[] = {
        {"Hg", &r::Hg, "110685"},       {"H", &r::H, "32513.7"},
        {"Hd", &r::Hd, "23550"},        {"Ht", &r::Ht, "8963.72"},
        {"Mo_op", &r::Mo_op, "389650"}, {"Ms", &r::Ms, "-65452.5"},
        {"theta_E", &r::theta_E, "19649.0"}, {"Mh", &r::Mh, "-41054.1"},
        {"Q", &r::Q, "-27671.0"},       {"Hc", &r::Hc, "259358"},
        {"W_op", &r::W_op, "402556"},   {"Sb_op", &r::Sb_op, "16773.2"},
        {"Sb_gs", &r::Sb_gs, "15972.5"}, {"Sr_gs", &r::Sr_gs, "13000.1"},
        {"Sr_op", &r::Sr_op, "3375.77"}, {"St_op", &r::St_op, "3969.80"},
        {"Sh_op", &r::Sh_op, "7111.80"}, {"f", &r::factor_f, "1.0"},
    };
    for (const auto& e : expected) {
        EXPECT_TRUE(same_digits(analysis_results.*e.slot, e.quoted)) << e.name;
    }
    // Not written by this analysis.
    EXPECT_EQ(analysis_results.W_gs, 0.0);
    EXPECT_EQ(analysis_results.Mo_gs, 0.0);
    EXPECT_EQ(analysis_results.St_gs, 0.0);
    EXPECT_EQ(analysis_results.Sh_gs, 0.0);
}

TEST_F(appendix_y, lap_joint_worked_example) {
    flange_design.flange_category = 3;
    ASSERT_EQ(analyse(), 1);
    EXPECT_TRUE(script.log.empty());
    const analysis_results_record& r = analysis_results;
    EXPECT_EQ(r.Ms, 0.0);
    // -(0 / t^3): the report prints "-0", as C's printf does.
    EXPECT_TRUE(std::signbit(r.Ms));
    EXPECT_EQ(r.Mh, 0.0);
    EXPECT_EQ(r.Q, 0.0);
    EXPECT_TRUE(same_digits(r.theta_E, "31443.1"));
    EXPECT_TRUE(same_digits(r.Hc, "318002"));
    EXPECT_EQ(r.Hc, (r.Ms + r.Mo_op) / 1.25);
    EXPECT_TRUE(same_digits(r.W_op, "461201"));
    EXPECT_TRUE(same_digits(r.St_op, "6288.63"));
    EXPECT_EQ(r.St_op, 2.0 * r.theta_E / 10.0);
    EXPECT_TRUE(same_digits(r.Sr_gs, "15939.6"));
    EXPECT_TRUE(same_digits(r.Sb_gs, "18234.9"));
    EXPECT_EQ(r.Sr_op, 0.0);
    EXPECT_EQ(r.Sh_op, 0.0);
}

TEST_F(appendix_y, h0_switches_to_the_bore_side_only_above_the_ratio) {
    // Just above g0 * 20 == B, h0 = sqrt(g0 * B1) with B1 = B + g0.
    flange_design.g0 = 0.5000001;
    ASSERT_EQ(analyse(), 1);
    const double above = analysis_results.Sh_op;
    flange_design.g0 = 0.5;
    ASSERT_EQ(analyse(), 1);
    EXPECT_TRUE(same_digits(analysis_results.Sh_op, "7111.80"));
    EXPECT_GT(std::abs(above - analysis_results.Sh_op), 10.0);
}

TEST_F(appendix_y, external_moment_reaches_everything) {
    ASSERT_EQ(analyse(), 1);
    const analysis_results_record with = analysis_results;
    external_moment = 0.0;
    ASSERT_EQ(analyse(), 1);
    const analysis_results_record& without = analysis_results;
    EXPECT_EQ(without.Mo_op, with.Mo_op - 1000.0);
    for (double analysis_results_record::*slot :
         {&analysis_results_record::Ms, &analysis_results_record::theta_E,
          &analysis_results_record::Hc, &analysis_results_record::Sr_op,
          &analysis_results_record::St_op, &analysis_results_record::Sh_op,
          &analysis_results_record::Sr_gs}) {
        EXPECT_NE(without.*slot, with.*slot);
    }
}

TEST_F(appendix_y, missing_v_stops_with_division_by_zero) {
    clear_results();  // no factors
    EXPECT_EQ(analyze_appendix_y(), 0);
    EXPECT_EQ(script.log, only(check_v));
}

TEST_F(appendix_y, unknown_category_stops_at_v) {
    flange_design.flange_category = 0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_v));
    EXPECT_EQ(analysis_results.hd, 0.0);
}

TEST_F(appendix_y, lap_joint_without_bore_stops_at_b1) {
    flange_design.flange_category = 3;
    compute_flange_factors();
    flange_design.flange_id = 0.0;
    EXPECT_EQ(analyze_appendix_y(), 0);
    EXPECT_EQ(script.log, only(check_b_g0));
}

TEST_F(appendix_y, zero_g0_stops_before_the_hub_terms) {
    compute_flange_factors();
    flange_design.g0 = 0.0;
    EXPECT_EQ(analyze_appendix_y(), 0);
    EXPECT_EQ(script.log, only(check_b_g0));
}

TEST_F(appendix_y, zero_bolt_circle_stops) {
    flange_design.flange_category = 3;
    compute_flange_factors();
    flange_design.bolt_circle = 0.0;
    EXPECT_EQ(analyze_appendix_y(), 0);
    EXPECT_EQ(script.log, only(check_c));
}

TEST_F(appendix_y, zero_contact_distance_stops_after_the_moments) {
    flange_design.contact_distance = 0.0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_hc));
    EXPECT_TRUE(same_digits(analysis_results.Mo_op, "389650"));
    EXPECT_NE(analysis_results.theta_E, 0.0);
    EXPECT_EQ(analysis_results.Hc, 0.0);
}

TEST_F(appendix_y, zero_allowable_bolt_stress_stops) {
    flange_design.bolt_allowable_design = 0.0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_sa_sb));
    EXPECT_TRUE(same_digits(analysis_results.W_op, "402556"));
}

TEST_F(appendix_y, undersized_bolting_rings_on_stderr_and_asks) {
    flange_design.bolt_area = 1.0;  // 16 available, 20.1278 required
    script.answers = {'S'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::standard_error)}));
    EXPECT_EQ(analysis_results.Sb_op, 0.0);

    script.log.clear();
    script.answers = {'I'};
    EXPECT_EQ(analyse(), 1);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::standard_error)}));
    EXPECT_EQ(analysis_results.Sb_op, analysis_results.W_op / 16.0);
}

TEST_F(appendix_y, zero_bolt_modulus_stops) {
    flange_design.bolt_modulus = 0.0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_eb));
}

TEST_F(appendix_y, zero_flange_modulus_stops_before_the_prestress) {
    flange_design.flange_modulus = 0.0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_ef));
    EXPECT_TRUE(same_digits(analysis_results.Sb_op, "16773.2"));
    EXPECT_EQ(analysis_results.Sb_gs, 0.0);
}

TEST_F(appendix_y, zero_bolts_stop_at_the_bolt_hole_ratio) {
    flange_design.bolt_count = 0;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only(check_n_ab));
    EXPECT_TRUE(same_digits(analysis_results.Mo_op, "389650"));
    EXPECT_EQ(analysis_results.Ms, 0.0);
}

TEST_F(appendix_y, zero_bolt_area_asks_first_then_stops) {
    flange_design.bolt_area = 0.0;
    script.answers = {'I'};
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, (std::vector<shown>{bolt_area_dialog(bell::standard_error),
                                              message(bell::none, check_n_ab)}));
}

TEST_F(appendix_y, bolt_holes_filling_the_circle_stop) {
    // n * D / (C * pi) at and beyond 1, and at -1.
    for (const auto& [count, hole] : {std::pair{54, 1.0}, std::pair{60, 1.0},
                                      std::pair{-54, 1.0}, std::pair{16, -4.0}}) {
        SCOPED_TRACE(testing::Message() << count << " holes of " << hole);
        load_flat_face_example();
        script.log.clear();
        compute_flange_factors();
        flange_design.bolt_count = static_cast<std::int16_t>(count);
        flange_design.bolt_hole_diameter = hole;
        EXPECT_EQ(analyze_appendix_y(), 0);
        EXPECT_EQ(script.log, only(check_holes));
    }
}

TEST_F(appendix_y, nan_input_stops_before_any_result) {
    flange_design.spacer_thickness = std::nan("");
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only("Insufficient data: check flange dimensions!"));
    EXPECT_EQ(analysis_results.hg, 0.0);

    load_flat_face_example();
    script.log.clear();
    flange_design.bolt_modulus = -HUGE_VAL;
    EXPECT_EQ(analyse(), 0);
    EXPECT_EQ(script.log, only("Insufficient data: check material properties!"));
}

}  // namespace
