// The line reader and the text arrays: line ends, long lines with and
// without skipping their rest, control characters, files without a final
// line end, read failures, and the arrays' storage.
#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/critical_error.h"
#include "platform/file_handle.h"

namespace {

namespace fs = std::filesystem;

class text_lines : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("text_lines_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string write(const std::string& bytes) {
        const std::string path = (directory / "lines.txt").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path directory;
};

using reads = std::vector<std::pair<int, std::string>>;

// Every read_line call until the first -1, with what each left in the
// buffer.
reads read_all_lines(platform_file& file, int max, int skip_rest) {
    reads got;
    std::vector<char> buffer(static_cast<std::size_t>(max) + 1, 'X');
    for (int guard = 0; guard < 1000; ++guard) {
        const int r = read_line(&file, buffer.data(), max, skip_rest);
        got.emplace_back(r, buffer.data());
        if (r == -1) break;
    }
    return got;
}

std::string describe(const reads& got) {
    std::string text;
    for (const auto& [r, line] : got) text += "(" + std::to_string(r) + ", \"" + line + "\") ";
    return text;
}

TEST_F(text_lines, lines_as_the_reader_takes_them) {
    const std::string seventy(70, 'a');
    const std::string sixty_five(65, 'a');
    struct case_ {
        const char* name;
        std::string bytes;
        int max;
        int skip_rest;
        reads expected;
    };
    const std::vector<case_> cases = {
        {"one line", "abc\n", 65, 1, {{1, "abc"}, {-1, ""}}},
        {"empty file", "", 65, 1, {{-1, ""}}},
        {"tab and CR dropped", "a\tb\r\nc\fd\n", 65, 1, {{1, "ab"}, {1, "cd"}, {-1, ""}}},
        {"last line without LF", "x\ny", 65, 1, {{1, "x"}, {-1, "y"}}},
        {"empty lines", "\n\n", 65, 1, {{1, ""}, {1, ""}, {-1, ""}}},
        {"long line, rest skipped", seventy + "\nnext\n", 65, 1,
         {{1, sixty_five}, {1, "next"}, {-1, ""}}},
        {"long line, rest kept", seventy + "\nnext\n", 65, 0,
         {{1, sixty_five}, {1, "aaaaa"}, {1, "next"}, {-1, ""}}},
        {"exactly max, rest kept", sixty_five + "\n", 65, 0, {{1, sixty_five}, {1, ""}, {-1, ""}}},
        {"exactly max, rest skipped", sixty_five + "\nz\n", 65, 1, {{1, sixty_five}, {1, "z"}, {-1, ""}}},
        {"long last line without LF", seventy, 65, 1, {{1, sixty_five}, {-1, ""}}},
        {"exactly max without LF", "a\n" + sixty_five, 65, 1, {{1, "a"}, {1, sixty_five}, {-1, ""}}},
        {"one short of max without LF", "a\n" + std::string(64, 'b'), 65, 1,
         {{1, "a"}, {-1, std::string(64, 'b')}}},
        {"controls in an unended last line", "\n" + std::string(64, 'c') + "\t\r", 65, 1,
         {{1, ""}, {-1, std::string(64, 'c')}}},
        {"controls do not count", std::string(100, '\x01') + "ab\n", 2, 1, {{1, "ab"}, {-1, ""}}},
        {"line longer than the read-ahead", std::string(10000, 'q') + "\nz\n", 65, 1,
         {{1, std::string(65, 'q')}, {1, "z"}, {-1, ""}}},
        {"high characters kept", "\xB3\xC4\xFF\n", 65, 1, {{1, "\xB3\xC4\xFF"}, {-1, ""}}},
    };
    for (const case_& c : cases) {
        for (const file_mode mode : {file_mode::text, file_mode::binary}) {
            platform_file file;
            ASSERT_TRUE(file.open(write(c.bytes), file_access::read, mode));
            const reads got = read_all_lines(file, c.max, c.skip_rest);
            EXPECT_EQ(got, c.expected) << c.name << (mode == file_mode::text ? " (text)" : " (binary)")
                                       << ": got " << describe(got);
            ASSERT_TRUE(file.rewind());
            if (c.skip_rest == 1) {
                EXPECT_EQ(count_lines(&file, c.max), static_cast<long>(c.expected.size()))
                    << c.name << ": the count of calls";
            }
        }
    }
}

TEST_F(text_lines, no_file_reads_as_ended) {
    char buffer[8] = "garbage";
    EXPECT_EQ(read_line(nullptr, buffer, 7, 1), -1);
    EXPECT_STREQ(buffer, "");
    platform_file closed;
    std::snprintf(buffer, sizeof buffer, "garbage");
    EXPECT_EQ(read_line(&closed, buffer, 7, 1), -1);
    EXPECT_STREQ(buffer, "");
}

TEST_F(text_lines, a_failed_read_ends_the_file_for_good) {
    // A directory opens for reading but every read fails: the reader must
    // report the end, every time, instead of an endless supply of lines.
#ifdef _WIN32
    GTEST_SKIP() << "Windows opens no directory as a file: the open fails instead";
#endif
    const auto previous = set_critical_error_handler([](int) { return critical_action::retry; });
    platform_file file;
    ASSERT_TRUE(file.open(directory.string(), file_access::read, file_mode::text));
    char buffer[66];
    EXPECT_EQ(read_line(&file, buffer, 65, 1), -1);
    EXPECT_EQ(read_line(&file, buffer, 65, 1), -1);
    set_critical_error_handler(previous);
}

TEST_F(text_lines, rewind_reads_from_the_start_again) {
    platform_file file;
    ASSERT_TRUE(file.open(write("one\ntwo\n"), file_access::read, file_mode::text));
    char buffer[66];
    ASSERT_EQ(read_line(&file, buffer, 65, 1), 1);
    ASSERT_EQ(read_line(&file, buffer, 65, 1), 1);
    ASSERT_EQ(read_line(&file, buffer, 65, 1), -1);
    ASSERT_TRUE(file.rewind());
    ASSERT_EQ(read_line(&file, buffer, 65, 1), 1);
    EXPECT_STREQ(buffer, "one");
}

// A file of gigabytes takes seconds to count: the count asks whether to
// stop after every count_lines_poll_bytes bytes, and stops when told.
TEST_F(text_lines, a_long_count_asks_whether_to_stop) {
    // 3.5 poll intervals of 64-byte lines.
    const std::string line = std::string(63, 'x') + "\n";
    const std::size_t lines = count_lines_poll_bytes * 7 / 2 / line.size();
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) bytes += line;
    const std::string path = write(bytes);
    struct case_ {
        const char* name;
        int stop_at_ask;  // the ask that answers true; 0 for never
        long expected;
        int asks;
    };
    const case_ cases[] = {
        {"never stopped", 0, static_cast<long>(lines) + 1, 3},
        {"stopped at the first ask", 1, count_lines_stopped, 1},
        {"stopped at the third ask", 3, count_lines_stopped, 3},
    };
    for (const case_& c : cases) {
        platform_file file;
        ASSERT_TRUE(file.open(path, file_access::read, file_mode::text));
        int asks = 0;
        const long got = count_lines(&file, 65, [&asks, &c] { return ++asks == c.stop_at_ask; });
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(asks, c.asks) << c.name;
    }
    // A file shorter than one interval is never interrupted.
    platform_file file;
    ASSERT_TRUE(file.open(write("one\ntwo\n"), file_access::read, file_mode::text));
    int asks = 0;
    EXPECT_EQ(count_lines(&file, 65, [&asks] { return ++asks > 0; }), 3);
    EXPECT_EQ(asks, 0);
}

TEST_F(text_lines, text_arrays_are_zeroed_and_separate) {
    char** lines = alloc_text_array(23, 66);
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < 23; ++i) {
        ASSERT_NE(lines[i], nullptr) << "buffer " << i;
        for (int j = 0; j < 66; ++j) ASSERT_EQ(lines[i][j], '\0') << "buffer " << i << " byte " << j;
    }
    // Filling each buffer to its end touches no other.
    for (int i = 0; i < 23; ++i) std::memset(lines[i], 'a' + i % 26, 66);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(lines[i][0], 'a' + i % 26) << "buffer " << i;
    free_text_array(23, lines);
    free_text_array(0, nullptr);
}

}  // namespace
