// The pull-down menu bar with the program's five menus: title positions,
// the drop-down geometry, and the keyboard and mouse paths.
#include "ui/menu.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"

namespace {

// The Analyze item's check mark, kept outside the label as the program keeps
// it: blank or the code page 437 bullet.
constexpr char mark_blank = 0x20;
constexpr char mark_bullet = 0x07;
char analysis_mark = mark_blank;

std::vector<std::string> ran;  // the commands run, in order

// A command that records its name and checks that the menu is gone.
#define COMMAND(name)                                                                     \
    [] {                                                                                  \
        ran.push_back(name);                                                              \
        widget_fixture::expect_restored(std::string(name) +                               \
                                        " ran before the screen was restored");           \
    }

const item file_items[] = {
    {"New", 0, COMMAND("new"), [] { ran.push_back("new help"); }},
    {"Open file...", 0, COMMAND("open")},
    {"Save file", 0, COMMAND("save")},
    {"save As...", 5, COMMAND("save as")},
    {"Print/View Report...", 0, COMMAND("print")},
    {"Change print device...", 0, COMMAND("device")},
    {"eXit to DOS", 1, COMMAND("exit")},
};
const item type_items[] = {
    {" Flat-face flange  ", 1, COMMAND("flat face")},
    {" Raised-face flange", 1, COMMAND("raised face")},
    {" Blind flange      ", 1, COMMAND("blind")},
};
const item category_items[] = {
    {" category 1 (integral flange) ", 10, COMMAND("category 1")},
    {" category 2 (loose flange)    ", 10, COMMAND("category 2")},
    {" category 3 (lap-joint flange)", 10, COMMAND("category 3")},
};
const item run_items[] = {
    {.label = " Analyze flange", .hot = 1, .action = COMMAND("analyze"), .mark = &analysis_mark},
    {" Preview flange", 1, COMMAND("preview")},
    {" about QUENMAR...", 7, COMMAND("about")},
};
const item modify_items[] = {
    {"Bolts...", 0, COMMAND("bolts")},
    {"Flange dimensions...", 0, COMMAND("flange")},
    {"Gasket...", 0, COMMAND("gasket")},
    {"Material props...", 0, COMMAND("material")},
    {"working Pressure...", 8, COMMAND("pressure")},
    {"add External moment...", 4, COMMAND("moment")},
};
const item_list menu_bar[] = {
    {"File", 0, 7, file_items},     {"Type", 0, 3, type_items}, {"Category", 0, 3, category_items},
    {"Run", 0, 3, run_items},       {"Modify", 0, 6, modify_items},
};

void bar_help() { ran.push_back("bar help"); }

std::int16_t menu_loop_step() { return pulldown(2, 1, 80, 5, menu_bar, bar_help); }

class menu : public widget_fixture {
protected:
    // A fresh screen with the bar drawn once (by an Esc at the bar); the
    // screen as it is then is what every menu must leave behind.
    void SetUp() override {
        widget_fixture::SetUp();
        last_bar = nullptr;
        analysis_mark = ' ';
        probe->esc();
        ASSERT_EQ(menu_loop_step(), 27);
        keep_desktop(true);
        ran.clear();
    }
};

TEST_F(menu, titles_start_at_columns_2_8_14_24_29) {
    ASSERT_GE(title_columns.size(), 5u);
    const int starts[] = {2, 8, 14, 24, 29};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(menu_bar[i].title);
        EXPECT_EQ(title_columns[i], starts[i]);
        const std::string title = menu_bar[i].title;
        EXPECT_EQ(cell_mismatch(2, starts[i], static_cast<std::uint8_t>(title[0]), 12, 15), "")
            << "the hot letter";
        EXPECT_EQ(text_mismatch(2, starts[i] + 1, title.substr(1), 8, 15), "");
    }
    // The bar's outline lies one pixel outside its cells: pixel rows 15 and
    // 32 across the whole screen (its sides at x = -1 and 641 are off it).
    EXPECT_EQ(area_mismatch(0, 15, 639, 15, 8), "");
    EXPECT_EQ(area_mismatch(0, 32, 639, 32, 8), "");
    EXPECT_EQ(area_mismatch(0, 16, 7, 31, 15), "") << "left of the first title";
    EXPECT_EQ(area_mismatch(600, 16, 639, 31, 15), "") << "right end of the bar";
    EXPECT_EQ(surface_pixel(0, 14), 7) << "the desktop above the outline";
}

