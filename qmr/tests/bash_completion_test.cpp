// qmr's bash completion, sourced into a bash as a user's shell would load
// it, asked for the completions of what was typed: the commands, a
// command's options and their listed values, design files, and the fields
// and named codes of new and set.  The built qmr is the one on PATH.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_text.h"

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
        const fs::path script = directory / "ask.sh";
        const fs::path out = directory / "out.txt";
        std::ofstream(script) << "source '" << QUENMAR_SOURCE_DIR << "/qmr/bash_completion.bash'\n"
                              << "COMP_LINE=\"$1\"\nCOMP_POINT=${#COMP_LINE}\n_qmr\n"
                              << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        const std::string command = "cd '" + directory.string() + "' && PATH='" +
                                    fs::path(QMR_EXECUTABLE).parent_path().string() + "':\"$PATH\" bash '" +
                                    script.string() + "' '" + typed + "' > '" + out.string() + "' 2>&1";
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
             {"qmr report ", {"B.QMR", "a.qmr", "designs"}},
             {"qmr check --moment 1000 ", {"B.QMR", "a.qmr", "designs"}},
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
                                              "bolt_length=", "bolt_modulus="}},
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

}  // namespace
