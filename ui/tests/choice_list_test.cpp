// Choice lists: the "Flange Type" list's geometry, its keyboard and mouse
// paths, keys handed back, help, and mode-1 items.
#include "ui/choice_list.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "testing/suite_test.h"

namespace {

std::vector<std::string> ran;

void record(const char* name) {
    ran.push_back(name);
    widget_fixture::expect_restored(std::string(name) + " ran before the list was gone");
}

const item type_items[] = {
    {" Flat-face flange  ", 1, [] { record("flat face"); }},
    {" Raised-face flange", 1, [] { record("raised face"); }},
    {" Blind flange      ", 1, [] { record("blind"); }, [] { ran.push_back("blind help"); }},
};
const item_list type_list = {"Flange Type", 0, 3, type_items};

class choice_list_fixture : public widget_fixture {
protected:
    void SetUp() override {
        widget_fixture::SetUp();
        paint_row_pattern('0', 10, 5);
        keep_desktop(true);
        ran.clear();
    }
};

SUITE_TEST_F(choice_list, choice_list_fixture, flange_type_list_geometry) {
    // At (10, 30): width 20, the box rows 10-13 and columns 30-50, that is
    // x 232..399, y 144..207.
    probe->check([this] {
             EXPECT_EQ(outline_mismatch(232, 144, 399, 207, 8), "") << "the border on the box's own pixels";
             // The title row in list_border with the title from column 35
             // in list_fill.
             EXPECT_EQ(text_mismatch(10, 31, "    ", 8, 8, true), "");
             EXPECT_EQ(text_mismatch(10, 35, "Flange Type", 15, 8, true), "");
             EXPECT_EQ(text_mismatch(10, 46, "    ", 8, 8, true), "");
             // The first item highlighted (a centred label bar on row 11);
             // its label from column 31.
             EXPECT_EQ(cell_mismatch(11, 31, ' ', 11, 11, true), "");
             EXPECT_EQ(cell_mismatch(11, 32, 'F', 6, 11, true), "");
             EXPECT_EQ(text_mismatch(11, 33, "lat-face flange  ", 8, 11, true), "");
             EXPECT_EQ(cell_mismatch(12, 32, 'R', 12, 15), "");
             EXPECT_EQ(text_mismatch(12, 33, "aised-face flange", 8, 15), "");
             EXPECT_EQ(cell_mismatch(13, 32, 'B', 12, 15, true), "");
             EXPECT_EQ(text_mismatch(13, 33, "lind flange      ", 8, 15, true), "");
             // Nothing outside the box changed.
             for (const auto& [x, y] : {std::pair{231, 180}, {400, 180}, {300, 143}, {300, 208}})
                 EXPECT_EQ(surface_pixel(x, y), desktop[static_cast<std::size_t>(y) * 640 + x])
                     << "(" << x << ", " << y << ")";
         })
        .esc();
    EXPECT_EQ(choice_list(10, 30, type_list), 27);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

SUITE_TEST_F(choice_list, choice_list_fixture, highlight_follows_up_and_down_with_wrap_around) {
    probe->up()
        .check([] {
            EXPECT_EQ(cell_mismatch(13, 32, 'B', 6, 11, true), "") << "Up on the first highlights the last";
            EXPECT_EQ(cell_mismatch(11, 32, 'F', 12, 15, true), "");
        })
        .down()
        .check([] { EXPECT_EQ(cell_mismatch(11, 32, 'F', 6, 11, true), "") << "Down on the last: the first"; })
        .esc();
    EXPECT_EQ(choice_list(10, 30, type_list), 27);
}

SUITE_TEST_F(choice_list, choice_list_fixture, keyboard_and_mouse_paths) {
    struct path_case {
        const char* name;
        std::function<void(probe_backend&)> input;
        int result;
        std::vector<std::string> commands;
    };
    const path_case cases[] = {
        {"r chooses Raised-face", [](probe_backend& p) { p.type("r"); }, 82, {"raised face"}},
        {"R chooses Raised-face", [](probe_backend& p) { p.type("R"); }, 82, {"raised face"}},
        {"Enter right away chooses the first", [](probe_backend& p) { p.enter(); }, 70, {"flat face"}},
        {"Up then Enter chooses the last", [](probe_backend& p) { p.up().enter(); }, 66, {"blind"}},
        {"Down three times wraps to the first", [](probe_backend& p) { p.down().down().down().enter(); }, 70,
         {"flat face"}},
        {"a click on an item", [](probe_backend& p) { p.click(13, 45); }, 66, {"blind"}},
        {"a click on an item's border column", [](probe_backend& p) { p.click(12, 50); }, 82, {"raised face"}},
        {"a click on the title row", [](probe_backend& p) { p.click(10, 40); }, 27, {}},
        {"a click outside the box", [](probe_backend& p) { p.click(20, 20); }, 27, {}},
        {"a click beside the box", [](probe_backend& p) { p.click(12, 51); }, 27, {}},
        {"z is handed back in capitals", [](probe_backend& p) { p.type("z"); }, 90, {}},
        {"a digit is handed back", [](probe_backend& p) { p.type("5"); }, 53, {}},
        {"Left is handed back", [](probe_backend& p) { p.left(); }, 331, {}},
        {"Right is handed back", [](probe_backend& p) { p.right(); }, 333, {}},
        {"F2 is handed back", [](probe_backend& p) { p.key(0, 60); }, 316, {}},
        {"Esc", [](probe_backend& p) { p.esc(); }, 27, {}},
        {"F1 on an item without help keeps the list", [](probe_backend& p) { p.f1().enter(); }, 70,
         {"flat face"}},
        {"F1 on an item with help runs it", [](probe_backend& p) { p.up().f1().enter(); }, 66,
         {"blind help", "blind"}},
        {"the right button runs the help once per click",
         [](probe_backend& p) { p.up().click(13, 40, mouse_button_right).enter(); }, 66,
         {"blind help", "blind"}},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        c.input(*probe);
        EXPECT_EQ(choice_list(10, 30, type_list), c.result);
        EXPECT_EQ(ran, c.commands);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
}

SUITE_TEST_F(choice_list, choice_list_fixture, first_of_two_items_with_one_hot_letter) {
    const item items[] = {{"Alpha", 0, [] { record("alpha"); }}, {"Also", 0, [] { record("also"); }}};
    const item_list list = {"Pick", 0, 2, items};
    probe->down().enter();
    EXPECT_EQ(choice_list(5, 5, list), 65);
    EXPECT_EQ(ran, std::vector<std::string>{"alpha"});
}

std::int16_t choose_quietly() {
    ran.push_back("value");
    // The list is still on the screen: its title row in list_border.
    EXPECT_EQ(surface_pixel(8 * 4 + 1, 16 * 4 + 1), 8);
    return 'q';
}

SUITE_TEST_F(choice_list, choice_list_fixture, mode_one_item_runs_while_the_list_is_shown) {
    const item items[] = {
        {.label = "Quiet", .hot = 0, .mode = 1, .value_action = choose_quietly},
        {.label = "Loud", .hot = 0, .action = [] { record("loud"); }, .mode = 1},
    };
    const item_list list = {"Volume", 0, 2, items};
    stop_checking_restore();  // mode 1 runs before the list is removed
    probe->enter();
    EXPECT_EQ(choice_list(5, 5, list), 81) << "the action's result in capitals";
    probe->type("l");
    EXPECT_EQ(choice_list(5, 5, list), 76) << "without a value the hot letter";
    EXPECT_EQ(ran, (std::vector<std::string>{"value", "loud"}));
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

}  // namespace
