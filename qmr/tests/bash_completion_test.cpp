// The bash completion of qmr, quenmar and kettro, sourced into a bash as a
// user's shell would load it, asked for the completions of what was typed:
// the commands, a command's options and their listed values, design files,
// and the fields and named codes of new and set.  Then the same in a real
// interactive bash on a pseudo-terminal, with hostile words and file names.
// The built qmr is the one on PATH.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_text.h"
#include "testing/project_paths.h"

namespace {

namespace fs = std::filesystem;

class bash_completion : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() / ("bash_completion_test_" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory / "designs");
        for (const char* name : {"a.qmr", "B.QMR", "notes.txt", "designs/c.qmr"}) std::ofstream(directory / name) << "x";
    }
    void TearDown() override { fs::remove_all(directory); }

    // The completions bash offers for `typed`, the cursor at its end,
    // sorted.
    std::vector<std::string> complete(const std::string& typed) {
        const fs::path script = directory / ".ask.sh";
        const fs::path out = directory / ".out.txt";
        std::ofstream(script) << "source \"$QMR_COMPLETION\"\n"
                              << "COMP_LINE=$TYPED\nCOMP_POINT=${#COMP_LINE}\n_${COMP_LINE%% *}\n"
                              << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        ::setenv("TYPED", typed.c_str(), 1);
        ::setenv("QMR_COMPLETION", (std::string(project_paths::source_dir()) + "/qmr/bash_completion.bash").c_str(), 1);
        const std::string command = "cd '" + directory.string() + "' && PATH='" +
                                    fs::path(project_paths::qmr_program()).parent_path().string() + "':\"$PATH\" bash '" +
                                    script.string() + "' > '" + out.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << contents(out);
        std::vector<std::string> words;
        std::istringstream in(contents(out));
        for (std::string word; std::getline(in, word);)
            if (!word.empty()) words.push_back(word);
        std::sort(words.begin(), words.end());
        return words;
    }

    fs::path directory;
};

using words = std::vector<std::string>;

