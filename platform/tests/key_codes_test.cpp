// The keyboard's code tables: US scan codes of the characters, the named
// keys and the Alt and Ctrl combinations.
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(key_codes, characters_have_the_scan_codes_of_their_us_keys) {
    struct scan_case {
        char c;
        int scan;
    };
    const scan_case cases[] = {
        {'1', 2},  {'!', 2},  {'0', 11}, {')', 11}, {'-', 12}, {'=', 13}, {'+', 13},
        {'q', 16}, {'Q', 16}, {'p', 25}, {'[', 26}, {'}', 27}, {'a', 30}, {'l', 38},
        {';', 39}, {'"', 40}, {'`', 41}, {'\\', 43}, {'|', 43}, {'z', 44}, {'x', 45},
        {'X', 45}, {'m', 50}, {',', 51}, {'.', 52}, {'/', 53}, {'?', 53}, {' ', 57},
    };
    for (const scan_case& c : cases) EXPECT_EQ(us_scan_code(c.c), c.scan) << "character '" << c.c << "'";
    for (int c = 33; c < 127; ++c) EXPECT_NE(us_scan_code(static_cast<char>(c)), 0) << "character " << c;
}

TEST(key_codes, named_keys_give_the_bios_pairs) {
    struct named_case {
        const char* name;
        int character, scan;
    };
    const named_case cases[] = {
        {"enter", 13, 28}, {"esc", 27, 1},  {"backspace", 8, 14}, {"tab", 9, 15},
        {"f1", 0, 59},     {"f10", 0, 68},  {"up", 0, 72},        {"down", 0, 80},
        {"left", 0, 75},   {"right", 0, 77}, {"home", 0, 71},     {"end", 0, 79},
        {"pgup", 0, 73},   {"pgdn", 0, 81}, {"ins", 0, 82},       {"del", 0, 83},
    };
    for (const named_case& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const named_key& k : named_keys()) {
            if (k.name != c.name) continue;
            found = true;
            EXPECT_EQ(k.key.character, c.character);
            EXPECT_EQ(k.key.scan, c.scan);
        }
        EXPECT_TRUE(found);
    }
}

TEST(key_codes, alt_letters_are_the_us_scan_code_with_no_character) {
    // The codes the program's menus answer to: 256 + scan code gives 272-281,
    // 286-294 and 300-306.
    const std::string rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int first[3] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const char letter = rows[r][i];
            EXPECT_EQ(alt_key(letter), (bios_key{0, static_cast<std::uint8_t>(first[r] + i)})) << "Alt+" << letter;
            EXPECT_EQ(alt_key(static_cast<char>(letter - 32)), alt_key(letter)) << "Alt+Shift+" << letter;
        }
    EXPECT_EQ(256 + alt_key('x').scan, 301);
    EXPECT_EQ(alt_key('1'), (bios_key{0, 120}));
    EXPECT_EQ(alt_key('0'), (bios_key{0, 129}));
    EXPECT_EQ(alt_key('-').scan, 0);
    EXPECT_EQ(close_button_key, alt_key('x'));
}

TEST(key_codes, ctrl_letters_are_control_characters) {
    EXPECT_EQ(ctrl_key('a'), (bios_key{1, 30}));
    EXPECT_EQ(ctrl_key('Z'), (bios_key{26, 44}));
    EXPECT_EQ(ctrl_key('1').scan, 0);
}

}  // namespace
