#include "quenmar/data_screens.h"

#include <cstdio>
#include <span>
#include <string>

#include "analysis/flange_design.h"
#include "quenmar/command_table.h"
#include "quenmar/globals.h"
#include "quenmar/preview.h"
#include "quenmar/toolkit_prompt.h"
#include "documents/number_text.h"
#include "ui/choice_list.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

// Colours of every data screen.
constexpr std::uint16_t screen_fill = 9;  // light blue
constexpr std::uint16_t screen_frame = 0;
constexpr std::uint16_t title_fill = 0;
constexpr std::uint16_t title_colour = 15;
constexpr std::uint16_t label_colour = 11;  // light cyan
constexpr std::uint16_t bar_fill = 12;      // light red
constexpr std::uint16_t bar_colour = 14;    // yellow

// Integers show four significant digits and take three typed characters
// (so they always fit in 16 bits); reals show ten and take nine.
constexpr std::int16_t integer_width = 4;
constexpr std::int16_t integer_most = 3;
constexpr std::int16_t real_width = 10;
constexpr std::int16_t real_most = 9;
// Values stand right-aligned in their fields (format_field's alignment 3).
constexpr std::int16_t blanks_in_front = 3;

constexpr const char* values_question = "Are these values OK? (y/n) ";
constexpr const char* value_question = "Is this value OK? (y/n) ";

struct label_line {
    std::int16_t row;
    std::int16_t col;
    const char* text;
};

// One value of a screen: exactly one of integer and real is set.  (row,
// col) is where the value stands, the first "X" of its label line.
struct data_field {
    std::int16_t* integer;
    double* real;
    std::int16_t row;
    std::int16_t col;
    bool (*shown)();
};

struct data_screen {
    std::int16_t top, left, bottom, right;
    const char* title;
    std::span<const label_line> labels;
    std::span<const data_field> fields;
    const char* question;
    // The bolt, flange and gasket screens change what the preview draws.
    bool reshapes_flange;
};

// The conditions are read while the screen runs, from the type and the
// category in force.
bool always() { return true; }
bool has_hub() { return flange_design.flange_category != 3 && flange_design.flange_type != 0; }
bool not_blind() { return flange_design.flange_type != 0; }
bool flat_face() { return flange_design.flange_type == 1; }

constexpr data_field integer_field(std::int16_t* value, std::int16_t row, std::int16_t col,
                                   bool (*shown)() = always) {
    return {value, nullptr, row, col, shown};
}
constexpr data_field real_field(double* value, std::int16_t row, std::int16_t col,
                                bool (*shown)() = always) {
    return {nullptr, value, row, col, shown};
}

constexpr flange_design_record& design = flange_design;

// --- the six screens ---------------------------------------------------------

// A symbol with a subscript has a second line one row lower, its character
// one column right of the symbol.
constexpr label_line bolt_labels[] = {
    {9, 12, "n  = number of bolts.......XXXX"},
    {11, 12, "B  = bolt diameter...XXXXXXXXXX inch"},
    {12, 12, " d"},
    {14, 12, "L  = bolt length.....XXXXXXXXXX inch"},
    {17, 12, "N  = # of threaded ends (1 or 2)........XXXX"},
    {18, 12, " t"},
    {20, 12, "A  = min. stress area of 1 bolt...XXXXXXXXXX inch\xFD"},  // 0xFD: squared
    {21, 12, " b"},
};
constexpr data_field bolt_fields[] = {
    integer_field(&design.bolt_count, 9, 39),
    real_field(&design.bolt_diameter, 11, 33),
    real_field(&design.bolt_length, 14, 33),
    integer_field(&design.threaded_ends, 17, 52),
    real_field(&design.bolt_area, 20, 46),
};
constexpr data_screen bolts = {6, 3, 22, 66, "CURRENT BOLT DATA", bolt_labels, bolt_fields,
                               values_question, true};

