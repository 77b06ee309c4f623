// qmr check: one aligned line per design with the verdict the report gives,
// the counts, and the exit statuses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <random>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/flange_design.h"
#include "documents/design_document.h"
#include "documents/design_file.h"
#include "qmr/check_command.h"
#include "qmr/tests/qmr_process.h"
#include "testing/project_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace qmr_process;

const fs::path golden = fs::path(project_paths::source_dir()) / "documents" / "tests" / "golden";

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using check_command = classic_rules_test;

TEST_F(check_command, each_flanged_example_gets_the_reports_verdict_and_its_highest_ratio) {
    struct row {
        const char* design;
        const char* golden_report;
        std::vector<std::string> options;
    };
    const row rows[] = {
        {"raised_face_integral.qmr", "raised_face_integral.txt", {}},
        {"raised_face_loose.qmr", "raised_face_loose_hub_yes.txt", {}},
        {"raised_face_loose.qmr", "raised_face_loose_hub_no.txt", {"--hub", "no"}},
        {"raised_face_lap_joint.qmr", "raised_face_lap_joint.txt", {}},
        {"flat_face_integral.qmr", "flat_face_integral.txt", {}},
        {"flat_face_lap_joint.qmr", "flat_face_lap_joint.txt", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.golden_report);
        std::vector<std::string> arguments = {"check", r.design, "--moment", "1000", "--json"};
        arguments.insert(arguments.end(), r.options.begin(), r.options.end());
        const run_result checked = run(arguments);
        const bool report_passes = contents(golden / r.golden_report).find("FAIL") == std::string::npos;
        EXPECT_EQ(checked.status, report_passes ? 0 : 2);
        const auto design = nlohmann::json::parse(checked.out)["designs"][0];
        EXPECT_EQ(design["verdict"], report_passes ? "PASS" : "FAIL");

        arguments[0] = "report";
        const auto report = nlohmann::json::parse(run(arguments).out);
        double highest = -1e300;
        for (const auto& check : report["checks"])
            highest = std::max(highest, check["value"].get<double>() / check["allowable"].get<double>());
        EXPECT_EQ(design["ratio"].get<double>(), highest);
    }
}

TEST_F(check_command, the_table_is_aligned_and_ends_with_the_counts) {
    ASSERT_EQ(run({"new", "zero.qmr", "flange_type=2", "flange_category=1"}).status, 0);
    const run_result checked = run({"check", "raised_face_loose.qmr", "zero.qmr", "missing.qmr",
                                    "flat_face_integral.qmr", "--moment", "1000"});
    EXPECT_EQ(checked.status, 1);
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 6u) << checked.out;
    EXPECT_EQ(lines[5], "4 designs: 1 PASS, 1 FAIL, 1 STOPPED, 1 UNREADABLE");
    struct row {
        const char* file;
        const char* kind;
        const char* verdict;
        const char* tail;
    };
    const row rows[] = {
        // The examples' 0.3 in gasket is taken at its mean diameter: the note.
        {"raised_face_loose.qmr", "raised face, loose", "PASS",
         "Sh < 1.5 Sf or 1.5 Sn (gasket seating); note: b above 1/4 in, the Code's G 11.9000 not 11.7500"},
        {"zero.qmr", "raised face, integral", "STOPPED", "Error: flange OD must be larger than ID."},
        {"missing.qmr", "", "UNREADABLE", "No such file or directory"},
        {"flat_face_integral.qmr", "flat face, integral", "FAIL", "Sr @BC < Sf"},
    };
    const std::size_t kind_column = lines[0].find("TYPE");
    const std::size_t verdict_column = lines[0].find("VERDICT");
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].file);
        const std::string& line = lines[i + 1];
        EXPECT_EQ(line.rfind(rows[i].file, 0), 0u) << line;
        EXPECT_EQ(line.find(rows[i].kind), rows[i].kind[0] ? kind_column : 0u) << line;
        EXPECT_EQ(line.find(rows[i].verdict, verdict_column), verdict_column) << line;
        EXPECT_EQ(line.substr(line.size() - std::string(rows[i].tail).size()), rows[i].tail) << line;
    }
}

TEST_F(check_command, the_count_line_speaks_of_one_design_in_the_singular) {
    const run_result checked = run({"check", "raised_face_loose.qmr", "--moment", "1000"});
    EXPECT_EQ(checked.status, 0);
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 3u) << checked.out;
    EXPECT_EQ(lines[2], "1 design: 1 PASS, 0 FAIL, 0 STOPPED, 0 UNREADABLE");
}

