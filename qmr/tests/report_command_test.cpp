// qmr report beyond the classic report: the loose ring flange without hub,
// the bolt-spacing supplement and the gasket note, against the hand
// calculation of tools/supplement_check_calc.py.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "qmr/tests/qmr_process.h"

namespace {

using namespace qmr_process;
using report_command = examples_directory_test;

bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST_F(report_command, a_ring_without_hub_data_is_analysed_as_a_loose_ring_with_hub_no) {
    const run_result text = run({"report", "raised_face_ring.qmr", "--hub", "no", "--moment", "1000"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");  // no factor message, no hub question
    EXPECT_TRUE(has_line(text.out, "FLANGE CATEGORY: category 2 (loose flange)")) << text.out;
    EXPECT_TRUE(has_line(text.out, "hd = arm for Hd =      3.500 in.")) << text.out;
    EXPECT_TRUE(has_line(text.out, "St = tangential stress   =             12087 psi         23057 psi"))
        << text.out;
    EXPECT_TRUE(has_line(text.out, "Sh = longitudinal stress =                 0 psi             0 psi"))
        << text.out;

    const run_result json =
        run({"report", "raised_face_ring.qmr", "--hub", "no", "--moment", "1000", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto root = nlohmann::json::parse(json.out);
    const auto& r = root["results"];
    // The RING lines, to the bit.
    EXPECT_EQ(r["St_op"].get<double>(), 0x1.79bb8824e6383p+13);
    EXPECT_EQ(r["St_gs"].get<double>(), 0x1.6842da6dce9f1p+14);
    EXPECT_EQ(r["Mo_op"].get<double>(), 0x1.3eb3868cccccdp+17);
    EXPECT_EQ(r["factor_Y"].get<double>(), 0x1.7b4596b016c85p+1);
    EXPECT_EQ(r["factor_F"].get<double>(), 0.0);
    EXPECT_EQ(r["Sr_op"].get<double>(), 0.0);
    EXPECT_EQ(r["Sh_gs"].get<double>(), 0.0);
}

TEST_F(report_command, a_ring_without_hub_data_stops_as_before_with_hub_yes) {
    const run_result result = run({"report", "raised_face_ring.qmr", "--moment", "1000"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Insufficient data: check flange dimensions!\n"
              "Insufficient data: check flange dimensions B & G0!\n");
}

}  // namespace
