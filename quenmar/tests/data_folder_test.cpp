#include "quenmar/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(DataFolder, CandidatesAreShareFolderThenExecutableFolder) {
    const auto candidates = data_folder_candidates("/opt/qm/bin");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], "/opt/qm/share/quenmar");
    EXPECT_EQ(candidates[1], "/opt/qm/bin");
}

TEST(DataFolder, NoCandidatesWithoutExecutableFolder) {
    EXPECT_TRUE(data_folder_candidates("").empty());
    EXPECT_EQ(find_data_folder("", "help.ico"), "");
}

TEST(DataFolder, ExecutableFolderIsThisTestsFolder) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(length, 0);
    path[length] = '\0';
    EXPECT_EQ(executable_folder(), fs::path(path).parent_path().string());
}

class DataFolderTree : public ::testing::Test {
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

TEST_F(DataFolderTree, InstalledShareFolderComesFirst) {
    touch(root_ / "share" / "quenmar" / "help.ico");
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"),
              (root_ / "share" / "quenmar").string());
}

TEST_F(DataFolderTree, BuildTreeUsesTheExecutableFolder) {
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "bin").string());
}

TEST_F(DataFolderTree, ShareFolderWithoutTheFileIsPassedOver) {
    fs::create_directories(root_ / "share" / "quenmar");
    touch(root_ / "bin" / "help.ico");
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), (root_ / "bin").string());
}

TEST_F(DataFolderTree, NothingFound) {
    EXPECT_EQ(find_data_folder((root_ / "bin").string(), "help.ico"), "");
}
