#include "quenmar/data_folder.h"

#include <gtest/gtest.h>
#include "testing/scoped_env.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct candidates_case {
    const char* what;
    std::string exe_folder;
    std::string data_folder_from_programs;
    const char* xdg_data_home;
    const char* xdg_data_dirs;
    const char* home;
    std::vector<std::string> expected;
};

TEST(data_folder, candidates_are_the_installed_folder_the_programs_folder_then_the_desktops_data_folders) {
    const std::vector<std::string> usual_xdg = {"/home/u/.local/share/quenmar", "/usr/local/share/quenmar",
                                                "/usr/share/quenmar"};
    for (const candidates_case& c : std::vector<candidates_case>{
             {"the usual install folders", "/opt/qm/bin", "../share/quenmar", nullptr, nullptr, "/home/u",
              {"/opt/qm/share/quenmar", "/opt/qm/bin", usual_xdg[0], usual_xdg[1], usual_xdg[2]}},
             {"a custom data folder", "/opt/qm/bin", "../data/quenmar", nullptr, nullptr, "/home/u",
              {"/opt/qm/data/quenmar", "/opt/qm/bin", usual_xdg[0], usual_xdg[1], usual_xdg[2]}},
             {"a custom programs folder", "/opt/qm/libexec/qm", "../../share/quenmar", nullptr, nullptr, "/home/u",
              {"/opt/qm/share/quenmar", "/opt/qm/libexec/qm", usual_xdg[0], usual_xdg[1], usual_xdg[2]}},
             {"an absolute data folder", "/opt/qm/bin", "/srv/data/quenmar", nullptr, nullptr, "/home/u",
              {"/srv/data/quenmar", "/opt/qm/bin", usual_xdg[0], usual_xdg[1], usual_xdg[2]}},
             {"the XDG variables set", "/opt/qm/bin", "../share/quenmar", "/x/home", "/a:/b/c/", "/home/u",
              {"/opt/qm/share/quenmar", "/opt/qm/bin", "/x/home/quenmar", "/a/quenmar", "/b/c/quenmar"}},
             {"relative and empty XDG entries passed over", "/opt/qm/bin", "../share/quenmar", "rel",
              "::rel/dir:/ok:", nullptr,
              {"/opt/qm/share/quenmar", "/opt/qm/bin", "/ok/quenmar"}},
             {"empty XDG variables count as unset", "/opt/qm/bin", "../share/quenmar", "", "", "/home/u",
              {"/opt/qm/share/quenmar", "/opt/qm/bin", usual_xdg[0], usual_xdg[1], usual_xdg[2]}},
             {"no executable folder", "", "../share/quenmar", nullptr, nullptr, nullptr,
              {"/usr/local/share/quenmar", "/usr/share/quenmar"}},
             {"no executable folder, an absolute data folder", "", "/srv/data/quenmar", nullptr, "/usr/share",
              nullptr, {"/srv/data/quenmar", "/usr/share/quenmar"}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data_folder_candidates(c.exe_folder, c.data_folder_from_programs, c.xdg_data_home,
                                         c.xdg_data_dirs, c.home),
                  c.expected);
    }
}

TEST(data_folder, executable_folder_is_this_tests_folder) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(length, 0);
    path[length] = '\0';
    EXPECT_EQ(executable_folder(), fs::path(path).parent_path().string());
}

class data_folder_tree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quenmar_data_folder_test_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }
    void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    fs::path root_;
};

TEST_F(data_folder_tree, installed_share_folder_comes_first) {
    touch(root_ / "share" / "quenmar" / "help.ico");
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"),
              (root_ / "share" / "quenmar").string());
}

TEST_F(data_folder_tree, build_tree_uses_the_executable_folder) {
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "bin").string());
}

TEST_F(data_folder_tree, share_folder_without_the_file_is_passed_over) {
    fs::create_directories(root_ / "share" / "quenmar");
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "bin").string());
}

TEST_F(data_folder_tree, nothing_found) {
    const scoped_env dirs("XDG_DATA_DIRS", (root_ / "none").string());
    const scoped_env data_home("XDG_DATA_HOME", (root_ / "none").string());
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), "");
}

TEST_F(data_folder_tree, the_desktops_data_folders_are_searched_last) {
    touch(root_ / "xdg" / "quenmar" / "help.ico");
    const scoped_env dirs("XDG_DATA_DIRS", (root_ / "elsewhere").string() + ":" + (root_ / "xdg").string());
    const scoped_env data_home("XDG_DATA_HOME", (root_ / "none").string());
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "xdg" / "quenmar").string());
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "bin").string());
}
