// What qmr writes for the user: names with their control characters escaped.
#include "qmr/command_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(command_output, escaped_controls_of_names) {
    struct escape_case {
        std::string name;
        std::string want;
    };
    const escape_case cases[] = {
        {"", ""},
        {"d000001.qmr", "d000001.qmr"},
        {"a\\b c.qmr", "a\\b c.qmr"},               // a backslash and a blank stay
        {"line\nbreak.qmr", "line\\nbreak.qmr"},
        {"\r\t", "\\r\\t"},
        {std::string("nul\0.qmr", 8), "nul\\x00.qmr"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},  // a terminal's title sequence
        {"\x7f\x1f ", "\\x7f\\x1f "},
        {"\xc3\xa9t\xc3\xa9.qmr", "\xc3\xa9t\xc3\xa9.qmr"},  // UTF-8 stays
        {"\x80\xff", "\x80\xff"},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "name of " << c.name.size() << " bytes, wanted " << c.want);
        EXPECT_EQ(escaped_controls(c.name), c.want);
        EXPECT_EQ(escaped_controls_size(c.name), c.want.size());
    }
}

// Every byte alone: one for itself, two for a named escape, four for \xhh.
TEST(command_output, escaped_size_of_every_byte) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string name(1, static_cast<char>(byte));
        const std::size_t want = byte == '\n' || byte == '\r' || byte == '\t' ? 2
                                 : byte < 0x20 || byte == 0x7f             ? 4
                                                                            : 1;
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        EXPECT_EQ(escaped_controls_size(name), want);
        EXPECT_EQ(escaped_controls(name).size(), want);
    }
}

}  // namespace
