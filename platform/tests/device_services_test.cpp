// The printer and serial ports: the bytes that reach a plain file, a print
// command, a pseudo-terminal and a FIFO; the boxes raised for a missing
// device, a failed write, a failing command and a stuck device, and what
// each answer does.
#include "platform/device_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/critical_error.h"
#include "testing/file_text.h"
#include "testing/pseudo_terminal.h"
#include "testing/scoped_env.h"
#include "testing/scripted_critical_errors.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory on PATH for scripts, and a handler that records the
// codes it is asked about and answers from a script (fail once it runs
// out).
class device_services : public ::testing::Test, protected scripted_critical_errors {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("device_services_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        const char* old_path = std::getenv("PATH");
        path_env = std::make_unique<scoped_env>(
            "PATH", directory.string() + ":" + (old_path != nullptr ? old_path : "/usr/bin:/bin"));
        install_critical_errors();
        previous_limit = set_port_stall_limit(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        set_port_stall_limit(previous_limit);
        restore_critical_errors();
        path_env.reset();
        fs::remove_all(directory);
    }
    std::string path(const char* name) const { return (directory / name).string(); }
    // An executable script `name` in the scratch directory.
    void script(const char* name, const std::string& body) {
        std::ofstream(path(name)) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path(name), fs::perms::owner_all);
    }

    fs::path directory;
    std::unique_ptr<scoped_env> path_env;
    std::chrono::milliseconds previous_limit{};
};

const std::function<bool()> never_stop = [] { return false; };

TEST(device_services_settings, printer_setting_names_a_path_or_a_command) {
    struct case_ {
        const char* setting;
        bool is_command;
        std::string path;
        std::vector<std::string> command;
    };
    const std::vector<case_> cases = {
        {nullptr, true, "", {"lp"}},
        {"", true, "", {"lp"}},
        {"/dev/usb/lp0", false, "/dev/usb/lp0", {}},
        {"report.prn", false, "report.prn", {}},
        {"|lpr -P office", true, "", {"lpr", "-P", "office"}},
        {"|  cat\t-u  ", true, "", {"cat", "-u"}},
        {"|", true, "", {}},
        {"| a|b 'c d'", true, "", {"a|b", "'c", "d'"}},  // no shell: nothing is quoted
    };
    for (const case_& c : cases) {
        const printer_target target = printer_target_from(c.setting);
        const std::string name = c.setting != nullptr ? c.setting : "(unset)";
        EXPECT_EQ(target.is_command, c.is_command) << name;
        EXPECT_EQ(target.path, c.path) << name;
        EXPECT_EQ(target.command, c.command) << name;
    }
    EXPECT_EQ(serial_device_from(nullptr), "/dev/ttyS0");
    EXPECT_EQ(serial_device_from(""), "/dev/ttyS0");
    EXPECT_EQ(serial_device_from("/dev/ttyUSB1"), "/dev/ttyUSB1");
}

TEST_F(device_services, a_printer_file_gets_lf_lines_appended) {
    std::ofstream(path("printer.out"), std::ios::binary) << "before\n";
    scoped_env printer("QUENMAR_PRINTER", path("printer.out"));
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line("FLANGE DATA", never_stop), port_result::done);
    EXPECT_EQ(port.write_line("", never_stop), port_result::done);
    EXPECT_EQ(port.write_line("\xCD\xCD end", never_stop), port_result::done);
    EXPECT_EQ(port.finish(), port_result::done);
    EXPECT_EQ(contents(path("printer.out")), "before\nFLANGE DATA\n\n\xCD\xCD end\n");
    EXPECT_TRUE(codes.empty());

    // Created when missing.
    scoped_env fresh("QUENMAR_PRINTER", path("new.out"));
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line("x", never_stop), port_result::done);
    EXPECT_EQ(port.finish(), port_result::done);
    EXPECT_EQ(contents(path("new.out")), "x\n");
}

TEST_F(device_services, a_print_command_gets_the_bytes_on_its_input) {
    script("copy-job", "cat > \"$1\"");
    scoped_env printer("QUENMAR_PRINTER", "|copy-job " + path("job.out"));
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line("line one", never_stop), port_result::done);
    EXPECT_EQ(port.write_line("line two", never_stop), port_result::done);
    EXPECT_EQ(port.finish(), port_result::done);
    EXPECT_EQ(contents(path("job.out")), "line one\nline two\n");
    EXPECT_TRUE(codes.empty());
}