// A ratio of any size is written whole.  A loose flange without its hub has
// J = 109.4 M0 / (E t^3 KL ln K): the worked loose flange's gasket-seating
// J (1.10049 at 2 inch and 27.9e6 psi, the check calculation) at 1e-100
// inch and 1000 psi is 27900 x 8e300 times larger, over 300 digits before
// the point, and governs the stresses that grow only as 1/t^2.
TEST_F(check_command, a_ratio_of_any_size_is_written_whole) {
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "flange_thickness=1e-100"}).status, 0);
    const run_result checked = run({"check", "raised_face_loose.qmr", "--moment", "1000", "--hub", "no",
                                    "--rigidity", "--modulus", "1000"});
    EXPECT_EQ(checked.status, 2);
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 3u) << checked.out;
    const std::size_t verdict = lines[1].find("FAIL");
    ASSERT_NE(verdict, std::string::npos) << lines[1];
    const char* ratio_text = lines[1].c_str() + verdict + 4;
    char* end = nullptr;
    const double ratio = std::strtod(ratio_text, &end);
    const double expected = 0x1.19b9702b803edp+0 * (27.9e6 / 1000 * 8e300);
    EXPECT_NEAR(ratio / expected, 1.0, 1e-12) << lines[1];
    EXPECT_EQ(std::string(end), "  J <= 1.0 (gasket seating); note: b above 1/4 in, the Code's G 11.9000 not 11.7500") << lines[1];
}

// At 1e-102 inch the index is past the largest double: a check without a
// value stops the design instead of failing it.
TEST_F(check_command, a_rigidity_index_without_a_finite_value_stops_the_design) {
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "flange_thickness=1e-102"}).status, 0);
    const run_result checked = run({"check", "raised_face_loose.qmr", "--moment", "1000", "--hub", "no",
                                    "--rigidity", "--modulus", "1000", "--json"});
    EXPECT_EQ(checked.status, 2);
    const auto design = nlohmann::json::parse(checked.out)["designs"][0];
    EXPECT_EQ(design["verdict"], "STOPPED");
    EXPECT_EQ(design["message"], "Insufficient data: check input data!");
    EXPECT_FALSE(design.contains("ratio"));
}

// With --bolt-area ignore the bolt-area question is a warning passed by; a
// design that then stops gives the reason it stopped.
TEST_F(check_command, a_stopped_design_past_an_ignored_bolt_area_gives_its_stop) {
    ASSERT_EQ(run({"set", "raised_face_integral.qmr", "bolt_count=0"}).status, 0);
    const run_result checked = run({"check", "raised_face_integral.qmr", "--bolt-area", "ignore", "--json"});
    EXPECT_EQ(checked.status, 2);
    const auto design = nlohmann::json::parse(checked.out)["designs"][0];
    EXPECT_EQ(design["verdict"], "STOPPED");
    EXPECT_EQ(design["message"], "Insufficient data: check bolt data N & Ab!");
}

TEST_F(check_command, a_stopped_design_shows_its_first_fault_not_the_hub_question) {
    // Twelve bolts of 0.3 sq.inch against the 4.4274 gasket seating needs.
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "bolt_area=0.3"}).status, 0);
    const run_result checked = run({"check", "raised_face_loose.qmr", "--json"});
    EXPECT_EQ(checked.status, 2);
    const auto design = nlohmann::json::parse(checked.out)["designs"][0];
    EXPECT_EQ(design["verdict"], "STOPPED");
    EXPECT_EQ(design["message"], "The REQUIRED bolt area is greater than the available bolt area.");
    EXPECT_EQ(checked.err, "");
}

TEST_F(check_command, a_blind_flange_is_held_against_its_required_thickness) {
    // The worked cover needs 3.501 inch at E = 1.0 and 3.914 at E = 0.8
    // (gasket seating).
    struct row {
        const char* thickness;
        std::vector<std::string> options;
        const char* verdict;
    };
    const row rows[] = {
        {"3.5", {}, "FAIL"},
        {"3.502", {}, "PASS"},
        {"3.502", {"--efficiency", "0.8"}, "FAIL"},
        {"3.915", {"--efficiency", "0.8"}, "PASS"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.thickness) + " " + std::to_string(r.options.size()));
        ASSERT_EQ(run({"set", "blind_flange.qmr", std::string("flange_thickness=") + r.thickness}).status, 0);
        std::vector<std::string> arguments = {"check", "blind_flange.qmr", "--json"};
        arguments.insert(arguments.end(), r.options.begin(), r.options.end());
        const auto design = nlohmann::json::parse(run(arguments).out)["designs"][0];
        EXPECT_EQ(design["verdict"], r.verdict);
    }
}

