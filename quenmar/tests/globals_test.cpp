#include "quenmar/globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Fails the block with the given number (counted from 0) and every later
// one; hands out zero-filled blocks before it.
int blocks_handed_out = 0;
int failing_block = -1;

void* failing_source(std::size_t bytes) {
    if (failing_block >= 0 && blocks_handed_out >= failing_block) return nullptr;
    ++blocks_handed_out;
    return obtain_zeroed_buffer(bytes);
}

class globals : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_handed_out = 0;
        failing_block = -1;
        obtain_buffer = failing_source;
    }
    void TearDown() override {
        release_globals();
        obtain_buffer = obtain_zeroed_buffer;
    }
};

bool all_zero(const char* block, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (block[i] != 0) return false;
    return true;
}

void expect_all_null() {
    EXPECT_EQ(start_directory, nullptr);
    EXPECT_EQ(report_file_name, nullptr);
    EXPECT_EQ(design_file_name, nullptr);
    EXPECT_EQ(title_text, nullptr);
    EXPECT_EQ(scratch_text, nullptr);
    EXPECT_EQ(message_list, nullptr);
}

}  // namespace

TEST_F(globals, all_buffers_obtained_zero_filled) {
    ASSERT_EQ(allocate_globals(), 1);
    // Five text buffers, the message table and its ten blocks.
    EXPECT_EQ(blocks_handed_out, 16);
    EXPECT_TRUE(all_zero(start_directory, start_directory_size));
    EXPECT_TRUE(all_zero(report_file_name, report_file_name_size));
    EXPECT_TRUE(all_zero(design_file_name, design_file_name_size));
    EXPECT_TRUE(all_zero(title_text, title_text_size));
    EXPECT_TRUE(all_zero(scratch_text, scratch_text_size));
    ASSERT_NE(message_list, nullptr);
    for (int i = 0; i < message_list_count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(message_list[i], nullptr);
        EXPECT_TRUE(all_zero(message_list[i], message_size));
        for (int j = 0; j < i; ++j) EXPECT_NE(message_list[i], message_list[j]);
    }
    // Each buffer holds its full size (the sanitizer run checks the bounds).
    std::memset(start_directory, 'a', start_directory_size);
    std::memset(scratch_text, 'b', scratch_text_size);
    std::memset(message_list[9], 'c', message_size);

    release_globals();
    expect_all_null();
}

// Every block that can fail: the buffers obtained before it are freed (the
// sanitizer run reports any that leak) and nothing is left behind.
TEST_F(globals, any_failed_block_frees_the_others) {
    for (int fail_at = 0; fail_at < 16; ++fail_at) {
        SCOPED_TRACE(::testing::Message() << "block " << fail_at << " fails");
        blocks_handed_out = 0;
        failing_block = fail_at;
        EXPECT_EQ(allocate_globals(), 0);
        EXPECT_EQ(blocks_handed_out, fail_at);
        expect_all_null();
    }
}

TEST_F(globals, release_twice_is_harmless) {
    ASSERT_EQ(allocate_globals(), 1);
    release_globals();
    release_globals();
    expect_all_null();
}
