#include "platform/file_fault_injection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_handle.h"
#include "platform/file_names.h"
#include "platform/tests/file_services_fixture.h"

namespace {

namespace fs = std::filesystem;

// (The suite shares its name with the namespace under test, which the tests
// therefore name from the top: ::file_fault_injection.)
class file_fault_injection : public file_services_fixture {};

TEST_F(file_fault_injection, operations_are_recorded_in_order) {
    ::file_fault_injection::start_recording();
    platform_file file;
    ASSERT_TRUE(file.open(path("w.txt"), file_access::write, file_mode::binary));
    ASSERT_TRUE(file.write("x"));
    ASSERT_TRUE(file.close());
    int error = 0;
    ASSERT_TRUE(rename_file(path("w.txt"), path("v.txt"), error));
    const auto records = ::file_fault_injection::recorded();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].operation, file_operation::open);
    EXPECT_EQ(records[1].operation, file_operation::write);
    EXPECT_EQ(records[2].operation, file_operation::close);
    EXPECT_EQ(records[3].operation, file_operation::rename);
    EXPECT_EQ(records[3].path, path("v.txt"));
    EXPECT_TRUE(fs::exists(path("v.txt")));
}

}  // namespace
