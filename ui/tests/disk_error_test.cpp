// The disk-error box: its geometry and texts, the four answers, the
// colours restored, Abort ending the program, and the box reached from a
// failing file operation.
#include "ui/disk_error.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/critical_error.h"
#include "platform/file_fault_injection.h"
#include "platform/file_handle.h"
#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"

namespace {

class disk_error : public widget_fixture {
protected:
    void SetUp() override {
        widget_fixture::SetUp();
        keep_desktop();
    }
    void TearDown() override {
        file_fault_injection::clear();
        widget_fixture::TearDown();
    }
};

TEST_F(disk_error, box_of_the_longest_text_spans_rows_2_to_9_and_columns_2_to_48) {
    probe->check([] {
             // x 8..383, y 16..143; the frame in question_frame, the fill
             // in question_fill.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(outline_mismatch(8 + i, 16 + i, 383 - i, 143 - i, 8), "") << "frame line " << i;
             EXPECT_EQ(area_mismatch(12, 20, 379, 31, 12), "") << "row 2 inside the frame";
             EXPECT_EQ(surface_pixel(384, 50), 7);
             EXPECT_EQ(surface_pixel(50, 144), 7);
             // The two lines centred on column 25 in question_text.
             EXPECT_EQ(text_mismatch(3, 17, " MS-DOS Error 13 ", 15, 12), "");
             EXPECT_EQ(text_mismatch(4, 4, "Attempt to write to a write-protected disk", 15, 12), "");
             // Buttons in rows 6-8 at columns 8-14, 17-23, 26-31, 34-41.
             struct button {
                 const char* label;
                 int left, right;
             };
             const button buttons[] = {{"Retry", 8, 14}, {"Abort", 17, 23}, {"Fail", 26, 31}, {"Ignore", 34, 41}};
             for (const button& b : buttons) {
                 SCOPED_TRACE(b.label);
                 const int x1 = 8 * (b.left - 1);
                 const int x2 = 8 * b.right - 1;
                 EXPECT_EQ(outline_mismatch(x1, 80, x2, 127, 8), "");
                 EXPECT_EQ(area_mismatch(x1 - 8, 80, x1 - 1, 127, 12), "") << "left of the button";
                 EXPECT_EQ(area_mismatch(x2 + 1, 80, x2 + 8, 127, 12), "") << "right of the button";
                 const std::string label = b.label;
                 EXPECT_EQ(cell_mismatch(7, b.left + 1, static_cast<std::uint8_t>(label[0]), 12, 15), "");
                 EXPECT_EQ(text_mismatch(7, b.left + 2, label.substr(1), 8, 15), "");
             }
             EXPECT_EQ(outline_mismatch(59, 83, 108, 124, 8), "") << "Retry selected: four frame lines";
             EXPECT_EQ(outline_mismatch(129, 81, 182, 126, 15), "") << "Abort: one frame line";
         })
        .type("f");
    EXPECT_EQ(disk_error_handler(0, 0, nullptr), critical_action::fail);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

TEST_F(disk_error, first_line_shows_the_extended_error_number_in_hex) {
    struct code_case {
        int code;
        const char* first_line;
        const char* text;
    };
    const code_case cases[] = {
        {0, "MS-DOS Error 13", "Attempt to write to a write-protected disk"},
        {2, "MS-DOS Error 15", "Drive not ready"},
        {9, "MS-DOS Error 1c", "Printer out of paper"},
        {10, "MS-DOS Error 1d", "Write fault"},
        {11, "MS-DOS Error 1e", "Read fault"},
        {12, "MS-DOS Error 1f", "General failure"},
        {40, "MS-DOS Error 3b", "General failure"},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_STREQ(disk_error_text(c.code), c.text);
        // The box is as wide as its longest line or its buttons (36).
        const int width = std::max<int>(36, static_cast<int>(std::string(c.text).size()));
        const int centre = (2 + 2 + width + 4) / 2;
        const std::string first = c.first_line;
        const std::string text = c.text;
        probe
            ->check([=] {
                EXPECT_EQ(text_mismatch(3, centre - static_cast<int>(first.size()) / 2, first, 15, 12), "");
                EXPECT_EQ(text_mismatch(4, centre - static_cast<int>(text.size()) / 2, text, 15, 12), "");
            })
            .type("i");
        EXPECT_EQ(disk_error_handler(0, c.code, nullptr), critical_action::ignore);
    }
}

TEST_F(disk_error, answers) {
    struct answer_case {
        const char* name;
        std::function<void(probe_backend&)> input;
        critical_action action;
    };
    const answer_case cases[] = {
        {"r", [](probe_backend& p) { p.type("r"); }, critical_action::retry},
        {"R", [](probe_backend& p) { p.type("R"); }, critical_action::retry},
        {"Enter on Retry", [](probe_backend& p) { p.enter(); }, critical_action::retry},
        {"i", [](probe_backend& p) { p.type("i"); }, critical_action::ignore},
        {"f", [](probe_backend& p) { p.type("f"); }, critical_action::fail},
        {"Right twice and Enter", [](probe_backend& p) { p.right().right().enter(); }, critical_action::fail},
        {"Left wraps to Ignore", [](probe_backend& p) { p.left().enter(); }, critical_action::ignore},
        {"a click on Fail", [](probe_backend& p) { p.click(7, 28); }, critical_action::fail},
        {"a click on Ignore", [](probe_backend& p) { p.click(8, 41); }, critical_action::ignore},
        {"Esc, the right button and a click outside do nothing",
         [](probe_backend& p) { p.esc().click(7, 28, mouse_button_right).click(20, 20).type("r"); },
         critical_action::retry},
    };
    dialog_fill = 5;  // a setting the program changed: it must survive
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.input(*probe);
        EXPECT_EQ(disk_error_handler(0, 0, nullptr), c.action);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
        EXPECT_EQ(dialog_fill, 5);
        EXPECT_EQ(dialog_text, 8);
        EXPECT_EQ(button_fill, 11);
        EXPECT_EQ(button_hot, 12);
    }
}

// In a child process: Abort answered in the box raised by a failing write.
void abort_through_the_hook(const std::function<void(probe_backend&)>& answer) {
    probe_backend& probe = start_probe_screen();
    probe.report_close = true;
    answer(probe);
    raise_critical_error(critical_write_protected);
    std::fputs("the program went on after Abort\n", stderr);
    std::exit(0);
}

TEST(disk_error_abort, abort_closes_the_display_and_ends_with_a_failure_status) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(abort_through_the_hook([](probe_backend& p) { p.type("a"); }),
                ::testing::ExitedWithCode(critical_terminate_status), "display closed, screen black, pointer hidden");
    EXPECT_EXIT(abort_through_the_hook([](probe_backend& p) { p.type("A"); }),
                ::testing::ExitedWithCode(critical_terminate_status), "display closed, screen black, pointer hidden");
    EXPECT_EXIT(abort_through_the_hook([](probe_backend& p) { p.click(7, 20); }),
                ::testing::ExitedWithCode(critical_terminate_status), "display closed, screen black, pointer hidden");
}

TEST_F(disk_error, graphics_init_installs_the_box_for_file_operations) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("disk_error_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "design.qmr").string();

    // Retry after the protection was removed: the write goes through.
    file_fault_injection::add({path, file_operation::write, 1, EROFS});
    probe->check([] { EXPECT_EQ(text_mismatch(4, 4, "Attempt to write to a write-protected disk", 15, 12), ""); })
        .type("r");
    {
        platform_file file;
        ASSERT_TRUE(file.open(path, file_access::write, file_mode::binary));
        EXPECT_TRUE(file.write("QMR", 3));
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");

    // Fail: the write answers an error to the program.
    file_fault_injection::clear();
    file_fault_injection::add({path, file_operation::write, 1, EIO});
    probe->check([] { EXPECT_EQ(text_mismatch(4, 17, "Write fault", 15, 12), ""); }).type("f");
    {
        platform_file file;
        ASSERT_TRUE(file.open(path, file_access::write, file_mode::binary));
        EXPECT_FALSE(file.write("QMR", 3));
        EXPECT_EQ(file.error(), EIO);
    }
    EXPECT_EQ(probe->steps_left(), 0u);
    std::filesystem::remove_all(folder);
}

}  // namespace
