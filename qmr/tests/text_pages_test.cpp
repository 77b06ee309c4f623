// Pages of text as kettro lays them out: 56 lines a page, a form feed
// ending its line and the page.
#include "qmr/text_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pages = std::vector<std::vector<std::string>>;

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> numbered(int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST(text_pages, lines_and_form_feeds) {
    struct text_case {
        const char* name;
        std::string text;
        pages want;
    };
    const text_case cases[] = {
        {"empty", "", {}},
        {"one line", "A\n", {{"A"}}},
        {"no final line feed", "A\nB", {{"A", "B"}}},
        {"blank lines kept", "\n\nA\n\n", {{"", "", "A", ""}}},
        {"carriage return before line feed", "A\r\nB\r\n", {{"A", "B"}}},
        {"lone carriage return kept", "A\rB\n", {{"A\rB"}}},
        {"form feed between lines", "A\n\fB\n", {{"A"}, {"B"}}},
        {"text before a form feed stays", "A\nB\fC\n", {{"A", "B"}, {"C"}}},
        {"form feed at the start", "\fA\n", {{"A"}}},
        {"two form feeds: no empty page", "A\n\f\fB\n", {{"A"}, {"B"}}},
        {"final form feed", "A\n\f", {{"A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_pages(c.text), c.want);
    }
}

TEST(text_pages, fifty_six_lines_a_page) {
    EXPECT_EQ(text_pages(numbered_lines(56)), pages({numbered(1, 56)}));
    EXPECT_EQ(text_pages(numbered_lines(57)), pages({numbered(1, 56), numbered(57, 57)}));
    EXPECT_EQ(text_pages(numbered_lines(113)),
              pages({numbered(1, 56), numbered(57, 112), numbered(113, 113)}));
    // A form feed after a full page starts no empty page.
    EXPECT_EQ(text_pages(numbered_lines(56) + "\f" + "next\n"), pages({numbered(1, 56), {"next"}}));
}

}  // namespace