TEST_F(check_command, rigidity_joins_the_checks_of_raised_faces) {
    // The loose flange without its hub: J for gasket seating is 1.1005 at
    // 27.9e6 psi (the check calculation); with allowables of 40000 psi every
    // stress passes (the largest, St = 23057 psi for gasket seating).
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "flange_allowable=40000", "hub_allowable=40000"}).status, 0);
    const run_result checked = run({"check", "raised_face_loose.qmr", "--hub", "no", "--moment",
                                    "1000", "--rigidity", "--modulus", "27.9e6", "--json"});
    const auto design = nlohmann::json::parse(checked.out)["designs"][0];
    EXPECT_EQ(design["verdict"], "FAIL");
    EXPECT_EQ(design["governing"], "J <= 1.0 (gasket seating)");
    EXPECT_EQ(design["ratio"].get<double>(), 0x1.19b9702b803edp+0);
}

// The table's columns: DESIGN as wide as the longest name, TYPE as wide
// as the longest kind any design names ("raised face, lap-joint", 22), so
// that both are known before the first design is read.
TEST_F(check_command, the_columns_are_known_before_any_design_is_read) {
    const run_result checked = run({"check", "blind_flange.qmr", "x.qmr"});
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 4u) << checked.out;
    EXPECT_EQ(lines[0], "DESIGN            TYPE                    VERDICT         RATIO  GOVERNING CHECK OR MESSAGE");
    EXPECT_EQ(lines[1].substr(0, 52), "blind_flange.qmr  blind flange            FAIL      ");
    EXPECT_EQ(lines[2], "x.qmr                                     UNREADABLE  No such file or directory");
}

// Anything but a regular file may never answer a read, and would stall the
// whole batch: a FIFO nobody writes, one whose writer sends nothing, a
// device without an end, a socket, also through a link.  Each is listed
// UNREADABLE without being opened, and the other designs are checked.  (A
// time bound ends a run that waits, so that the test fails instead of
// hanging.)
TEST_F(check_command, a_special_file_is_unreadable_and_never_waited_for) {
    ASSERT_EQ(::mkfifo((directory / "silent.qmr").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((directory / "idle.qmr").c_str(), 0600), 0);
    const int idle_writer = ::open((directory / "idle.qmr").c_str(), O_RDWR);
    ASSERT_GE(idle_writer, 0);
    fs::create_symlink("/dev/zero", directory / "zero.qmr");
    fs::create_symlink("idle.qmr", directory / "link.qmr");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (directory / "s.qmr").c_str());
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const std::vector<std::string> specials = {"silent.qmr", "idle.qmr", "zero.qmr", "link.qmr", "s.qmr"};
    std::vector<std::string> arguments = {"check", "raised_face_loose.qmr"};
    arguments.insert(arguments.end(), specials.begin(), specials.end());
    arguments.insert(arguments.end(), {"blind_flange.qmr", "--moment", "1000"});
    const run_result checked = run_qmr(directory, arguments, stdout_kind::file, nullptr, [] { ::alarm(20); });
    ::close(idle_writer);
    ::close(socket);
    EXPECT_EQ(checked.signal, 0) << "the check waited";
    EXPECT_EQ(checked.status, 1);
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 9u) << checked.out;
    EXPECT_NE(lines[1].find("PASS"), std::string::npos) << lines[1];
    for (std::size_t i = 0; i < specials.size(); ++i) {
        const std::string& line = lines[2 + i];
        EXPECT_EQ(line.rfind(specials[i], 0), 0u) << line;
        EXPECT_EQ(line.substr(line.find("UNREADABLE")), "UNREADABLE  not a regular file") << line;
    }
    EXPECT_NE(lines[7].find("FAIL"), std::string::npos) << lines[7];
    EXPECT_EQ(lines[8], "7 designs: 1 PASS, 1 FAIL, 0 STOPPED, 5 UNREADABLE");
}

