#include "analysis/analysis_guards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "testing/scripted_prompt.h"

namespace {

constexpr const char* check_input = "Insufficient data: check input data!";

// Writes `value` into the i-th double of the results record.
void set_slot(std::size_t i, double value) {
    std::memcpy(reinterpret_cast<char*>(&analysis_results) + i * sizeof value, &value,
                sizeof value);
}

TEST(analysis_guards, every_result_slot_is_seen) {
    scripted_prompt script;
    constexpr std::size_t count = sizeof(analysis_results_record) / sizeof(double);
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < count; ++i) {
        for (double value : bad) {
            SCOPED_TRACE(testing::Message() << "slot " << i << " = " << value);
            clear_results();
            set_slot(i, value);
            script.log.clear();
            EXPECT_EQ(results_finite(), 0);
            EXPECT_EQ(script.log, (std::vector<shown>{message(bell::none, check_input)}));
        }
    }
}

TEST(analysis_guards, extreme_finite_results_pass) {
    scripted_prompt script;
    const double extremes[] = {std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(), -0.0};
    for (double value : extremes) {
        SCOPED_TRACE(value);
        clear_results();
        set_slot(0, value);
        set_slot(sizeof(analysis_results_record) / sizeof(double) - 1, value);
        EXPECT_EQ(results_finite(), 1);
    }
    EXPECT_TRUE(script.log.empty());
}

// The report prints the flat face's rotation and each check's stress sum
// and limit, which the results alone do not hold: a completed analysis
// needs them finite too.
TEST(analysis_guards, figures_the_report_derives_must_be_finite) {
    struct row {
        const char* name;
        std::int16_t type;
        double flange_allowable;
        double flange_modulus;
        double theta_E;
        double Sr_gs;
        double Sh_gs;
        int finite;
    };
    constexpr double big = 1e308;
    const row rows[] = {
        {"raised face, ordinary", 2, 17500.0, 29e6, 0.0, 8075.0, 17033.0, 1},
        {"raised face, twice the allowable overflows", 2, big, 29e6, 0.0, 0.0, 0.0, 0},
        {"raised face, seating sum overflows", 2, 17500.0, 29e6, 0.0, big, big, 0},
        {"flat face, ordinary rotation", 1, 17500.0, 29e6, 1000.0, 0.0, 0.0, 1},
        {"flat face, tiny modulus: infinite radians", 1, 17500.0, 2.2e-308, 1.0, 0.0, 0.0, 0},
        {"flat face, degrees overflow", 1, 17500.0, 1.0, 1e307, 0.0, 0.0, 0},
        {"flat face, twice the allowable overflows", 1, big, 29e6, 1000.0, 0.0, 0.0, 0},
        // Sr @BC is checked alone: no sum with Sh of the seating slots.
        {"flat face, seating slots not summed", 1, 17500.0, 29e6, 1000.0, big, big, 1},
        {"blind flange has no checks", 0, big, 0.0, 1.0, big, big, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scripted_prompt script;
        clear_inputs();
        clear_results();
        flange_design.flange_type = r.type;
        flange_design.flange_allowable = r.flange_allowable;
        flange_design.flange_modulus = r.flange_modulus;
        analysis_results.theta_E = r.theta_E;
        analysis_results.Sr_gs = r.Sr_gs;
        analysis_results.Sh_gs = r.Sh_gs;
        EXPECT_EQ(derived_figures_finite(), r.finite);
        EXPECT_EQ(results_finite(), r.finite);
        EXPECT_EQ(script.log, r.finite != 0 ? std::vector<shown>{}
                                            : std::vector<shown>{message(bell::none, check_input)});
    }
    clear_inputs();
    clear_results();
}

using in = flange_design_record;

TEST(analysis_guards, first_non_finite_input_names_its_group) {
    scripted_prompt script;
    clear_inputs();
    external_moment = 0.0;
    EXPECT_EQ((inputs_finite<&in::g0, &in::bolt_area, &in::pressure>(true)), 1);
    EXPECT_TRUE(script.log.empty());

    flange_design.pressure = std::nan("");
    flange_design.bolt_area = HUGE_VAL;
    EXPECT_EQ((inputs_finite<&in::g0, &in::bolt_area, &in::pressure>(true)), 0);
    EXPECT_EQ((inputs_finite<&in::pressure, &in::bolt_area>(false)), 0);
    EXPECT_EQ(script.log,
              (std::vector<shown>{message(bell::none, "Insufficient data: check bolt data!"),
                                  message(bell::none, "Insufficient data: check pressure!")}));
}

TEST(analysis_guards, external_moment_is_checked_last_and_only_when_asked) {
    scripted_prompt script;
    clear_inputs();
    external_moment = -HUGE_VAL;
    EXPECT_EQ((inputs_finite<&in::gasket_y>(false)), 1);
    EXPECT_EQ((inputs_finite<&in::gasket_y>(true)), 0);
    flange_design.flange_modulus = std::nan("");
    EXPECT_EQ((inputs_finite<&in::gasket_y, &in::flange_modulus>(true)), 0);
    EXPECT_EQ(script.log,
              (std::vector<shown>{
                  message(bell::none, "Insufficient data: check external moment!"),
                  message(bell::none, "Insufficient data: check material properties!")}));
    external_moment = 0.0;
}

}  // namespace
