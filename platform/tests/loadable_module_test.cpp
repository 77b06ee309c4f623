// A module opened by its path, its function found and called; a missing
// file, a file that is no module and a name the module does not export
// each say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/file_search.h"
#include "platform/loadable_module.h"

namespace fs = std::filesystem;

namespace {

// The sample module lies beside the test program.
std::string sample_path() {
    return (fs::path(running_program_folder()) / LOADABLE_MODULE_SAMPLE_NAME).string();
}

}  // namespace

TEST(loadable_module, finds_and_calls_an_exported_function) {
    loadable_module module(sample_path());
    ASSERT_TRUE(module.is_open()) << module.error();
    const auto answer = reinterpret_cast<int (*)()>(module.find("loadable_module_sample_answer"));
    ASSERT_NE(answer, nullptr) << module.error();
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(module.find("loadable_module_sample_absent"), nullptr);
    EXPECT_NE(module.error(), "");
}

TEST(loadable_module, a_missing_file_or_no_module_is_not_opened) {
    const fs::path folder = fs::temp_directory_path() /
                            ("loadable_module_test_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const fs::path junk = folder / "junk module";
    std::ofstream(junk) << "no module\n";
    for (const fs::path& path : {folder / "absent", junk}) {
        SCOPED_TRACE(path.string());
        loadable_module module(path.string());
        EXPECT_FALSE(module.is_open());
        EXPECT_NE(module.error(), "");
        EXPECT_EQ(module.error().find(path.string()), std::string::npos)
            << "the reason, without the path";
        EXPECT_EQ(module.find("loadable_module_sample_answer"), nullptr);
    }
    fs::remove_all(folder);
}