// Control characters of a file name would reach the terminal, or break the
// one line per design: the table writes them escaped, the JSON as JSON
// escapes them.
TEST_F(check_command, control_characters_of_names_are_escaped_in_the_table) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"red\x1b[31m.qmr", "red\\x1b[31m.qmr"},
        {"two\nlines.qmr", "two\\nlines.qmr"},
        {"tab\t\x7f.qmr", "tab\\t\\x7f.qmr"},
    };
    std::vector<std::string> arguments = {"check"};
    for (const auto& [name, shown] : names) {
        fs::copy_file(directory / "raised_face_loose.qmr", directory / name);
        arguments.push_back(name);
    }
    arguments.push_back("gone\x1b.qmr");
    const run_result checked = run(arguments);
    const std::vector<std::string> lines = lines_of(checked.out);
    ASSERT_EQ(lines.size(), 6u) << checked.out;
    // Every column stays aligned: the names are as wide as they are shown.
    const std::size_t kind_column = lines[0].find("TYPE");
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(lines[1 + i].rfind(names[i].second + " ", 0), 0u) << lines[1 + i];
        EXPECT_EQ(lines[1 + i].find("raised face, loose"), kind_column) << lines[1 + i];
    }
    EXPECT_EQ(lines[4].rfind("gone\\x1b.qmr ", 0), 0u) << lines[4];
    EXPECT_EQ(checked.out.find('\x1b'), std::string::npos);

    arguments.push_back("--json");
    const auto designs = nlohmann::json::parse(run(arguments).out)["designs"];
    ASSERT_EQ(designs.size(), 4u);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(designs[i]["file"], names[i].first);
}

// Each line is written as soon as its design is done, not kept to the end:
// with a pipe of one page that nobody reads, the check stops at the first
// line that does not fit, so it has opened only the designs whose lines
// are written (and the one after them), not all of them.
TEST_F(check_command, lines_are_written_as_each_design_is_done) {
    constexpr int design_count = 400;
    // One design at a time: with more, each worker runs a bounded window ahead.
    std::vector<std::string> arguments = {"check", "-j", "1"};
    fs::create_directory(directory / "many");
    for (int i = 0; i < design_count; ++i) {
        const std::string name = "many/d" + std::to_string(i) + ".qmr";
        fs::copy_file(directory / "raised_face_loose.qmr", directory / name);
        arguments.push_back(name);
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (directory / "many").c_str(), IN_OPEN), 0);
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    ASSERT_EQ(::fcntl(pipe_ends[1], F_SETPIPE_SZ, page), page);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[1], 1);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::alarm(60);
        std::vector<char*> argv = {const_cast<char*>(project_paths::qmr_program())};
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(project_paths::qmr_program(), argv.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    // The pipe full but for less than a line, and nothing more coming: the
    // check now waits for its reader.
    int queued = 0;
    for (int waited = 0, still = 0; waited < 3000 && still < 5; ++waited) {
        int now = 0;
        ::ioctl(pipe_ends[0], FIONREAD, &now);
        still = now == queued && now > page - 200 ? still + 1 : 0;
        queued = now;
        ::usleep(20000);
    }
    EXPECT_GT(queued, page - 200) << "the pipe never filled";
    int opened = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            ++opened;
    ::close(watch);

    std::string out;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the check did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lines_of(out).size(), static_cast<std::size_t>(design_count) + 2);
    // One page holds some 60 lines of some 70 characters.
    const int fitting = page / 60 + 2;
    EXPECT_LE(opened, fitting) << "designs opened before the lines written fill one page";
    EXPECT_GE(opened, 1);
}

// The JSON object, written a design at a time, is byte for byte the dump
// of the whole object (two-space indentation, a line end after it), over
// designs of every kind and outcome; and the table lists the same designs
// in the same order with the same verdicts.
TEST_F(check_command, the_json_written_a_design_at_a_time_is_the_whole_objects_dump) {
    std::vector<std::string> designs;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "r" + std::to_string(i) + ".qmr";
        fs::copy_file(directory / "raised_face_loose.qmr", directory / name);
        ASSERT_EQ(run({"set", name, "flange_type=" + std::to_string(i % 3), "flange_category=" + std::to_string(1 + i % 4),
                       "flange_thickness=" + std::to_string(0.5 + 0.25 * (i % 13))})
                      .status,
                  0);
        designs.push_back(name);
    }
    fs::create_directory(directory / "folder.qmr");
    for (const char* other : {"folder.qmr", "missing.qmr", "blind_flange.qmr", "flat_face_integral.qmr"})
        designs.emplace_back(other);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--moment", "1000", "--rigidity"}, {"--hub", "no", "--efficiency", "0.8"}}) {
        std::vector<std::string> arguments = {"check"};
        arguments.insert(arguments.end(), designs.begin(), designs.end());
        arguments.insert(arguments.end(), options.begin(), options.end());
        const run_result table = run(arguments);
        arguments.push_back("--json");
        const run_result json = run(arguments);
        EXPECT_EQ(json.status, table.status);
        const auto root = nlohmann::ordered_json::parse(json.out);
        EXPECT_EQ(json.out, root.dump(2) + "\n");
        const std::vector<std::string> lines = lines_of(table.out);
        ASSERT_EQ(lines.size(), designs.size() + 2);
        ASSERT_EQ(root["designs"].size(), designs.size());
        const std::size_t kind_column = lines[0].find("TYPE");
        const std::size_t verdict_column = lines[0].find("VERDICT");
        for (std::size_t i = 0; i < designs.size(); ++i) {
            const auto& entry = root["designs"][i];
            EXPECT_EQ(entry["file"], designs[i]);
            const std::string& line = lines[1 + i];
            EXPECT_EQ(line.rfind(designs[i] + " ", 0), 0u) << line;
            // A kind of codes no design should hold ("raised face, category
            // 4") is longer than the column and pushes the verdict on.
            const std::string kind = entry["kind"];
            const std::size_t at = std::max(verdict_column, kind_column + kind.size() + 2);
            EXPECT_EQ(line.find(entry["verdict"].get<std::string>(), kind_column + kind.size()), at) << line;
        }
    }
}

