// Numbers as text: the whole-text and leading-number readings, and the
// data screens' field format.
#include "documents/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// Cases of the field format: each is worked by hand from the rule, with the
// exact binary value of a double noted where the rounding depends on it.
struct field_case {
    double value;
    std::int16_t width;
    std::int16_t alignment;
    const char* text;
};

void expect_fields(const std::vector<field_case>& cases) {
    for (const field_case& c : cases) {
        char exact[40];
        std::snprintf(exact, sizeof exact, "%.17g", c.value);
        EXPECT_EQ(format_field(c.value, c.width, c.alignment), c.text)
            << exact << " width " << c.width << " alignment " << c.alignment;
    }
}

TEST(number_text, field_format_as_the_screens_show_values) {
    expect_fields({
        {12.0, 4, 3, " 12."},
        {2.0, 4, 3, "  2."},
        {0.3020, 10, 3, "     0.302"},
        {1000.0, 10, 3, "     1000."},
        {0.0, 10, 3, "        0."},
        {17500.0, 10, 3, "    17500."},
        {2.9e7, 10, 3, " 29000000."},
        {123456789.0, 10, 3, "123456789."},
    });
}

TEST(number_text, field_format_negatives_widths_and_alignments) {
    expect_fields({
        {-12.0, 4, 3, "-12."},
        {-12.0, 10, 3, "      -12."},
        {-1234.0, 4, 3, "-1234"},  // five characters: unpadded
        {-0.0625, 10, 3, "-6.25e-002"},
        {-25000000000.0, 10, 3, " -2.5e+010"},
        {-0.75, 10, 2, "-0.75     "},
        {1.0 / 3.0, 10, 0, "0.3333333333"},
        // 1/3 is 0.333333333333333314829616256...: 24 decimals end in ...616.
        {1.0 / 3.0, 24, 0, "0.333333333333333314829616"},
        {1.0 / 3.0, 25, 0, "0.333333333333333314829616"},
        {1.0, 24, 3, "                      1."},
        {1.0, 25, 2, "1.                      "},  // padded to 24, not 25
        {0.0, 24, 2, "0.                      "},
        // 1e23 is 99999999999999991611392: d = 23, within 24 digits.
        {1.0e23, 24, 0, "99999999999999991611392."},
        {12.0, 4, 1, "12."},
        {12.0, 4, 4, "12."},
        {12.0, 4, -1, "12."},
        {0.0625, 10, 2, "6.25e-002 "},
    });
}

TEST(number_text, field_format_on_both_sides_of_each_form_change) {
    expect_fields({
        {0.09, 10, 0, "9.e-002"},      // d = -1
        {0.1, 10, 0, "0.1"},           // d = 0
        {9999.0, 4, 0, "9999"},        // d = w
        {1234567890.0, 10, 0, "1234567890"},
        {12345678901.0, 10, 0, "1.23456789e+010"},  // d = w + 1
        {7.0, 4, 0, "7."},
        {5.0e-324, 4, 0, "4.941e-324"},  // the smallest double, three exponent digits
    });
}

// The exponent that decides the form is that of the rounded digits, so a
// carry into a new leading digit keeps the text at w significant digits.
TEST(number_text, field_format_rounding_carries) {
    expect_fields({
        // 9.99999999951 lies above the half: ten digits carry to 10.
        {9.99999999951, 10, 3, "       10."},
        // The double nearest 9.9999999995 is 9.99999999949999995...: below.
        {9.9999999995, 10, 3, "9.999999999"},
        // 9999.6 rounds to four digits as 10000, d = 5 > 4.
        {9999.6, 4, 0, "1.e+004"},
        // 9999999999.7 rounds to ten digits as 1.000000000e10, d = 11.
        {9999999999.7, 10, 0, "1.e+010"},
        // 0.099999999995 is 0.0999999999950000005...: 0.1, d = 0.
        {0.099999999995, 10, 0, "0.1"},
        {0.0999999999949, 10, 0, "9.999999999e-002"},
        {0.99996, 4, 0, "1."},
        // The double nearest 0.99945 is 0.99944999999999994...: rounds down.
        {0.99945, 4, 0, "0.9994"},
        {-0.99996, 4, 3, " -1."},
    });
}

TEST(number_text, field_format_shortest_and_longest_texts) {
    expect_fields({
        {5.0, 1, 0, "5"},  // d = w = 1: no point
        {5.0, 0, 0, "5"},
        {5.0, -3, 0, "5"},
        {0.5, 1, 0, "0.5"},
        {50.0, 1, 0, "5.e+001"},
        // 2^-80 = 8.27180612553027674871408692...e-25: 24 digits round up.
        {-std::ldexp(1.0, -80), 24, 3, "-8.27180612553027674871409e-025"},
        {-1.0 / 3.0, 24, 3, "-0.333333333333333314829616"},
    });
}

TEST(number_text, leading_reals_beyond_a_double) {
    struct range_case {
        const char* text;
        number_status status;
        double value;  // what the field holds afterwards (it held 42.5)
    };
    const range_case cases[] = {
        {"1e999", number_status::out_of_range, 42.5},
        {"-1e999", number_status::out_of_range, 42.5},
        {"1D309", number_status::out_of_range, 42.5},
        {"0.1e310", number_status::out_of_range, 42.5},
        {"1e99999999999999999999", number_status::out_of_range, 42.5},
        {"0.000001e310", number_status::ok, 1.0e304},
        {"1e-310", number_status::ok, 1.0e-310},
        {"1e-999", number_status::ok, 0.0},
        {"12345e-330", number_status::ok, 0.0},
        {"0e99999", number_status::ok, 0.0},
    };
    for (const range_case& c : cases) {
        double value = 42.5;
        EXPECT_STREQ(name(leading_real(c.text, value)), name(c.status)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

}  // namespace