TEST_F(menu, alt_f_opens_file_over_columns_2_to_25_and_rows_3_to_9) {
    probe->alt('F')
        .check([] {
            // The drop-down's pixels: x 8..199, y 32..143, outlined in
            // menu_border on its own rectangle; nothing outside changed.
            EXPECT_EQ(outline_mismatch(8, 32, 199, 143, 8), "");
            EXPECT_EQ(area_mismatch(7, 33, 7, 143, 7), "") << "left of the drop-down";
            EXPECT_EQ(area_mismatch(200, 33, 200, 143, 7), "") << "right of the drop-down";
            EXPECT_EQ(area_mismatch(8, 144, 199, 144, 7), "") << "below the drop-down";
            // The open title: its own cells in menu_border with the title
            // in menu_fill, no hot-letter colour.
            EXPECT_EQ(text_mismatch(2, 2, "File", 15, 8), "");
            EXPECT_EQ(text_mismatch(2, 9, "ype", 8, 15), "") << "the other titles as they were";
            // The first item highlighted: a label bar over row 3, columns
            // 2..25, label from column 3, hot letter in menu_highlight_hot.
            EXPECT_EQ(cell_mismatch(3, 3, 'N', 6, 11, true), "");
            EXPECT_EQ(text_mismatch(3, 4, "ew", 8, 11, true), "");
            EXPECT_EQ(text_mismatch(3, 6, std::string(19, ' '), 11, 11, true), "");
            // The other items in menu_text on menu_fill, hot letters in
            // menu_hot.
            EXPECT_EQ(cell_mismatch(4, 3, 'O', 12, 15), "");
            EXPECT_EQ(text_mismatch(4, 4, "pen file...", 8, 15), "");
            EXPECT_EQ(text_mismatch(6, 3, "save ", 8, 15), "");
            EXPECT_EQ(cell_mismatch(6, 8, 'A', 12, 15), "");
            EXPECT_EQ(cell_mismatch(8, 3, 'C', 12, 15), "");
            EXPECT_EQ(text_mismatch(8, 4, "hange print device...", 8, 15), "");
            EXPECT_EQ(cell_mismatch(9, 3, 'e', 8, 15, true), "");
            EXPECT_EQ(cell_mismatch(9, 4, 'X', 12, 15, true), "");
        })
        .esc();
    EXPECT_EQ(menu_loop_step(), 27);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    EXPECT_TRUE(ran.empty());
}