TEST_F(device_services, a_failing_print_command_raises_a_write_fault) {
    script("refuse-job", "cat > /dev/null; exit 1");
    scoped_env printer("QUENMAR_PRINTER", "|refuse-job");
    struct case_ {
        critical_action answer;
        port_result expected;
    };
    for (const case_ c : {case_{critical_action::retry, port_result::again},
                          case_{critical_action::ignore, port_result::done},
                          case_{critical_action::fail, port_result::failed}}) {
        codes.clear();
        answers = {c.answer};
        port_stream port;
        ASSERT_TRUE(port.open(output_port::printer));
        EXPECT_EQ(port.write_line("x", never_stop), port_result::done);
        EXPECT_EQ(port.finish(), c.expected) << "answer " << static_cast<int>(c.answer);
        EXPECT_EQ(codes, std::vector<int>{critical_write_fault});
    }
    // Killed by a signal counts as failed too.
    script("killed-job", "cat > /dev/null; kill -9 $$");
    scoped_env killed("QUENMAR_PRINTER", "|killed-job");
    codes.clear();
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.finish(), port_result::failed);
    EXPECT_EQ(codes, std::vector<int>{critical_write_fault});
}

TEST_F(device_services, a_stop_request_leaves_a_slow_command_to_end_by_itself) {
    // The job takes its input and then takes its time.
    // (Its error stream closed, so the test run need not wait for its end.)
    script("slow-job", "exec 2>/dev/null; cat > /dev/null; sleep 5");
    scoped_env printer("QUENMAR_PRINTER", "|slow-job");
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line("x", never_stop), port_result::done);
    int asked = 0;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(port.finish([&] { return ++asked >= 3; }), port_result::stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(codes.empty());
}

TEST_F(device_services, a_command_that_stops_reading_is_a_write_fault) {
    script("quit-job", "exit 0");
    scoped_env printer("QUENMAR_PRINTER", "|quit-job");
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    // More than any pipe holds: the writes must meet the closed input.
    const std::string line(4096, 'x');
    port_result result = port_result::done;
    for (int i = 0; i < 200 && result == port_result::done; ++i) result = port.write_line(line, never_stop);
    EXPECT_EQ(result, port_result::failed);
    EXPECT_EQ(codes, std::vector<int>{critical_write_fault});
}

TEST_F(device_services, a_device_that_cannot_be_opened_is_not_ready) {
    std::vector<std::string> settings = {"|no-such-print-command-here", "|", path("missing-dir/lp0")};
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    settings.push_back(path("fifo"));  // nobody reads it: at once, no hang
    for (const std::string& setting : settings) {
        scoped_env printer("QUENMAR_PRINTER", setting);
        codes.clear();
        answers = {critical_action::retry, critical_action::fail};
        port_stream port;
        EXPECT_FALSE(port.open(output_port::printer)) << setting;
        EXPECT_EQ(codes, (std::vector<int>{critical_drive_not_ready, critical_drive_not_ready})) << setting;
    }
    // The serial port is never created.
    scoped_env serial("QUENMAR_SERIAL", path("ttyS9"));
    codes.clear();
    port_stream port;
    EXPECT_FALSE(port.open(output_port::serial));
    EXPECT_EQ(codes, std::vector<int>{critical_drive_not_ready});
    EXPECT_FALSE(fs::exists(path("ttyS9")));
}

TEST_F(device_services, retry_after_the_device_appears_opens_it) {
    scoped_env printer("QUENMAR_PRINTER", path("late/lp0"));
    answers = {critical_action::retry};
    on_box = [this] { fs::create_directories(path("late")); };
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line("ok", never_stop), port_result::done);
    EXPECT_EQ(port.finish(), port_result::done);
    EXPECT_EQ(contents(path("late/lp0")), "ok\n");
}

TEST_F(device_services, a_failed_write_is_a_write_fault) {
    scoped_env printer("QUENMAR_PRINTER", "/dev/full");
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    answers = {critical_action::ignore};
    EXPECT_EQ(port.write_line("a", never_stop), port_result::done);
    answers = {critical_action::retry, critical_action::fail};
    EXPECT_EQ(port.write_line("b", never_stop), port_result::failed);
    EXPECT_EQ(codes, (std::vector<int>{critical_write_fault, critical_write_fault, critical_write_fault}));
}

