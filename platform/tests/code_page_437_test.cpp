// Code page 437's upper half: typed Unicode characters to bytes, and bytes
// to UTF-8.
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(code_page_437, unicode_to_code_page_437) {
    struct cp_case {
        char32_t u;
        int code;
    };
    const cp_case cases[] = {
        {U'A', 'A'},    {U'~', '~'},   {U'\u00C7', 0x80}, {U'\u00FC', 0x81}, {U'\u00E9', 0x82},
        {U'\u00E5', 0x86}, {U'\u00C5', 0x8F}, {U'\u00F2', 0x95}, {U'\u00EC', 0x8D},
        {U'\u00A3', 0x9C}, {U'\u00BD', 0xAB}, {U'\u2591', 0xB0}, {U'\u2550', 0xCD},
        {U'\u2500', 0xC4}, {U'\u00DF', 0xE1}, {U'\u00B0', 0xF8}, {U'\u00A0', 0xFF},
        {U'\u20AC', -1},   {U'\t', -1},   {U'\u007F', -1},
    };
    for (const cp_case& c : cases)
        EXPECT_EQ(cp437_from_unicode(c.u), c.code) << "U+" << std::hex << static_cast<unsigned>(c.u);
    std::set<int> codes;
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (int c = cp437_from_unicode(u); c >= 0x80) {
            EXPECT_TRUE(codes.insert(c).second) << "code " << c;
        }
    }
    EXPECT_EQ(codes.size(), 128u) << "every upper-half byte has exactly one code point";
}

TEST(code_page_437, bytes_to_utf8) {
    struct utf8_case {
        std::string bytes;
        std::string utf8;
    };
    const utf8_case cases[] = {
        {"Flange A-1 ~", "Flange A-1 ~"},
        {"\x80", "\u00C7"},            // two UTF-8 bytes
        {"\x9E", "\u20A7"},            // three
        {"\xB0\xCD\xDB", "\u2591\u2550\u2588"},
        {"25\xF8" "F \xE1", "25\u00B0F \u00DF"},
        {"\xFD", "\u00B2"},
        {"\xFF", "\u00A0"},
    };
    for (const utf8_case& c : cases) EXPECT_EQ(cp437_to_utf8(c.bytes), c.utf8) << c.utf8;
}

}  // namespace
