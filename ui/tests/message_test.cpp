// Message boxes, questions and dialogs: geometry, colours, the keyboard and
// mouse paths, and the colour settings restored.
#include "ui/message.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"

namespace {

std::vector<std::uint8_t> desktop_copy;
int desktop_pixel(int x, int y) { return desktop_copy[static_cast<std::size_t>(y) * surface_width + x]; }

std::vector<std::string> ran;

void record(const char* name) {
    ran.push_back(name);
    widget_fixture::expect_restored(std::string(name) + " ran before the box was gone");
}

class message : public widget_fixture {
protected:
    void SetUp() override {
        widget_fixture::SetUp();
        paint_row_pattern('a', 26, 3);
        keep_desktop(true);
        desktop_copy = desktop;
        ran.clear();
    }
};

TEST_F(message, message_of_ten_characters) {
    probe->check([] {
             // The box: rows 12-18, columns 34-48, that is x 264..383,
             // y 176..287, with a 4-pixel frame in dialog_frame.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(outline_mismatch(264 + i, 176 + i, 383 - i, 287 - i, 8), "") << "frame line " << i;
             EXPECT_EQ(area_mismatch(268, 180, 379, 191, 15), "") << "row 12 inside the frame";
             EXPECT_EQ(area_mismatch(268, 208, 379, 223, 15), "") << "row 14";
             EXPECT_EQ(area_mismatch(268, 272, 379, 283, 15), "") << "row 18 inside the frame";
             // The text in row 13 from column 36, dialog_text on dialog_fill.
             EXPECT_EQ(text_mismatch(13, 35, " 0123456789 ", 8, 15), "");
             // The button: rows 15-17, columns 38-43 (x 296..343, y 224..271),
             // selected, so framed 4 pixels wide in button_frame.
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(outline_mismatch(296 + i, 224 + i, 343 - i, 271 - i, 8), "") << "button frame " << i;
             EXPECT_EQ(area_mismatch(300, 228, 339, 239, 11), "") << "button row 15";
             EXPECT_EQ(area_mismatch(292, 224, 295, 271, 15), "") << "left of the button";
             EXPECT_EQ(area_mismatch(344, 224, 347, 271, 15), "") << "right of the button";
             // Its label at row 16, column 39: hot letter in button_hot.
             EXPECT_EQ(cell_mismatch(16, 39, 'O', 12, 11), "");
             EXPECT_EQ(text_mismatch(16, 40, "kay", 8, 11), "");
             // Nothing outside the box changed.
             EXPECT_EQ(surface_pixel(263, 200), desktop_pixel(263, 200));
             EXPECT_EQ(surface_pixel(384, 200), desktop_pixel(384, 200));
             EXPECT_EQ(surface_pixel(300, 175), desktop_pixel(300, 175));
             EXPECT_EQ(surface_pixel(300, 288), desktop_pixel(300, 288));
         })
        .enter();
    EXPECT_EQ(message_box("0123456789"), 79);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

TEST_F(message, message_box_is_left_only_through_its_button) {
    struct leave_case {
        const char* name;
        std::function<void(probe_backend&)> input;
    };
    const leave_case cases[] = {
        {"Enter", [](probe_backend& p) { p.enter(); }},
        {"o", [](probe_backend& p) { p.type("o"); }},
        {"O", [](probe_backend& p) { p.type("O"); }},
        {"a click on the button", [](probe_backend& p) { p.click(16, 40); }},
        {"a click on the button's corner cell", [](probe_backend& p) { p.click(17, 43); }},
        {"Esc, the right button, arrows, other letters and clicks elsewhere do nothing",
         [](probe_backend& p) {
             p.esc().click(16, 40, mouse_button_right).left().right().up().f1().type("xc ").click(13, 40)
                 .click(16, 37).click(16, 44).click(14, 40).enter();
         }},
    };
    for (const leave_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.input(*probe);
        EXPECT_EQ(message_box("0123456789"), 79);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
}

// A message too long for one row of the screen (89 characters, as a saved
// file with a long path name gives) is broken at its last blank within 75
// characters: "File nnn...n" (69) and "successfully saved!" (19).  The box is
// centred on the longer line: left (80 - 69 - 2) / 2 = 4, right 4 + 69 + 4
// = 77, rows 12-19; the lines centred on column 40 start at columns 6 and
// 31; the button at columns 37-42, rows 16-18.
TEST_F(message, message_longer_than_a_row_is_broken_into_lines) {
    const std::string name(64, 'n');
    const std::string text = "File " + name + " successfully saved!";
    ASSERT_EQ(text.size(), 89u);
    struct leave_case {
        const char* name;
        std::function<void(probe_backend&)> leave;
    };
    const leave_case cases[] = {
        {"Enter", [](probe_backend& p) { p.enter(); }},
        {"a click on the button", [](probe_backend& p) { p.click(17, 40); }},
    };
    for (const leave_case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->check([&name] {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(outline_mismatch(24 + i, 176 + i, 615 - i, 303 - i, 8), "") << "frame line " << i;
            EXPECT_EQ(text_mismatch(13, 5, " File " + name + " ", 8, 15), "");
            EXPECT_EQ(text_mismatch(14, 30, " successfully saved! ", 8, 15), "");
            EXPECT_EQ(outline_mismatch(288, 240, 335, 287, 8), "") << "the button, columns 37-42";
            EXPECT_EQ(cell_mismatch(17, 38, 'O', 12, 11), "");
            EXPECT_EQ(surface_pixel(23, 200), desktop_pixel(23, 200)) << "left of the box";
            EXPECT_EQ(surface_pixel(616, 200), desktop_pixel(616, 200)) << "right of the box";
        });
        c.leave(*probe);
        EXPECT_EQ(message_box(text), 79);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "") << "the box left pixels behind";
    }
}

// A box placed partly off the screen by its caller is moved onto it, and a
// line without a blank that is too long for a row is cut at 75 characters.
TEST_F(message, dialog_placed_off_the_screen_is_moved_onto_it) {
    const std::string word(80, 'w');
    const item okay[] = {{"Okay", 0}};
    // Lines of 75 and 5 characters: width 75, the box columns 1-80; asked
    // for at row 27 its 7 rows would end at 33, so it moves up to rows
    // 23-30 (8 rows with two lines).
    probe->check([&word] {
             EXPECT_EQ(outline_mismatch(0, 352, 639, 479, 8), "") << "rows 23-30, columns 1-80";
             EXPECT_EQ(text_mismatch(24, 3, word.substr(0, 75), 8, 15), "");
             EXPECT_EQ(text_mismatch(25, 38, word.substr(75), 8, 15), "");
         })
        .enter();
    EXPECT_EQ(dialog(27, 60, 1, okay, 1, word), 79);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");

    // Buttons 74 + 10 columns wide cannot be shown at all: nothing is
    // drawn, a click finds no button, and the keys still answer.
    const std::string wide(70, 'b');
    const item too_wide[] = {{wide.c_str(), 0}, {"Cancel", 0}};
    probe->check([this] { EXPECT_EQ(screen_difference(desktop, screen_pixels()), ""); })
        .click(16, 20)
        .enter();
    EXPECT_EQ(dialog(5, 5, 2, too_wide, 1, "short"), 'B');
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

const char* const exit_question = "Select OK to exit, CANCEL to return.";

TEST_F(message, question_box_paths) {
    struct answer_case {
        const char* name;
        std::function<void(probe_backend&)> input;
        int answer;
    };
    // The 36-character question: box columns 21-61, buttons "Okay" at
    // columns 33-38 and "Cancel" at 41-48, rows 15-17.
    const answer_case cases[] = {
        {"c", [](probe_backend& p) { p.type("c"); }, 67},
        {"C", [](probe_backend& p) { p.type("C"); }, 67},
        {"o", [](probe_backend& p) { p.type("o"); }, 79},
        {"Enter right away", [](probe_backend& p) { p.enter(); }, 79},
        {"Right then Enter", [](probe_backend& p) { p.right().enter(); }, 67},
        {"Left from the first button wraps to the last", [](probe_backend& p) { p.left().enter(); }, 67},
        {"Right twice wraps to the first", [](probe_backend& p) { p.right().right().enter(); }, 79},
        {"a click on Cancel", [](probe_backend& p) { p.click(16, 44); }, 67},
        {"a click on Cancel's frame cell", [](probe_backend& p) { p.click(15, 41); }, 67},
        {"a click on Okay after Right", [](probe_backend& p) { p.right().click(16, 35); }, 79},
        {"Esc and the right button do nothing",
         [](probe_backend& p) { p.esc().click(16, 44, mouse_button_right).type("c"); }, 67},
        {"a click between the buttons does nothing", [](probe_backend& p) { p.click(16, 40).enter(); }, 79},
        {"a click outside the box does nothing", [](probe_backend& p) { p.click(5, 5).type("c"); }, 67},
        {"a hot letter of no button does nothing", [](probe_backend& p) { p.type("x").enter(); }, 79},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        c.input(*probe);
        EXPECT_EQ(question_box(exit_question), c.answer);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
}

TEST_F(message, question_box_shows_the_question_colours_and_restores_the_settings) {
    // Settings changed by the program before the question must come back
    // as they were, not as the defaults.
    dialog_fill = 3;
    dialog_text = 0;
    button_fill = 14;
    button_hot = 4;
    probe->check([] {
             // Box columns 21-61 (x 160..487), rows 12-18 (y 176..287).
             EXPECT_EQ(outline_mismatch(160, 176, 487, 287, 8), "");
             EXPECT_EQ(area_mismatch(164, 180, 483, 191, 12), "") << "question_fill";
             EXPECT_EQ(text_mismatch(13, 23, exit_question, 15, 12), "") << "question_text";
             EXPECT_EQ(cell_mismatch(16, 34, 'O', 12, 15), "") << "question_hot on question_button_fill";
             EXPECT_EQ(text_mismatch(16, 35, "kay", 8, 15), "") << "question_button_text";
             EXPECT_EQ(cell_mismatch(16, 42, 'C', 12, 15), "");
             EXPECT_EQ(text_mismatch(16, 43, "ancel", 8, 15), "");
             // Okay is selected (4-pixel frame), Cancel has a 1-pixel one.
             EXPECT_EQ(outline_mismatch(259, 227, 300, 268, 8), "") << "Okay's fourth frame line";
             EXPECT_EQ(outline_mismatch(320, 224, 383, 271, 8), "") << "Cancel's frame";
             EXPECT_EQ(outline_mismatch(321, 225, 382, 270, 15), "") << "inside Cancel's frame";
         })
        .right()
        .check([] {
             // The selection moved: Okay keeps one frame line, Cancel has four.
             EXPECT_EQ(outline_mismatch(256, 224, 303, 271, 8), "");
             EXPECT_EQ(outline_mismatch(257, 225, 302, 270, 15), "") << "Okay's old frame erased";
             EXPECT_EQ(outline_mismatch(259, 227, 300, 268, 15), "");
             EXPECT_EQ(outline_mismatch(323, 227, 380, 268, 8), "") << "Cancel's fourth frame line";
         })
        .enter();
    EXPECT_EQ(question_box(exit_question), 67);
    EXPECT_EQ(dialog_fill, 3);
    EXPECT_EQ(dialog_frame, 8);
    EXPECT_EQ(dialog_text, 0);
    EXPECT_EQ(button_fill, 14);
    EXPECT_EQ(button_frame, 8);
    EXPECT_EQ(button_text, 8);
    EXPECT_EQ(button_hot, 4);
    EXPECT_EQ(question_fill, 12);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

TEST_F(message, dialog_with_several_lines_and_shared_hot_letters) {
    const item buttons[] = {
        {"Alpha", 0, [] { record("alpha"); }},
        {"also", 0, [] { record("also"); }},
        {"Stop", 0, [] { record("stop"); }},
    };
    struct dialog_case {
        const char* name;
        std::function<void(probe_backend&)> input;
        int answer;
        const char* action;
    };
    // dialog(5, 10, ...) with three lines: buttons_width 9 + 8 + 8 = 25,
    // the box rows 5-13, columns 10-39; buttons at columns 13-19, 22-27
    // and 30-35 in rows 10-12.
    const dialog_case cases[] = {
        {"the shared hot letter chooses the first", [](probe_backend& p) { p.type("a"); }, 65, "alpha"},
        {"Enter on the second chooses the first", [](probe_backend& p) { p.right().enter(); }, 65, "alpha"},
        {"a click on the second chooses it, its letter as stored",
         [](probe_backend& p) { p.click(11, 24); }, 97, "also"},
        {"a click on the third", [](probe_backend& p) { p.click(12, 35); }, 83, "stop"},
        {"s", [](probe_backend& p) { p.type("s"); }, 83, "stop"},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        c.input(*probe);
        EXPECT_EQ(dialog(5, 10, 3, buttons, 3, "one", "two lines", "three"), c.answer);
        EXPECT_EQ(ran, std::vector<std::string>{c.action});
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
    probe->check([] {
             EXPECT_EQ(outline_mismatch(72, 64, 311, 207, 8), "") << "box rows 5-13, columns 10-39";
             // Lines centred on column 24: "one" from 23, "two lines" from 20.
             EXPECT_EQ(text_mismatch(6, 22, " one ", 8, 15), "");
             EXPECT_EQ(text_mismatch(7, 19, " two lines ", 8, 15), "");
             EXPECT_EQ(text_mismatch(8, 21, " three ", 8, 15), "");
             EXPECT_EQ(outline_mismatch(96, 144, 151, 191, 8), "") << "first button, columns 13-19";
             EXPECT_EQ(outline_mismatch(168, 144, 215, 191, 8), "") << "second button, columns 22-27";
             EXPECT_EQ(outline_mismatch(232, 144, 279, 191, 8), "") << "third button, columns 30-35";
         })
        .type("s");
    EXPECT_EQ(dialog(5, 10, 3, buttons, 3, "one", "two lines", "three"), 83);
}

}  // namespace
