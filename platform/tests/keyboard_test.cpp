// The key queue: keys come out in order, the waiting test leaves them, the
// queue is bounded like the BIOS buffer.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/video_backend.h"

namespace {

class keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        install_video_backend(nullptr);
        keyboard_clear();
    }
};

TEST_F(keyboard, waiting_test_does_not_remove_the_key) {
    EXPECT_FALSE(keyboard_key_waiting());
    keyboard_push_key({0, 59});
    EXPECT_TRUE(keyboard_key_waiting());
    EXPECT_TRUE(keyboard_key_waiting());
    EXPECT_EQ(keyboard_queued(), 1);
    EXPECT_EQ(keyboard_read_key(), (bios_key{0, 59}));
    EXPECT_FALSE(keyboard_key_waiting());
}

TEST_F(keyboard, keys_come_out_in_the_order_typed) {
    const bios_key typed[] = {{'a', 30}, {0, 45}, {13, 28}, {27, 1}};
    for (const bios_key& k : typed) keyboard_push_key(k);
    for (const bios_key& k : typed) EXPECT_EQ(keyboard_read_key(), k);
}

TEST_F(keyboard, a_full_queue_drops_further_keys) {
    for (int i = 0; i < keyboard_capacity + 5; ++i) keyboard_push_key({static_cast<std::uint8_t>(i), 1});
    EXPECT_EQ(keyboard_queued(), keyboard_capacity);
    for (int i = 0; i < keyboard_capacity; ++i) EXPECT_EQ(keyboard_read_key().character, i);
}

TEST_F(keyboard, reading_without_a_backend_does_not_hang) {
    EXPECT_EQ(keyboard_read_key(), (bios_key{0, 0}));
}

}  // namespace
