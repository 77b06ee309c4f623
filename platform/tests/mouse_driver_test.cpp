// The mouse driver: the show/hide nesting count, clamping, and the rule that
// keeps a quick click a click.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/video_backend.h"

namespace {

class mouse_driver : public ::testing::Test {
protected:
    void SetUp() override {
        install_video_backend(nullptr);
        mouse_driver_set_present(true);
        ASSERT_TRUE(mouse_driver_reset());
    }
};

TEST_F(mouse_driver, reset_hides_once_and_hides_nest) {
    EXPECT_FALSE(mouse_driver_visible()) << "a reset leaves the pointer hidden once";
    mouse_driver_show();
    EXPECT_TRUE(mouse_driver_visible());
    mouse_driver_show();  // a show while visible changes nothing
    mouse_driver_hide();
    EXPECT_FALSE(mouse_driver_visible());
    mouse_driver_hide();
    mouse_driver_show();
    EXPECT_FALSE(mouse_driver_visible()) << "two hides need two shows";
    mouse_driver_show();
    EXPECT_TRUE(mouse_driver_visible());
}

TEST_F(mouse_driver, positions_are_clamped_to_the_screen) {
    struct clamp_case {
        int x, y, want_x, want_y;
    };
    const clamp_case cases[] = {{639, 479, 639, 479}, {640, 480, 639, 479}, {-3, -1, 0, 0}, {10, 20, 10, 20}};
    for (const clamp_case& c : cases) {
        mouse_driver_input_motion(c.x, c.y);
        const mouse_reading r = mouse_driver_read();
        EXPECT_EQ(r.x, c.want_x) << c.x << ", " << c.y;
        EXPECT_EQ(r.y, c.want_y) << c.x << ", " << c.y;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(mouse_driver_take_warp(x, y));
    mouse_driver_set_position(700, 5);
    ASSERT_TRUE(mouse_driver_take_warp(x, y));
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(mouse_driver_take_warp(x, y)) << "a warp is carried out once";
}

TEST_F(mouse_driver, a_press_is_read_twice_and_a_release_once_before_the_next_change) {
    EXPECT_TRUE(mouse_driver_change_allowed());
    mouse_driver_input_button(mouse_button_left, true);
    EXPECT_FALSE(mouse_driver_change_allowed());
    EXPECT_EQ(mouse_driver_read().buttons, mouse_button_left);
    EXPECT_FALSE(mouse_driver_change_allowed());
    EXPECT_EQ(mouse_driver_read().buttons, mouse_button_left);
    EXPECT_TRUE(mouse_driver_change_allowed());
    mouse_driver_input_button(mouse_button_left, false);
    EXPECT_FALSE(mouse_driver_change_allowed());
    EXPECT_EQ(mouse_driver_read().buttons, 0u);
    EXPECT_TRUE(mouse_driver_change_allowed());
}

TEST_F(mouse_driver, both_buttons) {
    mouse_driver_input_button(mouse_button_left, true);
    mouse_driver_input_button(mouse_button_right, true);
    EXPECT_EQ(mouse_driver_read().buttons, mouse_button_left | mouse_button_right);
    mouse_driver_input_button(mouse_button_left, false);
    EXPECT_EQ(mouse_driver_read().buttons, mouse_button_right);
}

TEST_F(mouse_driver, absent_mouse_is_reported) {
    mouse_driver_set_present(false);
    EXPECT_FALSE(mouse_driver_reset());
    mouse_driver_show();
    EXPECT_FALSE(mouse_driver_visible());
    mouse_driver_set_present(true);
}

}  // namespace
