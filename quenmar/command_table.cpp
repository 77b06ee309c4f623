#include "quenmar/command_table.h"

#include <cstdint>

#include "analysis/flange_design.h"
#include "quenmar/analyze_command.h"
#include "quenmar/data_screens.h"
#include "quenmar/file_commands.h"
#include "quenmar/help.h"
#include "quenmar/output_devices.h"
#include "quenmar/preview.h"
#include "quenmar/shell.h"

namespace {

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

}  // namespace

const item file_items[7] = {
    {"New", 0, new_command},
    {"Open file...", 0, open_command},
    {"Save file", 0, save_command},
    {"save As...", 5, save_as_command},
    {"Print/View Report...", 0, print_report},
    {"Change print device...", 0, change_print_device_command},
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
    {" Analyze flange", 1, run_analysis, nullptr, 0, &analysis_mark},
    {" Preview flange", 1, toggle_preview, nullptr, 0, &preview_mark},
    {" about QUENMAR...", 7, about_box},
};

const item modify_items[6] = {
    {"Bolts...", 0, bolt_screen},
    {"Flange dimensions...", 0, flange_screen},
    {"Gasket...", 0, gasket_screen},
    {"Material props...", 0, material_screen},
    {"working Pressure...", 8, pressure_screen},
    {"add External moment...", 4, moment_screen},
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
    {"help.ico", 592, 48, nullptr, nullptr, help_command},
    {"open.ico", 592, 80, nullptr, nullptr, open_command},
    {"save.ico", 592, 112, nullptr, nullptr, save_as_command},
    {"calc.ico", 592, 144, nullptr, nullptr, run_analysis},
    {"print.ico", 592, 176, nullptr, nullptr, print_command},
    {"view.ico", 592, 208, nullptr, nullptr, preview_command},
    {"modify.ico", 592, 240, nullptr, nullptr, modify_command},
    {"exit.ico", 592, 272, nullptr, nullptr, exit_command},
    {"about.ico", 592, 336, nullptr, nullptr, about_box},
};