TEST_F(device_services, a_reader_that_goes_away_is_a_write_fault) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    scoped_env printer("QUENMAR_PRINTER", path("fifo"));
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    ::close(reader);
    // The program lives on to see the error.
    EXPECT_EQ(port.write_line("lost", never_stop), port_result::failed);
    EXPECT_EQ(codes, std::vector<int>{critical_write_fault});
}

// A FIFO whose reader never reads: the writes fill it and then stall.
class device_services_stuck_fifo : public device_services {
protected:
    void SetUp() override {
        device_services::SetUp();
        set_port_stall_limit(std::chrono::milliseconds(100));
        ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
        reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
    }
    void TearDown() override {
        ::close(reader);
        device_services::TearDown();
    }
    std::string drain() {
        std::string bytes;
        char chunk[65536];
        ssize_t n = 0;
        while ((n = ::read(reader, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
        return bytes;
    }
    int reader = -1;
    const std::string big = std::string(200'000, 'p');  // more than a pipe holds
};

TEST_F(device_services_stuck_fifo, no_progress_raises_not_ready_and_fail_ends_the_copy) {
    scoped_env printer("QUENMAR_PRINTER", path("fifo"));
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    EXPECT_EQ(port.write_line(big, never_stop), port_result::failed);
    EXPECT_EQ(codes, std::vector<int>{critical_drive_not_ready});
}

TEST_F(device_services_stuck_fifo, retry_sends_the_rest_of_the_line_once) {
    scoped_env printer("QUENMAR_PRINTER", path("fifo"));
    std::string received;
    answers = {critical_action::retry};
    on_box = [&] { received += drain(); };
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    // The reader drains only when asked: every stall raises the box, and
    // the bytes must arrive whole and once.
    std::function<bool()> keep_going = [&] {
        if (answers.empty()) answers = {critical_action::retry};
        return false;
    };
    EXPECT_EQ(port.write_line(big, keep_going), port_result::done);
    received += drain();
    EXPECT_EQ(received.size(), big.size() + 1);
    EXPECT_EQ(received, big + "\n");
    EXPECT_EQ(port.finish(), port_result::done);
}

TEST_F(device_services_stuck_fifo, a_stop_request_ends_the_wait_without_a_box) {
    scoped_env printer("QUENMAR_PRINTER", path("fifo"));
    port_stream port;
    ASSERT_TRUE(port.open(output_port::printer));
    int asked = 0;
    EXPECT_EQ(port.write_line(big, [&] { return ++asked >= 2; }), port_result::stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(codes.empty());
}

TEST_F(device_services, a_terminal_gets_raw_bytes_and_its_settings_back) {
    // Left as it is, the terminal would send every LF as CR LF.
    pseudo_terminal pty;
    ASSERT_NO_FATAL_FAILURE(open_pseudo_terminal(pty));
    const int master = pty.master;
    const int slave = pty.slave;
    termios settings{};
    ASSERT_EQ(::tcgetattr(slave, &settings), 0);
    ASSERT_TRUE(settings.c_oflag & OPOST) << "a fresh terminal translates its output";
    // (The master's settings are the slave's on Linux, so the master is left
    // alone: what it reads is what the slave's output processing made.)

    scoped_env serial("QUENMAR_SERIAL", pty.slave_name);
    port_stream port;
    ASSERT_TRUE(port.open(output_port::serial));
    termios during{};
    ASSERT_EQ(::tcgetattr(slave, &during), 0);
    EXPECT_FALSE(during.c_oflag & OPOST);
    EXPECT_EQ(port.write_line("one", never_stop), port_result::done);
    EXPECT_EQ(port.write_line("two\xB3", never_stop), port_result::done);
    EXPECT_EQ(port.finish(), port_result::done);
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_oflag, settings.c_oflag);

    std::string bytes;
    char chunk[256];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (int tries = 0; tries < 100 && bytes.size() < 9; ++tries) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
        else ::usleep(10000);
    }
    EXPECT_EQ(bytes, "one\ntwo\xB3\n");
    EXPECT_TRUE(codes.empty());
}

}  // namespace