// The design names are taken out of the command line before its options
// are read: wherever the names and the options stand, and however a value
// is written, the table is the same; after "--" a name may begin with "-".
TEST_F(check_command, names_and_options_stand_in_any_order) {
    const std::vector<std::string> canonical = {"check", "--moment", "1000", "raised_face_loose.qmr",
                                                "raised_face_integral.qmr"};
    const run_result expected = run(canonical);
    ASSERT_EQ(expected.status, 2) << expected.err;
    const std::vector<std::vector<std::string>> orders = {
        {"check", "raised_face_loose.qmr", "raised_face_integral.qmr", "--moment", "1000"},
        {"check", "raised_face_loose.qmr", "--moment", "1000", "raised_face_integral.qmr"},
        {"check", "raised_face_loose.qmr", "--moment=1000", "raised_face_integral.qmr"},
        {"check", "--moment", "1000", "--", "raised_face_loose.qmr", "raised_face_integral.qmr"},
    };
    for (const auto& arguments : orders) {
        std::string name;
        for (const auto& a : arguments) name += a + " ";
        SCOPED_TRACE(name);
        const run_result checked = run(arguments);
        EXPECT_EQ(checked.status, expected.status);
        EXPECT_EQ(checked.out, expected.out);
    }
    // A negative moment is the option's value, not a name.
    const run_result negative = run({"check", "raised_face_loose.qmr", "--moment", "-1000"});
    EXPECT_EQ(negative.status, 0) << negative.err;
    EXPECT_EQ(lines_of(negative.out).size(), 3u) << negative.out;

    fs::copy_file(directory / "raised_face_loose.qmr", directory / "-dash.qmr");
    const run_result dashed = run({"check", "--", "-dash.qmr"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("-dash.qmr"), std::string::npos) << dashed.out;

    const run_result unknown = run({"check", "raised_face_loose.qmr", "--bogus"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("--bogus"), std::string::npos) << unknown.err;
    const run_result no_value = run({"check", "raised_face_loose.qmr", "--moment"});
    EXPECT_EQ(no_value.status, 1);
    EXPECT_TRUE(no_value.out.empty()) << no_value.out;
}

TEST_F(check_command, names_from_a_list_follow_those_given) {
    fs::copy_file(directory / "raised_face_integral.qmr", directory / "raised face integral copy.qmr");
    const run_result given =
        run({"check", "--moment", "1000", "raised_face_loose.qmr", "raised_face_integral.qmr", "blind_flange.qmr",
             "raised face integral copy.qmr"});
    ASSERT_EQ(given.status, 2) << given.err;
    // CR LF and LF, empty lines, a name with blanks, no line end at the end.
    write_file(directory / "designs.txt",
               "raised_face_integral.qmr\r\n\nblind_flange.qmr\n\r\nraised face integral copy.qmr");
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(testing::Message() << "-j " << jobs);
        const run_result listed =
            run({"check", "raised_face_loose.qmr", "--files-from", "designs.txt", "--moment", "1000", "-j", jobs});
        EXPECT_EQ(listed.status, given.status) << listed.err;
        EXPECT_EQ(listed.out, given.out);
    }
    // From standard input, every name from the list.
    write_file(directory / "all.txt",
               "raised_face_loose.qmr\nraised_face_integral.qmr\nblind_flange.qmr\nraised face integral copy.qmr\n");
    const run_result piped = run_qmr(directory, {"check", "--files-from", "-", "--moment", "1000", "--rules", "classic"},
                                     stdout_kind::file,
                                     nullptr, [&] {
                                         const int in = ::open((directory / "all.txt").c_str(), O_RDONLY);
                                         ::dup2(in, 0);
                                     });
    EXPECT_EQ(piped.status, given.status) << piped.err;
    EXPECT_EQ(piped.out, given.out);
}

TEST_F(check_command, a_list_that_cannot_be_read_is_refused_before_any_line) {
    write_file(directory / "nul.txt", std::string("raised_face_loose.qmr\nbad\0name\n", 32));
    write_file(directory / "long.txt", "raised_face_loose.qmr\n" + std::string(40000, 'x') + "\n");
    write_file(directory / "empty.txt", "\n\r\n");
    write_file(directory / "one.txt", "raised_face_loose.qmr\n");
    struct refusal {
        std::vector<std::string> arguments;
        std::string said;
    };
    const refusal refusals[] = {
        {{"check", "--files-from", "missing.txt"}, "qmr check: --files-from missing.txt: No such file or directory"},
        {{"check", "--files-from", "nul.txt"},
         "qmr check: --files-from nul.txt: line 2: a NUL byte, which no file name holds"},
        {{"check", "--files-from", "long.txt"}, "qmr check: --files-from long.txt: line 2: longer than 32768 bytes"},
        {{"check", "--files-from", "empty.txt"}, "qmr check: --files-from empty.txt: names no design file"},
        {{"check", "--files-from", "one.txt", "--register", "r.csv"},
         "qmr check: design files and --register together: give one or the other"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.said);
        const run_result refused = run(r.arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, r.said + "\n");
    }
    // An empty list beside names given is no fault.
    const run_result beside = run({"check", "raised_face_loose.qmr", "--files-from", "empty.txt", "--moment", "1000"});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(lines_of(beside.out).size(), 3u) << beside.out;
}

TEST_F(check_command, exit_statuses) {
    struct row {
        std::vector<std::string> arguments;
        int status;
    };
    const row rows[] = {
        {{"check", "raised_face_loose.qmr", "--moment", "1000"}, 0},
        {{"check", "raised_face_loose.qmr", "raised_face_integral.qmr", "--moment", "1000"}, 2},
        {{"check", "raised_face_loose.qmr", "missing.qmr"}, 1},
        {{"check"}, 1},
        {{"check", "raised_face_loose.qmr", "--moment", "x"}, 1},
        {{"check", "raised_face_loose.qmr", "--efficiency", "0.75"}, 1},
        {{"check", "raised_face_loose.qmr", "--rigidity", "--modulus", "-5"}, 1},
    };
    for (const auto& r : rows) {
        std::string name;
        for (const auto& a : r.arguments) name += a + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(run(r.arguments).status, r.status);
    }
}

}  // namespace

