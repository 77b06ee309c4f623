// The wildcard match of the Windows build: the shell's patterns, with the
// backslash a path separator that matches itself.
#include <fnmatch.h>

#include <gtest/gtest.h>

namespace {

TEST(fnmatch, patterns_of_the_shell_with_backslashes_as_separators) {
    struct match_case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const match_case cases[] = {
        {"*.qmr", "a.qmr", true},          {"*.qmr", "a.qmr.bak", false},
        {"?.qmr", "ab.qmr", false},        {"[ab]*", "b1", true},
        {"[!ab]*", "b1", false},           {"[a-c]x", "cx", true},
        {"C:\\d\\*", "C:\\d\\.quenmar-x1", true}, {"C:\\d\\*", "C:\\e\\x", false},
        {"*", "", true},                   {"[", "[", true},
    };
    for (const match_case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
        EXPECT_EQ(fnmatch(c.pattern, c.name, 0) == 0, c.matches);
    }
}

}  // namespace
