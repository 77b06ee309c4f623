// The list of names of qmr check --files-from, whole and in pieces.
#include "qmr/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct list_case {
    const char* what;
    std::string list;
    std::vector<std::string> names;  // when read
    std::string fault;               // when refused
};

// The names of `list` given in pieces of `piece` bytes (0: whole).
name_list_splitter split(const std::string& list, std::size_t piece, bool& read) {
    name_list_splitter splitter;
    read = true;
    for (std::size_t at = 0; read && at < list.size(); at += piece == 0 ? list.size() : piece)
        read = splitter.add(std::string_view(list).substr(at, piece == 0 ? list.size() : piece));
    read = read && splitter.finish();
    return splitter;
}

TEST(name_list, names_a_line_whole_and_in_pieces) {
    const std::string longest(name_list_max_line_bytes, 'n');
    const list_case cases[] = {
        {"empty", "", {}, ""},
        {"one name without a line end", "a.qmr", {"a.qmr"}, ""},
        {"LF", "a.qmr\nb.json\n", {"a.qmr", "b.json"}, ""},
        {"CR LF", "a.qmr\r\nb.json\r\n", {"a.qmr", "b.json"}, ""},
        {"empty lines passed over", "\n\na.qmr\n\r\n\nb.qmr", {"a.qmr", "b.qmr"}, ""},
        {"blanks are part of a name", " a b.qmr \n", {" a b.qmr "}, ""},
        {"a lone CR inside stays", "a\rb.qmr\n", {"a\rb.qmr"}, ""},
        {"a last CR without its LF", "a.qmr\r", {"a.qmr"}, ""},
        {"only the last CR of a line", "a.qmr\r\r\n", {"a.qmr\r"}, ""},
        {"UTF-8 as it is", "\xc3\xa9t\xc3\xa9.qmr\n", {"\xc3\xa9t\xc3\xa9.qmr"}, ""},
        {"the longest name", longest + "\n" + longest + "\r\n" + longest, {longest, longest, longest}, ""},
        {"a NUL byte", "a.qmr\nb\0.qmr\n"s, {}, "line 2: a NUL byte, which no file name holds"},
        {"a NUL byte on an empty line", "a\n\n\0"s, {}, "line 3: a NUL byte, which no file name holds"},
        {"one byte too long", "a\n" + longest + "n\n", {}, "line 2: longer than 32768 bytes"},
        {"one byte too long, CR LF", longest + "n\r\n", {}, "line 1: longer than 32768 bytes"},
        {"one byte too long at the end", longest + "n", {}, "line 1: longer than 32768 bytes"},
        {"far too long", std::string(3 * name_list_max_line_bytes, 'x'), {}, "line 1: longer than 32768 bytes"},
    };
    for (const list_case& c : cases) {
        for (const std::size_t piece : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << c.what << ", in pieces of " << piece);
            bool read = false;
            name_list_splitter splitter = split(c.list, piece, read);
            if (c.fault.empty()) {
                ASSERT_TRUE(read) << splitter.fault();
                EXPECT_EQ(splitter.names(), c.names);
            } else {
                ASSERT_FALSE(read);
                EXPECT_EQ(splitter.fault(), c.fault);
            }
        }
    }
}

}  // namespace