TEST_F(menu, highlight_bar_moves_with_up_and_down) {
    probe->alt('F')
        .up()
        .check([] {
            EXPECT_EQ(cell_mismatch(9, 4, 'X', 6, 11, true), "") << "the last item highlighted";
            EXPECT_EQ(cell_mismatch(3, 3, 'N', 12, 15, true), "") << "the first item back to normal";
        })
        .down()
        .down()
        .check([] { EXPECT_EQ(cell_mismatch(4, 3, 'O', 6, 11, true), ""); })
        .esc();
    EXPECT_EQ(menu_loop_step(), 27);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

TEST_F(menu, keyboard_and_mouse_paths) {
    struct path_case {
        const char* name;
        std::function<void(probe_backend&)> input;
        int result;
        std::vector<std::string> commands;
    };
    const path_case cases[] = {
        {"Alt+Q opens nothing", [](probe_backend& p) { p.alt('Q'); }, 272, {}},
        {"Alt+X is handed back", [](probe_backend& p) { p.alt('X'); }, 301, {}},
        {"x in File runs eXit to DOS", [](probe_backend& p) { p.alt('F').type("x"); }, 88, {"exit"}},
        {"X in File runs eXit to DOS", [](probe_backend& p) { p.alt('F').type("X"); }, 88, {"exit"}},
        {"a lower-case hot letter typed in capitals", [](probe_backend& p) { p.alt('F').type("A"); }, 65,
         {"save as"}},
        {"Enter chooses the highlighted item", [](probe_backend& p) { p.alt('F').enter(); }, 78, {"new"}},
        {"Up on the first item wraps to the last", [](probe_backend& p) { p.alt('F').up().enter(); }, 88,
         {"exit"}},
        {"Down on the last item wraps to the first",
         [](probe_backend& p) { p.alt('F').up().down().enter(); }, 78, {"new"}},
        {"Right on Modify opens File", [](probe_backend& p) { p.alt('M').right().enter(); }, 78, {"new"}},
        {"Left on File opens Modify", [](probe_backend& p) { p.alt('F').left().enter(); }, 66, {"bolts"}},
        {"Right opens the neighbour at its first item",
         [](probe_backend& p) { p.alt('F').down().right().enter(); }, 70, {"flat face"}},
        {"a digit hot letter", [](probe_backend& p) { p.alt('C').type("2"); }, 50, {"category 2"}},
        {"the Run menu's marked item", [](probe_backend& p) { p.alt('R').type("a"); }, 65, {"analyze"}},
        {"a letter that is no hot letter keeps the menu open",
         [](probe_backend& p) { p.alt('F').type("z").enter(); }, 78, {"new"}},
        {"an Alt key inside a menu keeps it open", [](probe_backend& p) { p.alt('F').alt('T').enter(); }, 78,
         {"new"}},
        {"Esc in a menu", [](probe_backend& p) { p.alt('F').esc(); }, 27, {}},
        {"Esc at the bar", [](probe_backend& p) { p.esc(); }, 27, {}},
        {"a key at the bar is handed back", [](probe_backend& p) { p.type("a"); }, 97, {}},
        {"Down at the bar is handed back", [](probe_backend& p) { p.down(); }, 336, {}},
        {"a click on the open menu's own title changes nothing",
         [](probe_backend& p) { p.alt('F').click(2, 3).enter(); }, 78, {"new"}},
        {"a click on another title opens that menu",
         [](probe_backend& p) { p.alt('F').click(2, 9).enter(); }, 70, {"flat face"}},
        {"a click anywhere else closes the menu", [](probe_backend& p) { p.alt('F').click(20, 40); }, 27, {}},
        {"a click beside the drop-down closes the menu", [](probe_backend& p) { p.alt('F').click(5, 26); },
         27, {}},
        {"a click on the bar between titles closes the menu",
         [](probe_backend& p) { p.alt('F').click(2, 7); }, 27, {}},
        {"a click on an item chooses it", [](probe_backend& p) { p.alt('F').click(5, 10); }, 83, {"save"}},
        {"a click on the drop-down's last column", [](probe_backend& p) { p.alt('F').click(9, 25); }, 88,
         {"exit"}},
        {"the click counts where the button is released",
         [](probe_backend& p) { p.alt('F').press(4, 5).release(0, {}, 6, 5); }, 65, {"save as"}},
        {"a click on a title at the bar opens it", [](probe_backend& p) { p.click(2, 15).enter(); }, 49,
         {"category 1"}},
        {"a click on the last cell of a title", [](probe_backend& p) { p.click(2, 34).enter(); }, 66,
         {"bolts"}},
        {"a click on the bar between two titles", [](probe_backend& p) { p.click(2, 6); }, 389, {}},
        {"a click on the bar after the last title", [](probe_backend& p) { p.click(2, 60); }, 389, {}},
        {"a click below the bar", [](probe_backend& p) { p.click(10, 40); }, 389, {}},
        {"the right button at the bar", [](probe_backend& p) { p.click(10, 40, mouse_button_right); }, 390,
         {}},
        {"the right button inside a menu is not used",
         [](probe_backend& p) { p.alt('F').click(4, 5, mouse_button_right).enter(); }, 78, {"new"}},
        {"F1 at the bar runs help", [](probe_backend& p) { p.f1(); }, 0, {"bar help"}},
        {"F1 in a menu runs only the item's help", [](probe_backend& p) { p.alt('F').f1().esc(); }, 27,
         {"new help"}},
        {"F1 on an item without help does nothing", [](probe_backend& p) { p.alt('T').f1().esc(); }, 27, {}},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        c.input(*probe);
        const int result = menu_loop_step();
        EXPECT_EQ(result, c.result);
        // A click handed back is still held: the caller ends it.
        if (result == left_button || result == right_button) flush_event();
        EXPECT_EQ(ran, c.commands);
        EXPECT_EQ(probe->steps_left(), 0u);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
}

TEST_F(menu, the_first_of_two_items_with_one_hot_letter_is_chosen) {
    const item fruit[] = {{"Apple", 0, COMMAND("apple")}, {"Avocado", 0, COMMAND("avocado")}};
    const item_list bar[] = {{"Fruit", 0, 2, fruit}};
    last_bar = nullptr;
    probe->esc();
    ASSERT_EQ(pulldown(2, 1, 80, 1, bar, nullptr), 27);
    desktop = screen_pixels();
    struct fruit_case {
        const char* name;
        std::function<void(probe_backend&)> input;
    };
    const fruit_case cases[] = {
        {"the hot letter", [](probe_backend& p) { p.alt('F').type("a"); }},
        {"Enter on the second item", [](probe_backend& p) { p.alt('F').down().enter(); }},
        {"a click on the second item", [](probe_backend& p) { p.alt('F').click(4, 4); }},
    };
    for (const fruit_case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        c.input(*probe);
        EXPECT_EQ(pulldown(2, 1, 80, 1, bar, nullptr), 65);
        EXPECT_EQ(ran, std::vector<std::string>{"apple"});
    }
    last_bar = nullptr;
}

TEST_F(menu, the_analyze_label_shows_the_engine_mark_when_drawn) {
    for (const char mark : {mark_bullet, mark_blank, mark_bullet}) {
        SCOPED_TRACE(mark == mark_bullet ? "bullet" : "blank");
        analysis_mark = mark;
        probe->alt('R')
            .down()  // the first item unhighlighted, so it shows in menu colours
            .check([mark] {
                // Row 3's top pixel row holds the outlines of the bar and
                // the drop-down.
                EXPECT_EQ(cell_mismatch(3, 25, static_cast<std::uint8_t>(mark), 8, 15, true), "");
                EXPECT_EQ(cell_mismatch(3, 26, 'A', 12, 15, true), "");
            })
            .up()
            .check([mark] { EXPECT_EQ(cell_mismatch(3, 25, static_cast<std::uint8_t>(mark), 8, 11, true), ""); })
            .esc();
        EXPECT_EQ(menu_loop_step(), 27);
    }
    analysis_mark = ' ';
}

TEST_F(menu, the_bar_is_painted_again_only_for_another_title_array) {
    fill_rect(0, 16, 639, 31, 4, draw_replace);  // something drew over the bar
    probe->esc();
    EXPECT_EQ(menu_loop_step(), 27);
    EXPECT_EQ(surface_pixel(4, 20), 4) << "the same bar is not painted again";
    last_bar = nullptr;
    probe->esc();
    EXPECT_EQ(menu_loop_step(), 27);
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
}

}  // namespace
