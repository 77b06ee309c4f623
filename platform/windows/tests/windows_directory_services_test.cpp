// The directory services on Windows: drive entries after the
// subdirectories, a drive entry entered as the drive's current directory,
// names kept as UTF-8 through the UTF-16 calls, Windows paths.
#include "platform/directory_services.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class windows_directory_services : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("directory_services_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "sub");
        std::ofstream(folder_ / "a.qmr") << "x";
        // "Flansch-ü.qmr", written through the wide-character name.
        std::ofstream(folder_ / fs::path(L"Flansch-\u00fc.qmr")) << "x";
        int error = 0;
        ASSERT_TRUE(current_directory(start_, error));
        ASSERT_TRUE(change_directory(utf8(folder_), error)) << error;
    }
    void TearDown() override {
        int error = 0;
        change_directory(start_, error);
        fs::remove_all(folder_);
    }
    static std::string utf8(const fs::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    fs::path folder_;
    std::string start_;
};

TEST_F(windows_directory_services, drives_follow_the_subdirectories_in_drive_order) {
    std::vector<directory_entry> entries;
    int error = 0;
    ASSERT_TRUE(list_directory(".", entries, error));
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "..");
    EXPECT_EQ(names[1], "Flansch-\xc3\xbc.qmr");
    EXPECT_EQ(names[2], "a.qmr");
    EXPECT_EQ(names[3], "sub");
    // Then one entry per drive the system has, "[c:]" and so on.
    const DWORD drives = GetLogicalDrives();
    std::vector<std::string> expected;
    for (int k = 0; k < 26; ++k)
        if ((drives & (1u << k)) != 0) expected.push_back(std::string("[") + static_cast<char>('a' + k) + ":]");
    const std::vector<std::string> listed(names.begin() + 4, names.end());
    EXPECT_EQ(listed, expected);
    for (std::size_t i = 4; i < entries.size(); ++i) EXPECT_EQ(entries[i].kind, directory_entry_kind::drive);
}

TEST_F(windows_directory_services, a_drive_entry_makes_the_drive_current_in_its_own_directory) {
    std::string here;
    int error = 0;
    ASSERT_TRUE(current_directory(here, error));
    ASSERT_GE(here.size(), 3u);
    ASSERT_EQ(here[1], ':') << "a Windows path: " << here;
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(here[0])));
    // Leaving the drive and coming back by its entry returns to this folder.
    ASSERT_TRUE(change_directory("..", error));
    ASSERT_TRUE(change_directory(here, error));
    ASSERT_TRUE(change_directory(std::string("[") + drive + ":]", error)) << error;
    std::string back;
    ASSERT_TRUE(current_directory(back, error));
    EXPECT_EQ(back, here);
}

TEST_F(windows_directory_services, a_drive_root_lists_no_parent) {
    std::vector<directory_entry> entries;
    int error = 0;
    std::string here;
    ASSERT_TRUE(current_directory(here, error));
    list_directory(here.substr(0, 3), entries, error);
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.front().name, "..");
}

}  // namespace