namespace {

TEST_F(check_command, rigidity_counts_whenever_a_modulus_is_known) {
    // At 1.0625 in the larger example's stresses pass and J is 1.0009
    // operating (tools/supplement_check_calc.py).
    ASSERT_EQ(run({"set", "raised_face_integral_large.qmr", "flange_thickness=1.0625"}).status, 0);
    const auto failed = nlohmann::json::parse(
        run({"check", "raised_face_integral_large.qmr", "--modulus", "26.0e6,29.4e6", "--json"}).out);
    const auto& design = failed["designs"][0];
    EXPECT_EQ(design["verdict"], "FAIL");
    EXPECT_EQ(design["governing"], "J <= 1.0 (operating)");
    EXPECT_DOUBLE_EQ(design["ratio"].get<double>(), 1.0009369024012529);
    const auto left_out = nlohmann::json::parse(
        run({"check", "raised_face_integral_large.qmr", "--modulus", "26.0e6,29.4e6", "--no-rigidity",
             "--json"})
            .out);
    EXPECT_EQ(left_out["designs"][0]["verdict"], "PASS");

    // No modulus: said once for all the designs, the other checks go on.
    ASSERT_EQ(run({"set", "raised_face_integral_large.qmr", "flange_modulus=0"}).status, 0);
    fs::copy_file(directory / "raised_face_integral_large.qmr", directory / "second.qmr");
    const run_result unchecked = run({"check", "raised_face_integral_large.qmr", "second.qmr"});
    EXPECT_EQ(unchecked.status, 0) << unchecked.out;
    EXPECT_EQ(unchecked.err,
              "qmr check: the rigidity rule J <= 1.0 was not checked: no modulus of elasticity (the "
              "design's flange_modulus is not usable); --modulus E_DESIGN[,E_AMBIENT] gives it, "
              "--no-rigidity leaves it out\n");
    // With --rigidity the rule is required: such a design stops.
    const run_result required = run({"check", "raised_face_integral_large.qmr", "--rigidity"});
    EXPECT_EQ(required.status, 2);
    EXPECT_NE(required.out.find("STOPPED     flange_modulus is not above zero: give --modulus for --rigidity"),
              std::string::npos)
        << required.out;
}

TEST_F(check_command, bolt_spacing_joins_the_checks_and_a_design_without_bolt_diameter_stops) {
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "bolt_count=8", "bolt_area=0.6"}).status, 0);
    const auto spaced = nlohmann::json::parse(
        run({"check", "raised_face_loose.qmr", "--moment", "1000", "--bolt-spacing", "--no-rigidity",
             "--json"})
            .out);
    // Bs 6.6759 above Bs,max 5.1786 (SPACING raised_face_integral_8_bolts):
    // the corrected stresses fail first of all.
    EXPECT_EQ(spaced["designs"][0]["verdict"], "FAIL");
    ASSERT_EQ(run({"set", "raised_face_loose.qmr", "bolt_diameter=0"}).status, 0);
    const run_result stopped = run({"check", "raised_face_loose.qmr", "--bolt-spacing"});
    EXPECT_EQ(stopped.status, 2);
    EXPECT_NE(stopped.out.find("STOPPED     --bolt-spacing: the design's bolt_diameter is not above zero"),
              std::string::npos)
        << stopped.out;
}

