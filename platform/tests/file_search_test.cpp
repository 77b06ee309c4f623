#include "platform/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/tests/file_services_fixture.h"
#include "testing/scoped_env.h"

namespace {

namespace fs = std::filesystem;

class file_search : public file_services_fixture {};

TEST_F(file_search, search_along_path_takes_the_first_match_in_order) {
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

TEST_F(file_search, search_along_path_passes_over_anything_but_a_regular_file) {
    fs::create_directories(directory / "here");
    fs::create_directories(directory / "a");
    std::ofstream(directory / "a" / "quenmar.hlp") << "help\n";
    const std::string found_in_a = (directory / "a" / "quenmar.hlp").string();
    const std::string here = (directory / "here" / "quenmar.hlp").string();
    struct case_ {
        const char* name;
        std::function<void()> arrange;  // makes quenmar.hlp in "here"
        const std::string& expected;
    };
    const std::vector<case_> cases = {
        {"a directory", [&here] { fs::create_directory(here); }, found_in_a},
        {"a FIFO", [&here] { ASSERT_EQ(::mkfifo(here.c_str(), 0600), 0); }, found_in_a},
        {"a device", [&here] { fs::create_symlink("/dev/null", here); }, found_in_a},
        {"a dangling link", [&here] { fs::create_symlink("nowhere", here); }, found_in_a},
        {"a link to a regular file", [&here, &found_in_a] { fs::create_symlink(found_in_a, here); }, here},
    };
    const fs::path before = fs::current_path();
    const scoped_env path_env("PATH", (directory / "a").string());
    for (const case_& c : cases) {
        fs::remove_all(here);
        c.arrange();
        fs::current_path(directory / "here");
        EXPECT_EQ(search_file_along_path("quenmar.hlp"), c.expected) << c.name;
        fs::current_path(before);
    }
}

// A current directory that has been removed has no path; the folders named
// absolutely are still searched, the relative ones name nothing.
TEST_F(file_search, search_along_path_from_a_removed_directory) {
    fs::create_directories(directory / "gone");
    fs::create_directories(directory / "a");
    fs::create_directories(directory / "extra");
    const fs::path before = fs::current_path();
    struct case_ {
        const char* name;
        std::string path_value;
        const char* holder;  // the folder that holds the file
        std::string expected;
    };
    const std::string a = (directory / "a").string();
    const std::string extra = (directory / "extra").string();
    const std::vector<case_> cases = {
        {"absolute PATH entry", "..:" + a, "a", a + "/quenmar.hlp"},
        {"the extra folders", ":../a", "extra", extra + "/quenmar.hlp"},
        {"relative entries only", ":../a", "a", ""},
    };
    for (const case_& c : cases) {
        for (const char* folder : {"a", "extra"}) fs::remove(directory / folder / "quenmar.hlp");
        std::ofstream(directory / c.holder / "quenmar.hlp") << "help\n";
        fs::create_directories(directory / "gone");
        fs::current_path(directory / "gone");
        fs::remove_all(directory / "gone");
        const scoped_env path_env("PATH", c.path_value);
        EXPECT_EQ(search_file_along_path("quenmar.hlp", {extra}), c.expected) << c.name;
        fs::current_path(before);
    }
}

}  // namespace
