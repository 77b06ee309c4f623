// The whole-file replace on Windows: the new contents beside the target,
// moved over it in one step, nothing left behind; a read-only target
// refused; create_only refused for a name that exists; a design file
// locked by this program replaced with the lock kept, and another holder
// kept out.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_lock.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class windows_file_replace : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("file_replace_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        target_ = folder_ / "design.qmr";
        std::ofstream(target_, std::ios::binary) << "old";
    }
    void TearDown() override {
        SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(folder_);
    }
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

    fs::path folder_;
    fs::path target_;
};

TEST_F(windows_file_replace, replaces_in_one_step_and_leaves_nothing_behind) {
    int error = 0;
    ASSERT_TRUE(replace_file(target_.string(), "new\n", file_mode::text, replace_mode::replace, error)) << error;
    EXPECT_EQ(contents(target_), "new\r\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(windows_file_replace, a_read_only_target_is_refused_and_kept) {
    SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_READONLY);
    int error = 0;
    EXPECT_FALSE(replace_file(target_.string(), "new", file_mode::binary, replace_mode::replace, error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(contents(target_), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(windows_file_replace, create_only_refuses_a_name_that_exists) {
    int error = 0;
    EXPECT_FALSE(replace_file(target_.string(), "new", file_mode::binary, replace_mode::create_only, error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(contents(target_), "old");
    const fs::path fresh = folder_ / "fresh.qmr";
    EXPECT_TRUE(replace_file(fresh.string(), "new", file_mode::binary, replace_mode::create_only, error));
    EXPECT_EQ(contents(fresh), "new");
}

TEST_F(windows_file_replace, a_locked_design_is_replaced_and_stays_locked) {
    file_lock mine;
    int error = 0;
    ASSERT_TRUE(mine.acquire(target_.string(), 100, error));
    ASSERT_TRUE(mine.held());
    ASSERT_TRUE(replace_file(target_.string(), "new", file_mode::binary, replace_mode::replace, error)) << error;
    EXPECT_EQ(contents(target_), "new");
    EXPECT_TRUE(mine.held());
    // Another holder (a second lock of the same name) waits in vain.
    file_lock other;
    EXPECT_FALSE(other.acquire(target_.string(), 50, error));
    EXPECT_EQ(error, EWOULDBLOCK);
    mine.release();
    EXPECT_TRUE(other.acquire(target_.string(), 50, error));
    EXPECT_TRUE(other.held());
}

}  // namespace