constexpr label_line flange_labels[] = {
    {6, 14, "g  = Thickn. of hub (@ small end)........XXXXXXXXXX inch"},
    {7, 15, "0"},
    {8, 14, "g  = Thickn. of hub (@ back of flange)...XXXXXXXXXX inch"},
    {9, 15, "1"},
    {10, 14, "H  = Length of hub.......................XXXXXXXXXX inch"},
    {13, 6, "A = flange OD...XXXXXXXXXX inch    T = flange thickn....XXXXXXXXXX inch"},
    {15, 6, "B = flange ID...XXXXXXXXXX inch    T = spacer thickn....XXXXXXXXXX inch"},
    {16, 42, "S"},
    {18, 6, "C  = bolt circle diameter...............................XXXXXXXXXX inch"},
    {20, 6, "D  = bolt-hole diameter.................................XXXXXXXXXX inch"},
    {22, 6, "h  = radial distance from bolts to edge of flange.......XXXXXXXXXX inch"},
    {23, 6, " C"},
};
// A blind flange has no bore and no hub, a lap-joint flange no hub; only a
// flat face has the spacer and the contact point outside the bolt circle.
constexpr data_field flange_fields[] = {
    real_field(&design.g0, 6, 55, has_hub),
    real_field(&design.g1, 8, 55, has_hub),
    real_field(&design.hub_length, 10, 55, has_hub),
    real_field(&design.flange_od, 13, 22),
    real_field(&design.flange_id, 15, 22, not_blind),
    real_field(&design.flange_thickness, 13, 62),
    real_field(&design.spacer_thickness, 15, 62, flat_face),
    real_field(&design.bolt_circle, 18, 62),
    real_field(&design.bolt_hole_diameter, 20, 62),
    real_field(&design.contact_distance, 22, 62, flat_face),
};
constexpr data_screen flange = {4, 3, 24, 78, "CURRENT FLANGE DATA", flange_labels,
                                flange_fields, values_question, true};

constexpr label_line gasket_labels[] = {
    {9, 12, "b = effective gasket width...XXXXXXXXXX"},
    {11, 12, "m = gasket factor............XXXXXXXXXX"},
    {13, 12, "y = gasket factor............XXXXXXXXXX psi"},
    {16, 12, "G  = gasket O.D..............XXXXXXXXXX inch"},
    {17, 12, " OD"},
    {19, 12, "G  = gasket I.D..............XXXXXXXXXX inch"},
    {20, 12, " ID"},
};
constexpr data_field gasket_fields[] = {
    real_field(&design.gasket_width, 9, 41),
    real_field(&design.gasket_m, 11, 41),
    real_field(&design.gasket_y, 13, 41),
    real_field(&design.gasket_od, 16, 41),
    real_field(&design.gasket_id, 19, 41),
};
constexpr data_screen gasket = {6, 3, 22, 75, "CURRENT GASKET DATA", gasket_labels,
                                gasket_fields, values_question, true};

constexpr label_line material_labels[] = {
    {6, 4, "  E = modulus of elasticity of flange...XXXXXXXXXX psi"},
    {7, 4, "   f"},
    {9, 4, "  E = modulus of elasticity of bolt.....XXXXXXXXXX psi"},
    {10, 4, "   b"},
    {12, 4, "  S  = allowable flange stress...XXXXXXXXXX psi"},
    {13, 4, "   f"},
    {15, 4, "  S  = allowable hub stress......XXXXXXXXXX psi"},
    {16, 4, "   n"},
    {18, 4, "  S  = allowable bolt stress (ambient temp.)..XXXXXXXXXX psi"},
    {19, 4, "   a"},
    {21, 4, "  S  = allowable bolt stress (design temp.)...XXXXXXXXXX psi"},
    {22, 4, "   b"},
};
// Only the flat face's rotation needs the moduli.
constexpr data_field material_fields[] = {
    real_field(&design.flange_modulus, 6, 44, flat_face),
    real_field(&design.bolt_modulus, 9, 44, flat_face),
    real_field(&design.flange_allowable, 12, 37),
    real_field(&design.hub_allowable, 15, 37, has_hub),
    real_field(&design.bolt_allowable_ambient, 18, 50),
    real_field(&design.bolt_allowable_design, 21, 50),
};
constexpr data_screen materials = {4, 3, 23, 66, "CURRENT MATERIAL DATA", material_labels,
                                   material_fields, values_question, false};

constexpr label_line pressure_labels[] = {
    {9, 12, "P = working pressure...XXXXXXXXXX psi"},
};
constexpr data_field pressure_fields[] = {
    real_field(&design.pressure, 9, 35),
};
constexpr data_screen pressure = {6, 3, 11, 56, "CURRENT PRESSURE LOAD", pressure_labels,
                                  pressure_fields, value_question, false};

constexpr label_line moment_labels[] = {
    {9, 12, "M  = external moment....XXXXXXXXXX in.lb."},
};
constexpr data_field moment_fields[] = {
    real_field(&external_moment, 9, 36),
};
constexpr data_screen moment = {6, 3, 11, 56, "EXTERNAL MOMENT IN FLANGE", moment_labels,
                                moment_fields, value_question, false};

constexpr label_line head_factor_label = {9, 12, "C  = factor.............XXXXXXXXXX"};
constexpr data_field head_factor_field = real_field(&head_factor, 9, 36);