TEST_F(bash_completion, completes_what_each_place_of_the_command_line_takes) {
    struct row {
        const char* typed;
        words expected;
    };
    for (const row& r : std::vector<row>{
             {"qmr re", {"report"}},
             {"qmr s", {"set", "show", "size"}},
             {"qmr --v", {"--version"}},
             {"qmr report --h", {"--head-factor", "--help", "--hub"}},
             {"qmr report a.qmr --hub ", {"no", "yes"}},
             {"qmr report a.qmr --bolt-area ", {"ignore", "stop"}},
             {"qmr draw a.qmr --view d", {"detail"}},
             {"qmr gasket a.qmr --column ", {"I", "II"}},
             {"qmr gasket a.qmr --facing ", {"1a", "1b", "1c", "1d", "2", "3", "4", "5", "6"}},
             {"qmr gasket a.qmr --facing 1", {"1a", "1b", "1c", "1d"}},
             {"qmr size a.qmr --efficiency ", {"0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
             {"qmr check a.qmr --efficiency 0.", {"0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}},
             {"qmr package a.qmr --efficiency ", {"0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
             {"qmr report 'a", {"a.qmr"}},
             {"qmr nothing ", {}},
             {"quenmar ", {"B.QMR", "a.qmr", "designs"}},
             {"quenmar --", {"--help", "--version"}},
             {"quenmar a.qmr ", {}},
             {"kettro ", {"B.QMR", "a.qmr", "designs", "notes.txt"}},
             {"kettro notes.txt n", {"notes.txt"}},
             {"kettro --v", {"--version"}},
             {"kettro a b ", {}},
             {"qmr report ", {"B.QMR", "a.qmr", "designs"}},
             {"qmr check --moment 1000 ", {"B.QMR", "a.qmr", "designs"}},
             {"qmr check --files-from n", {"notes.txt"}},
             {"qmr check --units ", {"si", "us"}},
             {"qmr check --register-format j", {"jsonl"}},
             {"qmr check --rules c", {"classic", "code"}},
             {"qmr show designs/", {"designs/c.qmr"}},
             {"qmr report a.qmr -o n", {"notes.txt"}},
             {"qmr pa", {"package"}},
             {"qmr package a.qmr --paper ", {"a4", "letter"}},
             {"qmr package a.qmr --pr", {"--prepared-by"}},
             {"qmr package a.qmr -o n", {"notes.txt"}},
             {"qmr package --moment 1000 ", {"B.QMR", "a.qmr", "designs"}},
             {"qmr fields ", {}},
             {"qmr fields --", {"--help", "--json"}},
             {"qmr set ", {"B.QMR", "a.qmr", "designs"}},
             {"qmr set a.qmr flange_t", {"flange_thickness=", "flange_type="}},
             {"qmr new --force a.qmr bolt_", {"bolt_allowable_ambient=", "bolt_allowable_design=", "bolt_area=",
                                              "bolt_circle=", "bolt_count=", "bolt_diameter=", "bolt_hole_diameter=",
                                              "bolt_length=", "bolt_material=", "bolt_modulus="}},
             {"qmr set a.qmr flange_type=", {"blind", "flat_face", "raised_face"}},
             {"qmr set a.qmr g0=1 flange_type=ra", {"raised_face"}},
             {"qmr new a.qmr flange_category=l", {"lap_joint", "loose"}},
             {"qmr set a.qmr desc", {"description="}},
         }) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(complete(r.typed), r.expected);
    }
}

// Every command qmr lists, and with a command every option its help shows.
TEST_F(bash_completion, every_command_and_every_option_qmr_has) {
    const words commands = complete("qmr ");
    for (const char* command : {"report", "show", "new", "set", "size", "check", "draw", "gasket", "fields",
                                "--help", "--version"}) {
        SCOPED_TRACE(command);
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end());
    }
    struct row {
        const char* command;
        words options;
    };
    for (const row& r : std::vector<row>{
             {"report", {"--bolt-area", "--head-factor", "--help", "--hub", "--json", "--moment", "--output",
                         "--rigidity", "--modulus"}},
             {"show", {"--help", "--names"}},
             {"new", {"--force", "--help"}},
             {"size", {"--efficiency", "--max", "--step", "--write", "--json"}},
             {"check", {"--efficiency", "--rigidity", "--json"}},
             {"draw", {"--output", "--view"}},
             {"gasket", {"--column", "--contact-od", "--contact-width", "--facing", "--t", "--w", "--write"}},
         }) {
        SCOPED_TRACE(r.command);
        const words offered = complete(std::string("qmr ") + r.command + " a.qmr -");
        for (const std::string& option : r.options) {
            SCOPED_TRACE(option);
            EXPECT_NE(std::find(offered.begin(), offered.end(), option), offered.end());
        }
    }
}

// An interactive bash on a pseudo-terminal, started without the user's
// start-up files, with the completion sourced and qmr a shell function that
// writes the words it is given to args.txt, one "<word>" a line: what a
// completed line would give the program.  The real qmr stays on PATH for
// the completion to ask.
class interactive_bash {
public:
    explicit interactive_bash(const fs::path& folder) : folder_(folder) {
        const std::string path = "PATH=" + fs::path(project_paths::qmr_program()).parent_path().string() + ":" +
                                 (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
        const std::string home = "HOME=" + folder.string();
        const std::string script = std::string("QMR_COMPLETION=") + project_paths::source_dir() + "/qmr/bash_completion.bash";
        child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            char* environment[] = {const_cast<char*>(path.c_str()), const_cast<char*>(home.c_str()),
                                   const_cast<char*>(script.c_str()), const_cast<char*>("PS1=$ "),
                                   const_cast<char*>("INPUTRC=/dev/null"), const_cast<char*>("TERM=dumb"), nullptr};
            char* arguments[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"),
                                 const_cast<char*>("--noprofile"), const_cast<char*>("-i"), nullptr};
            ::execve("/bin/bash", arguments, environment);
            ::_exit(127);
        }
        if (child_ > 0) {
            run("source \"$QMR_COMPLETION\"\n");
            run("qmr() { printf '<%s>\\n' \"$@\" > args.txt; }\n");
        }
    }
    ~interactive_bash() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    interactive_bash(const interactive_bash&) = delete;
    interactive_bash& operator=(const interactive_bash&) = delete;

    bool started() const { return child_ > 0 && master_ >= 0; }

    // Types `keys` (a tab asks for completion) and then a line that prints
    // a mark once the shell has read and run everything before it; answers
    // whether the mark came within a generous bound.
    bool run(const std::string& keys) {
        const std::string mark = "done" + std::to_string(++marks_);
        const std::string typed = keys + "echo " + mark.substr(0, 2) + "''" + mark.substr(2) + "\n";
        if (::write(master_, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return false;
        std::string seen;
        for (int waited_ms = 0; waited_ms < 20000;) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) {
                waited_ms += 100;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
            // The echo of the typed line shows the mark with its quotes;
            // only its output shows it whole.
            if (seen.find(mark + "\r\n") != std::string::npos) return true;
        }
        return false;
    }

    // The words the last completed line gave qmr, or "(qmr not run)".
    std::string arguments() {
        const fs::path file = folder_ / "args.txt";
        if (!fs::exists(file)) return "(qmr not run)";
        const std::string text = contents(file);
        fs::remove(file);
        return text;
    }

private:
    fs::path folder_;
    int master_ = -1;
    pid_t child_ = -1;
    int marks_ = 0;
};

// What a tab makes of a line in the shell the user has: every name offered
// as one whole word, whatever its characters, and the typed text never run.
TEST_F(bash_completion, a_tab_in_an_interactive_shell_completes_whole_names_and_runs_nothing) {
    for (const char* name : {"*.qmr", "new\nline.qmr", "my file.qmr", "$(touch RUN).qmr"})
        std::ofstream(directory / name) << "x";
    interactive_bash shell(directory);
    ASSERT_TRUE(shell.started());
    struct row {
        const char* keys;      // typed, \t the tab; the line then entered
        const char* words;     // what qmr was given
    };
    const std::string home = directory.string();
    for (const row& r : std::vector<row>{
             {"qmr report *\t\n", "<report>\n<*.qmr>\n"},
             {"qmr report ne\t\n", "<report>\n<new\nline.qmr>\n"},
             {"qmr report my\t\n", "<report>\n<my file.qmr>\n"},
             {"qmr report 'my\t\n", "<report>\n<my file.qmr>\n"},
             {"qmr report $\t\n", "<report>\n<$(touch RUN).qmr>\n"},
             {"qmr show ~/desi\tc\t\n", "<show>\n<~/designs/c.qmr>\n"},
             {"qmr set a.qmr flange_type=ra\t\n", "<set>\n<a.qmr>\n<flange_type=raised_face>\n"},
             {"qmr size a.qmr --efficiency 1\t\n", "<size>\n<a.qmr>\n<--efficiency>\n<1.0>\n"},
             {"qmr set a.qmr 'x//;1!d;s|.*|id>RUN|e;#=\t'\n",
              "<set>\n<a.qmr>\n<x//;1!d;s|.*|id>RUN|e;#=>\n"},
             {"qmr set a.qmr '$(touch RUN)=\t'\n", "<set>\n<a.qmr>\n<$(touch RUN)=>\n"},
         }) {
        SCOPED_TRACE(r.keys);
        ASSERT_TRUE(shell.run(r.keys)) << "the shell did not answer";
        std::string expected = r.words;
        // The shell expands the home folder's tilde before qmr sees it.
        if (const auto at = expected.find("<~/"); at != std::string::npos) expected.replace(at + 1, 1, home);
        EXPECT_EQ(shell.arguments(), expected);
        EXPECT_FALSE(fs::exists(directory / "RUN")) << "a typed or listed word was run";
        fs::remove(directory / "RUN");
    }
}

}  // namespace
