// The fixture of the file services' tests: a scratch directory of the
// test's own, a critical-error handler that records the codes it is asked
// about and answers from a script (fail once the script runs out), and a
// clean injection table.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_fault_injection.h"
#include "testing/scripted_critical_errors.h"

class file_services_fixture : public ::testing::Test, protected scripted_critical_errors {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = std::filesystem::temp_directory_path() /
                    (std::string(test->test_suite_name()) + "_test_" + std::to_string(::getpid()) + "_" +
                     test->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        file_fault_injection::clear();
        install_critical_errors();
    }
    void TearDown() override {
        restore_critical_errors();
        file_fault_injection::clear();
        std::filesystem::remove_all(directory);
    }
    std::string path(const char* name) const { return (directory / name).string(); }
    // Puts `bytes` into the file at `path` as they are.
    static void write_raw(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    std::filesystem::path directory;
};
