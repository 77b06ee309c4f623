#include "platform/file_handle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "platform/file_fault_injection.h"
#include "platform/tests/file_services_fixture.h"
#include "testing/file_text.h"

namespace {

namespace fs = std::filesystem;

class file_handle : public file_services_fixture {};

TEST_F(file_handle, text_mode_writes_each_line_end_as_cr_lf) {
    platform_file file;
    ASSERT_TRUE(file.open(path("t.txt"), file_access::write, file_mode::text));
    ASSERT_TRUE(file.write("first\n\nthird"));
    ASSERT_TRUE(file.write("\n"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("t.txt")), "first\r\n\r\nthird\r\n");
}

TEST_F(file_handle, text_mode_read_drops_only_a_cr_before_lf) {
    write_raw(path("t.txt"), "a\r\nb\rc\r\n\r\n\r\r\nlast\r");
    platform_file file;
    ASSERT_TRUE(file.open(path("t.txt"), file_access::read, file_mode::text));
    std::string all;
    ASSERT_TRUE(file.read_all(all));
    EXPECT_EQ(all, "a\nb\rc\n\n\r\nlast\r");

    ASSERT_TRUE(file.open(path("t.txt"), file_access::read, file_mode::text));
    const std::vector<std::string> expected = {"a", "b\rc", "", "\r", "last\r"};
    std::string line;
    for (const auto& want : expected) {
        ASSERT_EQ(file.read_line(line), read_line_result::line) << "expecting " << want;
        EXPECT_EQ(line, want);
    }
    EXPECT_EQ(file.read_line(line), read_line_result::end_of_file);
}

TEST_F(file_handle, text_mode_cr_lf_split_across_system_reads) {
    // The read-ahead takes 4096 bytes at a time: put the CR last in the first.
    const std::string head(4095, 'x');
    write_raw(path("t.txt"), head + "\r\n" + "y\r\n");
    platform_file file;
    ASSERT_TRUE(file.open(path("t.txt"), file_access::read, file_mode::text));
    std::string all;
    ASSERT_TRUE(file.read_all(all));
    EXPECT_EQ(all, head + "\ny\n");

    ASSERT_TRUE(file.open(path("t.txt"), file_access::read, file_mode::text));
    std::string line;
    ASSERT_EQ(file.read_line(line), read_line_result::line);
    EXPECT_EQ(line, head);
    ASSERT_EQ(file.read_line(line), read_line_result::line);
    EXPECT_EQ(line, "y");
}

TEST_F(file_handle, binary_mode_passes_every_byte_unchanged) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    bytes += "\r\n\n\r";
    platform_file file;
    ASSERT_TRUE(file.open(path("b.bin"), file_access::write, file_mode::binary));
    ASSERT_TRUE(file.write(bytes));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("b.bin")), bytes);

    ASSERT_TRUE(file.open(path("b.bin"), file_access::read, file_mode::binary));
    std::string back;
    ASSERT_TRUE(file.read_all(back));
    EXPECT_EQ(back, bytes);
}

TEST_F(file_handle, injected_write_fault_answered_retry_then_fail) {
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    file_fault_injection::add({path("w.txt"), file_operation::write, 2, EIO, -1});
    answers = {critical_action::retry, critical_action::fail};
    ASSERT_TRUE(file.write("one"));
    EXPECT_FALSE(file.write("two"));
    EXPECT_EQ(file.error(), EIO);
    EXPECT_EQ(codes, (std::vector<int>{critical_write_fault, critical_write_fault}));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("w.txt")), "one");
}

TEST_F(file_handle, retry_repeats_the_write_until_it_works) {
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::text));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, 2});
    answers = {critical_action::retry, critical_action::retry};
    ASSERT_TRUE(file.write("line\n"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_EQ(contents(path("w.txt")), "line\r\n");
}

TEST_F(file_handle, ignore_treats_the_write_as_done) {
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, 1});
    answers = {critical_action::ignore};
    EXPECT_TRUE(file.write("lost"));
    EXPECT_TRUE(file.write("kept"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("w.txt")), "kept");
}

TEST_F(file_handle, device_errors_on_open_read_and_close_are_raised) {
    write_raw(path("r.txt"), "data");
    struct row {
        const char* name;
        file_operation operation;
        int errno_value;
        int code;
    };
    const row rows[] = {
        {"open for write, read-only file system", file_operation::open, EROFS, 0},
        {"open, no medium", file_operation::open, ENOMEDIUM, 2},
        {"read, I/O error", file_operation::read, EIO, 11},
        {"close, I/O error", file_operation::close, EIO, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        file_fault_injection::clear();
        codes.clear();
        file_fault_injection::add({path("*"), r.operation, 1, r.errno_value, 1});
        platform_file file;
        const bool reading = r.operation == file_operation::read;
        const bool opened = file.open(path(reading ? "r.txt" : "w.txt"),
                                      reading ? file_access::read : file_access::write,
                                      file_mode::binary);
        if (r.operation == file_operation::open) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(file.error(), r.errno_value);
        } else if (r.operation == file_operation::read) {
            ASSERT_TRUE(opened);
            std::string bytes;
            EXPECT_FALSE(file.read_all(bytes));
            EXPECT_EQ(file.error(), EIO);
        } else {
            ASSERT_TRUE(opened);
            EXPECT_FALSE(file.close());
            EXPECT_EQ(file.error(), EIO);
            EXPECT_FALSE(file.is_open());
        }
        EXPECT_EQ(codes, std::vector<int>{r.code});
    }
}

TEST_F(file_handle, ordinary_failures_come_back_without_the_hook) {
    platform_file file;
    EXPECT_FALSE(file.open(path("missing.txt"), file_access::read, file_mode::text));
    EXPECT_EQ(file.error(), ENOENT);

    file_fault_injection::add({path("denied.txt"), file_operation::open, 1, EACCES, 1});
    EXPECT_FALSE(file.open(path("denied.txt"), file_access::write, file_mode::text));
    EXPECT_EQ(file.error(), EACCES);

    write_raw(path("exists.txt"), "x");
    EXPECT_FALSE(file.open(path("exists.txt"), file_access::create_new, file_mode::binary));
    EXPECT_EQ(file.error(), EEXIST);

    if (fs::exists("/dev/full")) {
        ASSERT_TRUE(file.open("/dev/full", file_access::write, file_mode::binary));
        EXPECT_FALSE(file.write("no room"));
        EXPECT_EQ(file.error(), ENOSPC);
        EXPECT_TRUE(file.close());
    }
    file_fault_injection::add({path("late.txt"), file_operation::close, 1, ENOSPC, 1});
    ASSERT_TRUE(file.open(path("late.txt"), file_access::write, file_mode::binary));
    EXPECT_FALSE(file.close());
    EXPECT_EQ(file.error(), ENOSPC);

    EXPECT_TRUE(codes.empty());
}

TEST_F(file_handle, the_default_handler_answers_fail) {
    set_critical_error_handler({});
    EXPECT_EQ(raise_critical_error(critical_write_fault), critical_action::fail);
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, -1});
    EXPECT_FALSE(file.write("x"));
    EXPECT_EQ(file.error(), EIO);
}

TEST_F(file_handle, terminate_ends_the_program_with_a_failure_status) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_critical_error_handler([](int) { return critical_action::terminate; });
            platform_file file;
            file_fault_injection::add({path("*"), file_operation::open, 1, EROFS, -1});
            file.open(path("w.txt"), file_access::write, file_mode::binary);
        },
        ::testing::ExitedWithCode(critical_terminate_status), "");
}

}  // namespace