TEST_F(check_command, a_narrow_gasket_gets_no_note) {
    const run_result checked = run({"check", "raised_face_integral_large.qmr", "--json"});
    const auto design = nlohmann::json::parse(checked.out)["designs"][0];
    EXPECT_FALSE(design.contains("note"));
    const auto wide = nlohmann::json::parse(run({"check", "raised_face_integral.qmr", "--json"}).out);
    EXPECT_EQ(wide["designs"][0]["note"], "note: b above 1/4 in, the Code's G 11.9000 not 11.7500");
}

}  // namespace

namespace {

using check_command_parallel = examples_directory_test;

// The examples, designs made from them with their dimensions and loads
// scaled at random (some as design documents in US or SI units), a file
// that is missing, one that is no design and a FIFO nobody writes: on
// any number of threads the table and the JSON are those of one, byte for
// byte, and so are the exit status and the note about J.
TEST_F(check_command_parallel, any_number_of_jobs_writes_what_one_job_writes) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".qmr") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> examples = files;
    std::mt19937 random(28);
    std::uniform_real_distribution<double> scale(0.7, 1.3);
    for (int i = 0; i < 400; ++i) {
        design_image image{};
        ASSERT_EQ(read_design_image(examples[static_cast<std::size_t>(i) % examples.size()], image),
                  design_read_status::loaded);
        flange_design_record design = design_inputs_of(image);
        for (double* value : {&design.flange_thickness, &design.bolt_area, &design.pressure, &design.gasket_y,
                              &design.g1, &design.flange_modulus})
            *value *= scale(random);
        int error = 0;
        if (i % 7 == 3) {
            const std::string name = (directory / ("random_" + std::to_string(i) + ".json")).string();
            const design_document document = full_design_document(
                record_of_design_image(design_image_of(design, "random")), i % 2 == 0 ? unit_system::si : unit_system::us);
            ASSERT_TRUE(write_design_document(name, document, error)) << name;
            files.push_back(name);
        } else {
            const std::string name = (directory / ("random_" + std::to_string(i) + ".qmr")).string();
            ASSERT_TRUE(write_design_image(name, design_image_of(design, "random"), error)) << name;
            files.push_back(name);
        }
        if (i == 100) files.push_back((directory / "missing.qmr").string());
        if (i == 200) files.push_back(directory.string());
        if (i == 300) {
            const fs::path fifo = directory / "fifo.qmr";
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            files.push_back(fifo.string());
        }
    }
    analysis_answers answers;
    answers.moment_in_lb = 1000.0;
    for (const bool json : {false, true}) {
        check_options options;
        options.json = json;
        options.verdict.bolt_spacing = true;
        const check_outcome one = run_check(files, answers, options);
        for (const unsigned jobs : {2u, 8u, 13u}) {
            SCOPED_TRACE(std::to_string(jobs) + (json ? " jobs, JSON" : " jobs"));
            options.jobs = jobs;
            const check_outcome many = run_check(files, answers, options);
            EXPECT_EQ(many.text, one.text);
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.rigidity_unchecked, one.rigidity_unchecked);
        }
    }
}

