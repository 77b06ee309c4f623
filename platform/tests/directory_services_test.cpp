#include "platform/directory_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/critical_error.h"
#include "platform/file_fault_injection.h"
#include "testing/permissions_enforced.h"
#include "testing/scripted_critical_errors.h"

namespace {

namespace fs = std::filesystem;

std::string describe(const std::vector<directory_entry>& entries) {
    std::string text;
    for (const auto& entry : entries)
        text += (entry.kind == directory_entry_kind::file ? "f:" : "d:") + entry.name + " ";
    return text;
}

// A scratch directory that is current during the test; the directory the
// test started in comes back afterwards.
class directory_services : public ::testing::Test, protected scripted_critical_errors {
protected:
    void SetUp() override {
        previous = fs::current_path();
        root = fs::temp_directory_path() /
               ("directory_services_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        root = fs::canonical(root);
        fs::current_path(root);
        file_fault_injection::clear();
        install_critical_errors();
    }
    void TearDown() override {
        restore_critical_errors();
        file_fault_injection::clear();
        fs::current_path(previous);
        for (const auto& entry : fs::recursive_directory_iterator(
                 root, fs::directory_options::skip_permission_denied)) {
            std::error_code ignored;
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        }
        fs::remove_all(root);
    }
    static void touch(const fs::path& path) { std::ofstream(path) << "x"; }
    static std::string here() {
        std::string path;
        int error = 0;
        current_directory(path, error);
        return path;
    }

    fs::path previous;
    fs::path root;
};

TEST_F(directory_services, listing_keeps_files_and_directories_sorted_by_name_as_stored) {
    touch("b.qmr");
    touch("A.QMR");
    touch("MixedCase.Qmr");
    touch("a_very_long_file_name.qmr");
    touch(".hidden.qmr");
    fs::create_directory("Sub");
    fs::create_directory(".git");
    fs::create_symlink("b.qmr", "linkfile");
    fs::create_directory_symlink("Sub", "linkdir");
    fs::create_directory_symlink(".", "back");    // a link to the directory itself
    fs::create_symlink("nowhere", "dangling");
    fs::create_symlink("loop", "loop");           // resolves to itself
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);

