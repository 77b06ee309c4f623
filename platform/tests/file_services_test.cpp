#include "platform/file_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "testing/file_text.h"
#include "testing/scripted_critical_errors.h"
#include "testing/time_bound.h"

namespace {

namespace fs = std::filesystem;

void write_raw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A scratch directory, a handler that records the codes it is asked about
// and answers from a script (fail once the script runs out), and a clean
// injection table.
class file_services : public ::testing::Test, protected scripted_critical_errors {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("file_services_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        file_fault_injection::clear();
        install_critical_errors();
    }
    void TearDown() override {
        restore_critical_errors();
        file_fault_injection::clear();
        fs::remove_all(directory);
    }
    std::string path(const char* name) const { return (directory / name).string(); }

    fs::path directory;
};

TEST_F(file_services, text_mode_writes_each_line_end_as_cr_lf) {
    platform_file file;
    ASSERT_TRUE(file.open(path("t.txt"), file_access::write, file_mode::text));
    ASSERT_TRUE(file.write("first\n\nthird"));
    ASSERT_TRUE(file.write("\n"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("t.txt")), "first\r\n\r\nthird\r\n");
}

TEST_F(file_services, text_mode_read_drops_only_a_cr_before_lf) {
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

TEST_F(file_services, text_mode_cr_lf_split_across_system_reads) {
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

TEST_F(file_services, binary_mode_passes_every_byte_unchanged) {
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

TEST_F(file_services, device_errors_map_to_critical_codes) {
    struct row {
        int errno_value;
        bool writing;
        int code;
    };
    const row rows[] = {
        {EROFS, true, 0},      {ENXIO, false, 2},   {ENODEV, true, 2},  {ENOMEDIUM, false, 2},
        {EIO, true, 10},       {EIO, false, 11},    {EMEDIUMTYPE, true, 12},
        {EREMOTEIO, false, 12}, {ENOENT, false, -1}, {EACCES, true, -1}, {ENOSPC, true, -1},
        {EDQUOT, true, -1},    {EPIPE, true, -1},   {EEXIST, true, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("errno " + std::to_string(r.errno_value) + (r.writing ? " write" : " read"));
        EXPECT_EQ(critical_error_code(r.errno_value, r.writing), r.code);
    }
}

TEST_F(file_services, injected_write_fault_answered_retry_then_fail) {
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

TEST_F(file_services, retry_repeats_the_write_until_it_works) {
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::text));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, 2});
    answers = {critical_action::retry, critical_action::retry};
    ASSERT_TRUE(file.write("line\n"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_EQ(contents(path("w.txt")), "line\r\n");
}

TEST_F(file_services, ignore_treats_the_write_as_done) {
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, 1});
    answers = {critical_action::ignore};
    EXPECT_TRUE(file.write("lost"));
    EXPECT_TRUE(file.write("kept"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path("w.txt")), "kept");
}

TEST_F(file_services, device_errors_on_open_read_and_close_are_raised) {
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

TEST_F(file_services, ordinary_failures_come_back_without_the_hook) {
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

// Everything a FIFO's reader gets until the writers are gone.
std::string drain(int reader) {
    std::string bytes;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// A FIFO is written in place.  Without waiting, one that nobody reads is a
// device that is not ready, at once; one with a reader gets the bytes.
// Waiting (qmr's output), the write waits for the reader that comes later.
TEST_F(file_services, a_fifo_is_replaced_in_place_waiting_for_its_reader_only_when_asked) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const time_bound_outcome alone = run_within_seconds(5, [&] {
        int error = 0;
        if (replace_file(fifo, "design", file_mode::binary, replace_mode::replace, error,
                         special_file_opening::without_waiting))
            return 1;
        if (error != ENXIO) return 2;
        return codes == std::vector<int>{critical_drive_not_ready} ? 0 : 3;
    });
    EXPECT_FALSE(alone.timed_out) << "the open waited for a reader";
    EXPECT_EQ(alone.exit_status, 0) << describe(alone) << " (1 written, 2 other errno, 3 other hook codes)";
    EXPECT_TRUE(fs::is_fifo(fifo));

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int error = 0;
    EXPECT_TRUE(replace_file(fifo, "line\n", file_mode::text, replace_mode::replace, error,
                             special_file_opening::without_waiting));
    EXPECT_EQ(drain(reader), "line\r\n");
    ::close(reader);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(5);
        int child_error = 0;
        ::_exit(replace_file(fifo, "later", file_mode::binary, replace_mode::replace, child_error) ? 0 : 1);
    }
    ::usleep(200 * 1000);
    int status = 0;
    // A child already gone did not wait; opening the other end would then
    // wait for a writer that never comes.
    ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the write did not wait for a reader";
    const int late_reader = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(late_reader, 0);
    EXPECT_EQ(drain(late_reader), "later");
    ::close(late_reader);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(codes.empty());
}

TEST_F(file_services, the_default_handler_answers_fail) {
    set_critical_error_handler({});
    EXPECT_EQ(raise_critical_error(critical_write_fault), critical_action::fail);
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    file_fault_injection::add({path("w.txt"), file_operation::write, 1, EIO, -1});
    EXPECT_FALSE(file.write("x"));
    EXPECT_EQ(file.error(), EIO);
}

TEST_F(file_services, terminate_ends_the_program_with_a_failure_status) {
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

TEST_F(file_services, operations_are_recorded_in_order) {
    file_fault_injection::start_recording();
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    ASSERT_TRUE(file.write("x"));
    ASSERT_TRUE(file.close());
    int error = 0;
    ASSERT_TRUE(rename_file(path("w.txt"), path("v.txt"), error));
    const auto records = file_fault_injection::recorded();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].operation, file_operation::open);
    EXPECT_EQ(records[1].operation, file_operation::write);
    EXPECT_EQ(records[2].operation, file_operation::close);
    EXPECT_EQ(records[3].operation, file_operation::rename);
    EXPECT_EQ(records[3].path, path("v.txt"));
    EXPECT_TRUE(fs::exists(path("v.txt")));
}

TEST_F(file_services, search_along_path_takes_the_first_match_in_order) {
    // Folders: here (the current directory), a, b, extra; each case puts
    // the file in some of them and sets PATH.
    fs::create_directories(directory / "here");
    fs::create_directories(directory / "a");
    fs::create_directories(directory / "b");
    fs::create_directories(directory / "extra");
    const std::string extra = (directory / "extra").string();
    struct case_ {
        const char* name;
        std::vector<const char*> holders;  // folders that hold the file
        std::string path_value;
        const char* expected;              // folder of the match, "" for none
    };
    const std::string a = (directory / "a").string();
    const std::string b = (directory / "b").string();
    const std::vector<case_> cases = {
        {"current directory first", {"here", "a"}, a, "here"},
        {"PATH in order", {"a", "b"}, b + ":" + a, "b"},
        {"relative PATH entry", {"a"}, "../a", "a"},
        {"empty entry is the current directory", {"here"}, ":" + a, "here"},
        {"the extra folders last", {"extra", "a"}, b, "extra"},
        {"nowhere", {}, a + ":" + b, ""},
    };
    const fs::path before = fs::current_path();
    const char* old_path = std::getenv("PATH");
    const std::string saved_path = old_path != nullptr ? old_path : "";
    for (const case_& c : cases) {
        for (const char* folder : {"here", "a", "b", "extra"}) fs::remove(directory / folder / "quenmar.hlp");
        for (const char* folder : c.holders) std::ofstream(directory / folder / "quenmar.hlp") << "help\n";
        ::setenv("PATH", c.path_value.c_str(), 1);
        fs::current_path(directory / "here");
        const std::string found = search_file_along_path("quenmar.hlp", {extra});
        const std::string expected =
            c.expected[0] == '\0' ? "" : (directory / c.expected / "quenmar.hlp").string();
        EXPECT_EQ(found, expected) << c.name;
        EXPECT_EQ(fs::current_path(), directory / "here") << c.name << ": the current directory moved";
        fs::current_path(before);
    }
    ::setenv("PATH", saved_path.c_str(), 1);
}

}  // namespace
