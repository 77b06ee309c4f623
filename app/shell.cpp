#include "app/shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/flange_design.h"
#include "app/about_contact.h"
#include "app/data_folder.h"
#include "app/globals.h"
#include "files/design_file.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/message.h"
#include "ui/screen.h"
#include "ui/toolkit_prompt.h"
#include "ui/window.h"

char type_mark[3] = {mark_blank, mark_blank, mark_blank};
char category_mark[3] = {mark_blank, mark_blank, mark_blank};
char preview_mark = mark_blank;
window* preview_window = nullptr;

namespace {

constexpr std::int16_t answer_cancel = 'C';
constexpr unsigned char medium_shade = 177;
constexpr char title[] = " QUENMAR v4.01 ";

// Every menu item runs its own instance of the Type and Category commands,
// with its value fixed.
template <std::int16_t t>
void flange_type_command() {
    set_flange_type(t);
}
template <std::int16_t k>
void flange_category_command() {
    set_flange_category(k);
}

// The desktop's grey work area, rows 3-30, columns 1-72.
void draw_work_area() { fill_block(3, 1, 30, 72, medium_shade, 7, 7); }

}  // namespace

// Commands of later parts of the program (New, Open, Save, printing,
// Analyze, the preview, the data screens, help) have no action yet:
// choosing them closes the menu and does nothing else.
const item file_items[7] = {
    {"New", 0},
    {"Open file...", 0},
    {"Save file", 0},
    {"save As...", 5},
    {"Print/View Report...", 0},
    {"Change print device...", 0},
    {"eXit to DOS", 1, exit_command},
};

const item type_items[3] = {
    {" Flat-face flange  ", 1, flange_type_command<1>, nullptr, 0, &type_mark[1]},
    {" Raised-face flange", 1, flange_type_command<2>, nullptr, 0, &type_mark[2]},
    {" Blind flange      ", 1, flange_type_command<0>, nullptr, 0, &type_mark[0]},
};

const item category_items[3] = {
    {" category 1 (integral flange) ", 10, flange_category_command<1>, nullptr, 0,
     &category_mark[0]},
    {" category 2 (loose flange)    ", 10, flange_category_command<2>, nullptr, 0,
     &category_mark[1]},
    {" category 3 (lap-joint flange)", 10, flange_category_command<3>, nullptr, 0,
     &category_mark[2]},
};

const item run_items[3] = {
    {" Analyze flange", 1, nullptr, nullptr, 0, &analysis_mark},
    {" Preview flange", 1, nullptr, nullptr, 0, &preview_mark},
    {" about QUENMAR...", 7, about_box},
};

const item modify_items[6] = {
    {"Bolts...", 0},
    {"Flange dimensions...", 0},
    {"Gasket...", 0},
    {"Material props...", 0},
    {"working Pressure...", 8},
    {"add External moment...", 4},
};

const item_list menu_bar[menu_count] = {
    {"File", 0, 7, file_items},
    {"Type", 0, 3, type_items},
    {"Category", 0, 3, category_items},
    {"Run", 0, 3, run_items},
    {"Modify", 0, 6, modify_items},
};

// Every icon stands in column 75; the about icon one icon height lower than
// the steady step would put it, leaving a gap above it.
icon icon_bar[icon_count] = {
    {"help.ico", 592, 48, nullptr, nullptr, nullptr},
    {"open.ico", 592, 80, nullptr, nullptr, nullptr},
    {"save.ico", 592, 112, nullptr, nullptr, nullptr},
    {"calc.ico", 592, 144, nullptr, nullptr, nullptr},
    {"print.ico", 592, 176, nullptr, nullptr, nullptr},
    {"view.ico", 592, 208, nullptr, nullptr, nullptr},
    {"modify.ico", 592, 240, nullptr, nullptr, nullptr},
    {"exit.ico", 592, 272, nullptr, nullptr, exit_command},
    {"about.ico", 592, 336, nullptr, nullptr, about_box},
};

void set_flange_type(std::int16_t t) {
    // A type read from a design file may lie outside 0-2: then no item is
    // marked, and nothing is written outside the three marks.
    for (std::int16_t i = 0; i < 3; ++i) type_mark[i] = i == t ? mark_bullet : mark_blank;
    analysis_mark = mark_blank;
    clear_results();
    flange_design.flange_type = t;
}