// --- running a screen ----------------------------------------------------------

std::int16_t display_width(const data_field& field) {
    return field.integer != nullptr ? integer_width : real_width;
}

// The value, formatted through scratch_text, in the field editor's colours;
// this also wipes what was typed over it.
void show_value(const data_field& field) {
    const double value =
        field.integer != nullptr ? static_cast<double>(*field.integer) : *field.real;
    const std::string text = format_field(value, display_width(field), blanks_in_front);
    std::snprintf(scratch_text, scratch_text_size, "%s", text.c_str());
    mouse_hide();
    draw_text(field.row, field.col, scratch_text, field_text, field_fill);
    mouse_show();
}

// One field of the editing pass: nothing typed (or a cancelled entry)
// keeps the value.
void edit_value(const data_field& field) {
    const std::int16_t most = field.integer != nullptr ? integer_most : real_most;
    if (edit_line(field.row, field.col, most, scratch_text, 0) > 0) {
        // Text that is no number stores 0; at most three characters
        // always fit an integer field.
        if (field.integer != nullptr) {
            leading_int16(scratch_text, *field.integer);
        } else if (leading_real(scratch_text, *field.real) == number_status::out_of_range) {
            // A number beyond the range of a double would be stored as
            // infinity; the old value stays and the bell says why.
            ring_bell(bell::standard_output);
        }
    }
    show_value(field);
}

window* open_screen(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                    const char* title, window*& title_bar) {
    window* screen = open_window(top, left, bottom, right, screen_fill, screen_frame, 1);
    title_bar = open_label_bar(top, left, right, title, 0, title_fill, title_fill, title_colour,
                               title_colour, label_left);
    return screen;
}

// The title bar goes without restoring: closing the window restores the
// whole area.
void close_screen(window* screen, window* title_bar) {
    close_window(title_bar, 1);
    close_window(screen, 0);
}

void run_screen(const data_screen& s) {
    analysis_mark = mark_blank;
    clear_results();

    mouse_hide();
    window* title_bar = nullptr;
    window* screen = open_screen(s.top, s.left, s.bottom, s.right, s.title, title_bar);
    // Every label line, also those of fields left out: they keep their
    // placeholders.
    for (const label_line& line : s.labels)
        draw_text(line.row, line.col, line.text, label_colour, screen_fill);
    for (const data_field& field : s.fields)
        if (field.shown()) show_value(field);
    mouse_show();

    do {
        for (const data_field& field : s.fields)
            if (field.shown()) edit_value(field);
    } while (confirm_values(screen, s.question) == 0);

    close_screen(screen, title_bar);
    if (s.reshapes_flange) refresh_preview();
}

}  // namespace

void bolt_screen() { run_screen(bolts); }
void flange_screen() { run_screen(flange); }
void gasket_screen() { run_screen(gasket); }
void material_screen() { run_screen(materials); }
void pressure_screen() { run_screen(pressure); }
void moment_screen() { run_screen(moment); }

void enter_all_data() {
    flange_screen();
    bolt_screen();
    gasket_screen();
    material_screen();
    pressure_screen();
    moment_screen();
}

void modify_command() {
    static const item_list modify_what = {"Modify what?", 0, 6, modify_items};
    choice_list(10, 45, modify_what);
}

std::int16_t confirm_values(const window* screen, const char* question) {
    window* bar = open_label_bar(screen->bottom, screen->left, screen->right, question, 0, bar_fill,
                                 bar_fill, bar_colour, bar_colour, label_centre);
    std::int16_t answer = -1;
    while (answer < 0) {
        wait_event();
        const std::int16_t code = get_event();
        switch (code) {
        case key_enter:
        case 'Y':
        case 'y':
            answer = 1;
            break;
        case key_esc:
        case 'N':
        case 'n':
            answer = 0;
            break;
        case left_button:
            flush_event();
            answer = 1;
            break;
        case right_button:
            flush_event();  // ignored, but waited out rather than read again and again
            break;
        default:
            break;
        }
    }
    close_window(bar, 0);
    return answer;
}

double ask_head_factor() {
    mouse_hide();
    window* title_bar = nullptr;
    window* screen = open_screen(6, 3, 11, 56, "HEAD ATTACHMENT FACTOR", title_bar);
    draw_text(head_factor_label.row, head_factor_label.col, head_factor_label.text, label_colour,
              screen_fill);
    show_value(head_factor_field);
    mouse_show();
    do {
        edit_value(head_factor_field);
    } while (confirm_values(screen, value_question) == 0);
    close_screen(screen, title_bar);
    return head_factor;
}