    std::vector<directory_entry> entries;
    int error = -1;
    EXPECT_TRUE(list_directory(".", entries, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(describe(entries),
              "d:.. f:A.QMR f:MixedCase.Qmr d:Sub f:a_very_long_file_name.qmr f:b.qmr "
              "d:back d:linkdir f:linkfile ");

    // The same listing for the directory named by its path.
    std::vector<directory_entry> by_path;
    EXPECT_TRUE(list_directory(root.string(), by_path, error));
    EXPECT_EQ(describe(by_path), describe(entries));
}

TEST_F(directory_services, only_the_root_has_no_parent_entry) {
    struct case_ {
        std::string path;
        bool parent_listed;
    };
    fs::create_directory("empty");
    for (const case_& c : std::vector<case_>{{"/", false}, {"empty", true}, {".", true}}) {
        std::vector<directory_entry> entries;
        int error = 0;
        list_directory(c.path, entries, error);
        const bool listed = !entries.empty() && entries.front().name == "..";
        EXPECT_EQ(listed, c.parent_listed) << c.path << ": " << describe(entries);
        for (std::size_t i = 1; i < entries.size(); ++i)
            EXPECT_NE(entries[i].name, "..") << c.path;
    }
    std::vector<directory_entry> entries;
    int error = 0;
    EXPECT_TRUE(list_directory("empty", entries, error));
    EXPECT_EQ(describe(entries), "d:.. ");
}

TEST_F(directory_services, an_unreadable_directory_lists_only_the_way_out) {
    fs::create_directory("locked");     // neither readable nor enterable
    touch("locked/inside.qmr");
    fs::create_directory("passage");    // enterable but not readable
    touch("passage/inside.qmr");
    ::chmod("locked", 0);
    ::chmod("passage", S_IXUSR);
    const permissions_enforced enforced;
    if (DIR* probe = ::opendir("locked")) {
        ::closedir(probe);
        GTEST_SKIP() << "file permissions are not enforced for this user";
    }

    std::vector<directory_entry> entries;
    int error = 0;
    EXPECT_FALSE(list_directory("locked", entries, error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(describe(entries), "d:.. ");

    EXPECT_FALSE(change_directory("locked", error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(here(), root.string());

    ASSERT_TRUE(change_directory("passage", error));
    EXPECT_EQ(here(), (root / "passage").string());
    EXPECT_FALSE(list_directory(".", entries, error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(describe(entries), "d:.. ");
    EXPECT_TRUE(change_directory("..", error));
    EXPECT_EQ(here(), root.string());
    EXPECT_TRUE(codes.empty()) << "permission errors are not device errors";
}

TEST_F(directory_services, link_loops_neither_hang_nor_grow_the_path) {
    fs::create_symlink("loop", "loop");
    fs::create_directory_symlink(".", "back");
    int error = 0;
    EXPECT_FALSE(change_directory("loop", error));
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(here(), root.string());

    for (int i = 0; i < 100; ++i) ASSERT_TRUE(change_directory("back", error)) << i;
    EXPECT_EQ(here(), root.string()) << "the full path is the resolved one";
}

TEST_F(directory_services, a_vanished_directory_is_reported_and_can_be_left) {
    fs::create_directory("gone");
    fs::create_directory("soon_gone");
    int error = 0;
    ASSERT_TRUE(change_directory("gone", error));
    fs::remove(root / "gone");

    std::string path = "stale";
    EXPECT_FALSE(current_directory(path, error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(path, "");
    std::vector<directory_entry> entries;
    list_directory(".", entries, error);
    EXPECT_EQ(describe(entries), "d:.. ");
    ASSERT_TRUE(change_directory("..", error));
    EXPECT_EQ(here(), root.string());

    // A subdirectory that goes away between listing and entering.
    fs::remove(root / "soon_gone");
    EXPECT_FALSE(change_directory("soon_gone", error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(here(), root.string());
}

TEST_F(directory_services, a_removed_directory_tells_the_path_it_had) {
    std::string path = "stale";
    EXPECT_FALSE(removed_directory_path(path)) << "the current directory exists";
    EXPECT_EQ(path, "");
    // Removed with its parent; a name with blanks and parentheses of its own.
    fs::create_directories(root / "up" / "odd (name)");
    int error = 0;
    ASSERT_TRUE(change_directory((root / "up" / "odd (name)").string(), error));
    fs::remove_all(root / "up");
    ASSERT_TRUE(removed_directory_path(path));
    EXPECT_EQ(path, (root / "up" / "odd (name)").string());
    EXPECT_EQ(nearest_existing_parent(path), root.string());
    // The parent made again is the nearest one that exists.
    fs::create_directory(root / "up");
    EXPECT_EQ(nearest_existing_parent(path), (root / "up").string());
}

TEST_F(directory_services, the_nearest_existing_parent) {
    fs::create_directories(root / "a" / "b");
    touch(root / "a" / "file");
    struct case_ {
        std::string path;
        std::string expected;
    };
    const std::vector<case_> cases = {
        {(root / "a" / "b" / "c").string(), (root / "a" / "b").string()},
        {(root / "a" / "b").string(), (root / "a").string()},
        {(root / "a" / "b" / "").string(), (root / "a").string()},
        {(root / "x" / "y" / "z").string(), root.string()},
        {(root / "a" / "file" / "d").string(), (root / "a").string()},  // a file is no directory
        {"/", "/"},
        {"/nonexistent-top", "/"},
    };
    for (const case_& c : cases) EXPECT_EQ(nearest_existing_parent(c.path), c.expected) << c.path;
}

TEST_F(directory_services, the_full_path_has_no_length_limit) {
    fs::path deep = root;
    for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    fs::create_directories(deep);
    int error = 0;
    ASSERT_TRUE(change_directory(deep.string(), error));
    std::string path;
    EXPECT_TRUE(current_directory(path, error));
    EXPECT_EQ(path, deep.string());
    EXPECT_GT(path.size(), 480u);
}

TEST_F(directory_services, device_errors_while_listing_ask_the_critical_error_hook) {
    touch("one.qmr");
    struct case_ {
        const char* what;
        int errno_value;
        std::vector<critical_action> answers;
        bool succeeds;
        std::vector<int> codes_asked;
        const char* listing;
    };
    const std::vector<case_> cases = {
        {"retry reads again", EIO, {critical_action::retry}, true, {critical_read_fault},
         "d:.. f:one.qmr "},
        {"fail keeps what was read", EIO, {critical_action::fail}, false, {critical_read_fault},
         "d:.. "},
        {"ignore keeps what was read", ENOMEDIUM, {critical_action::ignore}, false,
         {critical_drive_not_ready}, "d:.. "},
        {"permission denied is not asked about", EACCES, {}, false, {}, "d:.. "},
    };
    for (const case_& c : cases) {
        file_fault_injection::clear();
        file_fault_injection::add({"*", file_operation::list, 1, c.errno_value});
        codes.clear();
        answers = c.answers;
        std::vector<directory_entry> entries;
        int error = 0;
        EXPECT_EQ(list_directory(".", entries, error), c.succeeds) << c.what;
        EXPECT_EQ(error, c.succeeds ? 0 : c.errno_value) << c.what;
        EXPECT_EQ(codes, c.codes_asked) << c.what;
        EXPECT_EQ(describe(entries), c.listing) << c.what;
    }
}

}  // namespace