// A write that fails stops the batch on any number of threads as on one:
// nothing more is written.
TEST_F(check_command_parallel, a_failed_write_stops_the_batch) {
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) files.push_back((directory / "raised_face_integral.qmr").string());
    for (const unsigned jobs : {1u, 8u}) {
        check_options options;
        options.jobs = jobs;
        int writes = 0;
        const check_summary summary = run_check(files, analysis_answers{}, options, [&](std::string_view) {
            return ++writes < 5;  // the heading and four pieces, then a failure
        });
        EXPECT_EQ(writes, 5) << jobs << " jobs";
        EXPECT_EQ(summary.status, exit_failure);
    }
}

}  // namespace

namespace {

// A design document's gasket note is in its own units: 6.35 mm is the
// quarter inch, 12.5 in less twice 0.3 in is 302.26 mm, the mean of 12.5
// and 11 in is 298.45 mm.
TEST_F(check_command, a_documents_gasket_note_is_in_its_units) {
    std::vector<std::string> made = {"new", "si.json", "--units", "si"};
    std::istringstream shown(run({"show", "raised_face_integral.qmr", "--units", "si"}).out);
    for (std::string line; std::getline(shown, line);)
        if (line.rfind("units=", 0) != 0) made.push_back(line);
    ASSERT_EQ(run(made).status, 0);
    const run_result checked = run({"check", "si.json", "raised_face_integral.qmr"});
    EXPECT_NE(checked.out.find("note: b above 6.35 mm, the Code's G 302.26 mm not 298.45 mm"), std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("note: b above 1/4 in, the Code's G 11.9000 not 11.7500"), std::string::npos)
        << "a design file's as before";
    // --units puts every line's figures in its units: 12.5 - 2 x 0.3 in =
    // 302.26 mm, the mean of 12.5 and 11 in 298.45 mm; the equivalent
    // pressure's note too (300 psi is 2.06843 MPa).
    const run_result in_si = run({"check", "raised_face_integral.qmr", "--units", "si", "--rules", "code",
                                  "--external-loads", "equivalent-pressure"});
    EXPECT_NE(in_si.out.find("note: b above 6.35 mm, the Code's G 302.26 mm not 298.45 mm"), std::string::npos)
        << in_si.out;
    EXPECT_NE(in_si.err.find("in place of P = 2.06843 MPa"), std::string::npos) << in_si.err;
    const run_result in_us = run({"check", "si.json", "--units", "us"});
    EXPECT_NE(in_us.out.find("note: b above 1/4 in, the Code's G 11.9000 not 11.7500"), std::string::npos)
        << in_us.out;
    EXPECT_EQ(run({"check", "si.json", "--units", "metric"}).status, 1);
}

// A loose flange with no hub (g0, g1 and h 0) asked about its hub stops,
// and the line says how to judge it as a ring.
TEST_F(check_command, a_ring_asked_about_its_hub_is_told_of_hub_no) {
    const run_result asked = run({"check", "raised_face_ring.qmr", "--moment", "1000", "--rules", "code"});
    EXPECT_EQ(asked.status, 2);
    EXPECT_NE(asked.out.find("STOPPED     Insufficient data: check flange dimensions! (no hub: --hub no judges it "
                             "as a ring)"),
              std::string::npos)
        << asked.out;
    const run_result ring = run({"check", "raised_face_ring.qmr", "--moment", "1000", "--hub", "no", "--rules", "code"});
    EXPECT_NE(ring.out.find("1 design: 0 PASS, 1 FAIL, 0 STOPPED"), std::string::npos) << ring.out;
    // A loose flange with a hub is not told so.
    const run_result loose = run({"check", "raised_face_loose.qmr", "--moment", "1000", "--rules", "code"});
    EXPECT_EQ(loose.out.find("--hub no"), std::string::npos) << loose.out;
}

// A document with its gasket facing is judged by today's Code with the
// facing's G (470 mm less twice b = 8.91 mm: 452.18 mm): no note that the
// analysis took the mean.  The classic rules take the mean (445 mm) and
// say so.
TEST_F(check_command, a_gasket_facing_judged_by_the_code_has_no_mean_diameter_note) {
    const run_result code = run({"check", "dn400_pn40_weld_neck.json", "--rules", "code"});
    EXPECT_EQ(code.out.find("note: b above"), std::string::npos) << code.out;
    const run_result classic = run({"check", "dn400_pn40_weld_neck.json", "--rules", "classic"});
    EXPECT_NE(classic.out.find("note: b above 6.35 mm, the Code's G 452.18 mm not 445.00 mm"), std::string::npos)
        << classic.out;
}

}  // namespace
