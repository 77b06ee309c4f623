// Numbers as text: the whole-text and leading-number readings, and the
// data screens' field format.
#include "files/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

const char* name(number_status s) {
    switch (s) {
    case number_status::ok: return "ok";
    case number_status::not_a_number: return "not a number";
    case number_status::out_of_range: return "out of range";
    }
    return "?";
}

TEST(number_text, whole_text_reals) {
    struct real_case {
        const char* text;
        number_status status;
        double value;
    };
    const real_case cases[] = {
        {"12", number_status::ok, 12.0},
        {"-0.75", number_status::ok, -0.75},
        {"+.5", number_status::ok, 0.5},
        {"5.", number_status::ok, 5.0},
        {"2.5E10", number_status::ok, 2.5e10},
        {"2.5d-3", number_status::ok, 2.5e-3},
        {"1D+2", number_status::ok, 100.0},
        {"1e-400", number_status::ok, 0.0},
        {"1e400", number_status::out_of_range, 0.0},
        {"", number_status::not_a_number, 0.0},
        {".", number_status::not_a_number, 0.0},
        {" 12", number_status::not_a_number, 0.0},
        {"12 ", number_status::not_a_number, 0.0},
        {"1e", number_status::not_a_number, 0.0},
        {"1e+", number_status::not_a_number, 0.0},
        {"12in", number_status::not_a_number, 0.0},
        {"nan", number_status::not_a_number, 0.0},
        {"inf", number_status::not_a_number, 0.0},
        {"0x10", number_status::not_a_number, 0.0},
        {"1,5", number_status::not_a_number, 0.0},
    };
    for (const real_case& c : cases) {
        double value = -1.0;
        EXPECT_STREQ(name(parse_real(c.text, value)), name(c.status)) << '"' << c.text << '"';
        if (c.status == number_status::ok) EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        else EXPECT_EQ(value, -1.0) << '"' << c.text << "\" changed the value";
    }
}

TEST(number_text, whole_text_integers) {
    struct int_case {
        const char* text;
        number_status status;
        std::int16_t value;
    };
    const int_case cases[] = {
        {"16", number_status::ok, 16},         {"+2", number_status::ok, 2},
        {"-32768", number_status::ok, -32768}, {"32767", number_status::ok, 32767},
        {"32768", number_status::out_of_range, 0}, {"-32769", number_status::out_of_range, 0},
        {"99999999999", number_status::out_of_range, 0},
        {"", number_status::not_a_number, 0},  {"-", number_status::not_a_number, 0},
        {"1.0", number_status::not_a_number, 0}, {" 1", number_status::not_a_number, 0},
        {"1e2", number_status::not_a_number, 0},
    };
    for (const int_case& c : cases) {
        std::int16_t value = -1;
        EXPECT_STREQ(name(parse_int16(c.text, value)), name(c.status)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.status == number_status::ok ? c.value : -1) << '"' << c.text << '"';
    }
}

TEST(number_text, leading_reals_take_the_longest_number) {
    struct real_case {
        const char* text;
        number_status status;
        double value;  // what the field holds afterwards (it held -1)
    };
    const real_case cases[] = {
        {"12.5", number_status::ok, 12.5},
        {"  \t12.5in", number_status::ok, 12.5},
        {"\n-3", number_status::ok, -3.0},
        {"1e", number_status::ok, 1.0},
        {"1e+", number_status::ok, 1.0},
        {"2.5d3x", number_status::ok, 2500.0},
        {"6.25E-2", number_status::ok, 0.0625},
        {".5.5", number_status::ok, 0.5},
        {"7-", number_status::ok, 7.0},
        {"", number_status::not_a_number, 0.0},
        {"abc", number_status::not_a_number, 0.0},
        {"-.", number_status::not_a_number, 0.0},
        {"x12", number_status::not_a_number, 0.0},
        {"9e999999", number_status::out_of_range, -1.0},
    };
    for (const real_case& c : cases) {
        double value = -1.0;
        EXPECT_STREQ(name(leading_real(c.text, value)), name(c.status)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(number_text, leading_integers_stop_at_the_first_other_character) {
    struct int_case {
        const char* text;
        number_status status;
        std::int16_t value;  // what the field holds afterwards (it held -1)
    };
    const int_case cases[] = {
        {"16", number_status::ok, 16},        {" \t 8 bolts", number_status::ok, 8},
        {"-2", number_status::ok, -2},        {"+12.7", number_status::ok, 12},
        {"1e2", number_status::ok, 1},        {"", number_status::not_a_number, 0},
        {"bolts", number_status::not_a_number, 0}, {"-", number_status::not_a_number, 0},
        {"\n5", number_status::not_a_number, 0},   // only blanks and tabs are skipped
        {"40000", number_status::out_of_range, -1},
    };
    for (const int_case& c : cases) {
        std::int16_t value = -1;
        EXPECT_STREQ(name(leading_int16(c.text, value)), name(c.status)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(number_text, field_format_of_the_data_screens) {
    struct format_case {
        double value;
        std::int16_t width;
        std::int16_t alignment;
        const char* text;
    };
    const format_case cases[] = {
        // The digits, unpadded.
        {12.0, 4, 0, "12."},
        {1234.0, 4, 0, "1234"},
        {0.75, 10, 0, "0.75"},
        {150.0, 10, 0, "150."},
        {0.0625, 10, 0, "6.25e-002"},
        {3000000.0, 10, 0, "3000000."},
        {25000000000.0, 10, 0, "2.5e+010"},
        {0.0, 10, 0, "0."},
        {-0.0, 4, 0, "0."},
        {-0.75, 10, 0, "-0.75"},
        {0.5, 10, 0, "0.5"},          // d = 0: fixed
        {0.05, 10, 0, "5.e-002"},     // d = -1: exponential, the point stays
        {1.0 / 3.0, 4, 0, "0.3333"},
        {2.0 / 3.0, 4, 0, "0.6667"},  // rounded
        {1e300, 10, 0, "1.e+300"},
        {-1.5e-300, 10, 0, "-1.5e-300"},
        {12346.0, 4, 0, "1.235e+004"},  // d = 5 > 4
        // Padded to the width.
        {12.0, 4, 3, " 12."},
        {12.0, 4, 2, "12. "},
        {0.0625, 10, 3, " 6.25e-002"},
        {150.0, 10, 3, "      150."},
        {1234.0, 4, 3, "1234"},
        {12346.0, 4, 3, "1.235e+004"},  // longer than the width: unpadded
        // At most 24 digits.
        {1.0 / 3.0, 30, 0, "0.333333333333333314829616"},
        {1.0, 30, 3, "                      1."},
    };
    for (const format_case& c : cases)
        EXPECT_EQ(format_field(c.value, c.width, c.alignment), c.text)
            << c.value << " width " << c.width << " alignment " << c.alignment;
}

TEST(number_text, values_that_are_not_finite_still_give_text) {
    EXPECT_EQ(format_field(std::nan(""), 10, 3), "       nan");
    EXPECT_EQ(format_field(-INFINITY, 4, 0), "-inf");
    EXPECT_EQ(format_field(INFINITY, 4, 2), "inf ");
}

}  // namespace
