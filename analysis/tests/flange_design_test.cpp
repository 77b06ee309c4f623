#include "analysis/flange_design.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs first in this executable: nothing has touched the globals yet.
TEST(flange_design, program_start_values) {
    EXPECT_EQ(head_factor, 0.3);
    EXPECT_EQ(external_moment, 0.0);
    EXPECT_EQ(analysis_mark, ' ');
    EXPECT_EQ(design_defined, 0);
    EXPECT_EQ(flange_design.flange_type, 0);
    EXPECT_EQ(flange_design.flange_category, 0);
    EXPECT_EQ(flange_design.pressure, 0.0);
    EXPECT_EQ(analysis_results.W_op, 0.0);
    EXPECT_EQ(description[0], '\0');
}

TEST(flange_design, marks_are_blank_and_bullet) {
    EXPECT_EQ(mark_blank, 0x20);
    EXPECT_EQ(mark_bullet, 0x07);
    EXPECT_EQ(description_size, 66);
}

void fill_everything() {
    std::memset(&flange_design, 0x41, sizeof flange_design);
    std::memset(&analysis_results, 0x41, sizeof analysis_results);
    std::strcpy(description, "JOB 17");
    external_moment = 1500.0;
    head_factor = 0.25;
    design_defined = 1;
    analysis_mark = mark_bullet;
}

template <typename T>
bool all_zero(const T& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(flange_design, clear_inputs_leaves_the_values_beside_the_groups) {
    fill_everything();
    const analysis_results_record results_before = analysis_results;
    clear_inputs();
    EXPECT_TRUE(all_zero(flange_design));
    EXPECT_EQ(design_defined, 0);
    EXPECT_STREQ(description, "JOB 17");
    EXPECT_EQ(external_moment, 1500.0);
    EXPECT_EQ(head_factor, 0.25);
    EXPECT_EQ(analysis_mark, mark_bullet);
    EXPECT_EQ(std::memcmp(&results_before, &analysis_results, sizeof results_before), 0);
}

TEST(flange_design, clear_results_clears_every_slot_and_nothing_else) {
    fill_everything();
    const flange_design_record inputs_before = flange_design;
    clear_results();
    EXPECT_TRUE(all_zero(analysis_results));  // both thickness columns too
    EXPECT_EQ(std::memcmp(&inputs_before, &flange_design, sizeof inputs_before), 0);
    EXPECT_EQ(design_defined, 1);
    EXPECT_EQ(analysis_mark, mark_bullet);
    EXPECT_EQ(head_factor, 0.25);
}

// A design file may hold any 16-bit type and category: the codes keep the
// value as stored, and only the listed ones are known.
TEST(flange_design, codes_keep_every_stored_value) {
    struct row {
        std::int16_t stored;
        bool listed_type;      // 0 blind, 1 flat face, 2 raised face
        bool listed_category;  // 1 integral, 2 loose, 3 lap joint
    };
    const row rows[] = {
        {-32768, false, false}, {-1, false, false}, {0, true, false},  {1, true, true},
        {2, true, true},        {3, false, true},   {4, false, false}, {32767, false, false},
    };
    for (const row& r : rows) {
        flange_design_record d{};
        d.flange_type = r.stored;
        d.flange_category = r.stored;
        EXPECT_EQ(stored_value(type_of(d)), r.stored);
        EXPECT_EQ(stored_value(category_of(d)), r.stored);
        EXPECT_EQ(is_listed(type_of(d)), r.listed_type) << r.stored;
        EXPECT_EQ(is_listed(category_of(d)), r.listed_category) << r.stored;
    }
}

}  // namespace
