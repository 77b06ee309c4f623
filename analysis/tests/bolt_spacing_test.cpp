// Bolt spacing against the hand calculation of tools/supplement_check_calc.py
// (its SPACING lines).
#include "analysis/bolt_spacing.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(bolt_spacing, spacing_limit_and_factor_give_the_hand_calculation) {
    // The inputs are those of the raised-face examples (12 bolts of
    // 0.875 in on 17 in, t 2, m 3) but for what a case names.
    const struct {
        const char* name;
        double C = 17.0;
        int n = 12;
        double a = 0.875, t = 2.0, m = 3.0;
        double Bs, Bs_max, Bsc;
        bool within;
    } cases[] = {
        {.name = "examples", .Bs = 4.4505895925855405, .Bs_max = 5.178571428571429,
         .Bsc = 1.0894144717948924, .within = true},
        // Eight bolts on the same circle: wider than Bs,max.
        {.name = "eight bolts", .n = 8, .Bs = 6.675884388878311, .Bs_max = 5.178571428571429,
         .Bsc = 1.3342547871505712, .within = false},
        // 44 bolts of 0.75 in on 31.25 in, t 1.125, m 3.75: closer than 2a + t.
        {.name = "44 bolts", .C = 31.25, .n = 44, .a = 0.75, .t = 1.125, .m = 3.75,
         .Bs = 2.231244782379114, .Bs_max = 3.0882352941176467, .Bsc = 1.0, .within = true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(bolt_spacing_defined(c.C, c.n, c.a, c.t, c.m)) << c.name;
        const bolt_spacing s = compute_bolt_spacing(c.C, c.n, c.a, c.t, c.m);
        EXPECT_DOUBLE_EQ(s.Bs_in, c.Bs) << c.name;
        EXPECT_DOUBLE_EQ(s.Bs_max_in, c.Bs_max) << c.name;
        EXPECT_DOUBLE_EQ(s.Bsc, c.Bsc) << c.name;
        EXPECT_EQ(s.within, c.within) << c.name;
    }
}

TEST(bolt_spacing, spacing_needs_bolts_a_circle_and_a_section) {
    EXPECT_FALSE(bolt_spacing_defined(17.0, 0, 0.875, 2.0, 3.0));
    EXPECT_FALSE(bolt_spacing_defined(0.0, 12, 0.875, 2.0, 3.0));
    EXPECT_FALSE(bolt_spacing_defined(17.0, 12, 0.0, 0.0, 3.0));
    EXPECT_FALSE(bolt_spacing_defined(17.0, 12, 0.875, 2.0, -0.5));
    EXPECT_FALSE(bolt_spacing_defined(17.0, 12, 0.875, 2.0, std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(bolt_spacing_defined(17.0, 12, 0.0, 2.0, 0.0));
}

TEST(bolt_spacing, correction_scales_moments_and_flange_stresses_only) {
    analysis_results_record r{};
    r.Mo_op = 151400.051171875;
    r.Mo_gs = 311255.31250000006;
    r.Sr_op = 3940.6688787311004;
    r.St_op = 4647.408878310004;
    r.Sh_op = 8311.72543763569;
    r.Sr_gs = 8101.41155048913;
    r.St_gs = 9554.36072535735;
    r.Sh_gs = 17087.634241078023;
    r.Sb_op = 10429.0013424821;
    r.Sb_gs = 23506.861575179002;
    r.W_op = 52437.01875;
    const analysis_results_record c = bolt_spacing_corrected(r, 1.0894144717948924);
    // The raised-face integral example, corrected.
    EXPECT_EQ(c.Mo_op, 0x1.4224b41145de8p+17);
    EXPECT_EQ(c.Mo_gs, 0x1.4b2382add7d67p+18);
    EXPECT_EQ(c.Sr_op, 0x1.0c5058e762b06p+12);
    EXPECT_EQ(c.St_op, 0x1.3c6f45959b429p+12);
    EXPECT_EQ(c.Sh_op, 0x1.1af74fd35ad4cp+13);
    EXPECT_EQ(c.Sr_gs, 0x1.13ce5c2121c6ap+13);
    EXPECT_EQ(c.St_gs, 0x1.4545454f74442p+13);
    EXPECT_EQ(c.Sh_gs, 0x1.22de106a6c12dp+14);
    EXPECT_EQ(c.Sb_op, r.Sb_op);
    EXPECT_EQ(c.Sb_gs, r.Sb_gs);
    EXPECT_EQ(c.W_op, r.W_op);
}

}  // namespace
