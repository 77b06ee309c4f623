#include "platform/file_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/file_services_fixture.h"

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

}  // namespace