void set_flange_category(std::int16_t k) {
    for (std::int16_t i = 0; i < 3; ++i)
        category_mark[i] = i + 1 == k ? mark_bullet : mark_blank;
    analysis_mark = mark_blank;
    clear_results();
    flange_design.flange_category = k;
}

void close_preview() {
    if (preview_window == nullptr) return;
    close_window(preview_window, 1);
    mouse_hide();
    draw_work_area();
    mouse_show();
    preview_mark = mark_blank;
    preview_window = nullptr;
}

void exit_command() {
    close_preview();
    if (question_box("Select OK to exit, CANCEL to return.") == answer_cancel) return;
    free_icons(icon_count, icon_bar);
    // Errors on the way back are of no consequence: the program ends here.
    if (start_directory != nullptr && start_directory[0] != '\0' && chdir(start_directory) != 0) {
        // nothing more to do about it
    }
    release_globals();
    graphics_close("");
}

void about_box() {
    window* box = open_window(8, 18, 23, 61, 11, 3, 8);
    mouse_hide();
    draw_text(9, 34, "QUENMAR v4.01", 0, 11);
    const std::string rule(13, static_cast<char>(205));
    draw_text(10, 34, rule.c_str(), 0, 11);
    static constexpr const char* request[4] = {
        "Questions and comments regarding this",
        "program are greatly appreciated.",
        "Please, write to the following",
        "address:",
    };
    for (int i = 0; i < 4; ++i) draw_text(12 + i, 22, request[i], 0, 11);
    for (int i = 0; i < 5; ++i) draw_text(17 + i, 22, about_contact_lines[i], 0, 11);
    mouse_show();
    flush_event();
    wait_event();
    close_window(box, 0);
}

void draw_title_row() {
    mouse_hide();
    fill_block(1, 1, 1, 80, medium_shade, 1, 11);
    draw_text_centred(1, 40, title_text, 7, 1);
    mouse_show();
}

void draw_desktop() {
    mouse_hide();
    draw_work_area();
    draw_title_row();
    fill_block(3, 73, 30, 80, medium_shade, 1, 11);
    draw_icons(icon_count, icon_bar);
    mouse_show();
}

std::int16_t main_loop_step() {
    const std::int16_t result = pulldown(2, 1, 80, menu_count, menu_bar, nullptr);
    if (result == key_alt_x) {
        exit_command();
    } else if (result == left_button || result == right_button) {
        if (result == left_button && mouse_in_cells(3, 74, 30, 79)) {
            for (const icon& ic : icon_bar) {
                if (mouse_in_pixels(ic.x, ic.y, ic.x + icon_size_pixels, ic.y + icon_size_pixels)) {
                    press_icon(&ic);  // waits for the release itself
                    return result;
                }
            }
        }
        // A click that lands on nothing ends when its button is released;
        // until then the bar would hand the held button back at once, again
        // and again, and the loop would spin.
        flush_event();
    }
    return result;
}

void install_program_hooks() {
    // The head attachment factor keeps its current value until the program
    // has a screen to ask for it.
    static toolkit_prompt boxes;
    set_prompt(&boxes);
    set_design_load_actions({
        [](int t) { set_flange_type(static_cast<std::int16_t>(t)); },
        [](int k) { set_flange_category(static_cast<std::int16_t>(k)); },
        [](int device) { flange_design.output_device = static_cast<std::int16_t>(device); },
    });
}

bool start_quenmar() {
    if (allocate_globals() == 0) {
        std::fputs("Allocation of global variables failed!\n", stderr);
        return false;
    }
    // A working directory whose path does not fit is not recorded (and so
    // not restored at exit).
    if (getcwd(start_directory, start_directory_size) == nullptr) start_directory[0] = '\0';
    icon_folder = find_data_folder(executable_folder(), icon_bar[0].file_name);
    open_icon(icon_count, icon_bar);
    clear_inputs();
    clear_results();
    install_program_hooks();
    graphics_init();
    std::snprintf(title_text, title_text_size, "%s", title);
    draw_desktop();
    mouse_move_to(7, 40);
    mouse_show();
    menu_highlight_fill = 11;
    menu_highlight_hot = 6;
    return true;
}

int run_quenmar() {
    if (!start_quenmar()) return 1;
    for (;;) main_loop_step();
}
