#include "ui/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/critical_error.h"
#include "platform/graphics_surface.h"
#include "ui/disk_error.h"
#include "ui/events.h"

screen_info_record* screen_info = nullptr;
cell_size_record* cell_size = nullptr;

std::uint16_t desktop_colour = 7;
std::uint16_t dialog_fill = 15;
std::uint16_t dialog_frame = 8;
std::uint16_t dialog_text = 8;
std::uint16_t button_fill = 11;
std::uint16_t button_frame = 8;
std::uint16_t button_text = 8;
std::uint16_t button_hot = 12;
std::uint16_t question_fill = 12;
std::uint16_t question_frame = 8;
std::uint16_t question_button_fill = 15;
std::uint16_t question_button_frame = 8;
std::uint16_t question_text = 15;
std::uint16_t question_button_text = 8;
std::uint16_t question_hot = 12;
std::uint16_t list_fill = 15;
std::uint16_t list_border = 8;
std::uint16_t list_text = 8;
std::uint16_t list_hot = 12;
std::uint16_t list_highlight_fill = 11;
std::uint16_t list_highlight_text = 8;
std::uint16_t list_highlight_hot = 6;
std::uint16_t menu_fill = 15;
std::uint16_t menu_border = 8;
std::uint16_t menu_text = 8;
std::uint16_t menu_hot = 12;
std::uint16_t menu_highlight_fill = 11;
std::uint16_t menu_highlight_text = 8;
std::uint16_t menu_highlight_hot = 6;
std::uint16_t scroll_bar_colour = 7;
std::uint16_t scroll_thumb_colour = 15;
std::uint16_t scroll_spare_colour = 15;
std::uint16_t field_fill = 15;
std::uint16_t field_text = 8;
std::uint16_t viewer_fill = 15;
std::uint16_t viewer_frame = 8;
std::uint16_t viewer_text = 8;

const colour_setting colour_settings[] = {
    {.name = "desktop_colour", .value = &desktop_colour, .default_value = 7},
    {.name = "dialog_fill", .value = &dialog_fill, .default_value = 15},
    {.name = "dialog_frame", .value = &dialog_frame, .default_value = 8},
    {.name = "dialog_text", .value = &dialog_text, .default_value = 8},
    {.name = "button_fill", .value = &button_fill, .default_value = 11},
    {.name = "button_frame", .value = &button_frame, .default_value = 8},
    {.name = "button_text", .value = &button_text, .default_value = 8},
    {.name = "button_hot", .value = &button_hot, .default_value = 12},
    {.name = "question_fill", .value = &question_fill, .default_value = 12},
    {.name = "question_frame", .value = &question_frame, .default_value = 8},
    {.name = "question_button_fill", .value = &question_button_fill, .default_value = 15},
    {.name = "question_button_frame", .value = &question_button_frame, .default_value = 8},
    {.name = "question_text", .value = &question_text, .default_value = 15},
    {.name = "question_button_text", .value = &question_button_text, .default_value = 8},
    {.name = "question_hot", .value = &question_hot, .default_value = 12},
    {.name = "list_fill", .value = &list_fill, .default_value = 15},
    {.name = "list_border", .value = &list_border, .default_value = 8},
    {.name = "list_text", .value = &list_text, .default_value = 8},
    {.name = "list_hot", .value = &list_hot, .default_value = 12},
    {.name = "list_highlight_fill", .value = &list_highlight_fill, .default_value = 11},
    {.name = "list_highlight_text", .value = &list_highlight_text, .default_value = 8},
    {.name = "list_highlight_hot", .value = &list_highlight_hot, .default_value = 6},
    {.name = "menu_fill", .value = &menu_fill, .default_value = 15},
    {.name = "menu_border", .value = &menu_border, .default_value = 8},
    {.name = "menu_text", .value = &menu_text, .default_value = 8},
    {.name = "menu_hot", .value = &menu_hot, .default_value = 12},
    {.name = "menu_highlight_fill", .value = &menu_highlight_fill, .default_value = 11},
    {.name = "menu_highlight_text", .value = &menu_highlight_text, .default_value = 8},
    {.name = "menu_highlight_hot", .value = &menu_highlight_hot, .default_value = 6},
    {.name = "scroll_bar_colour", .value = &scroll_bar_colour, .default_value = 7},
    {.name = "scroll_thumb_colour", .value = &scroll_thumb_colour, .default_value = 15},
    {.name = "scroll_spare_colour", .value = &scroll_spare_colour, .default_value = 15},
    {.name = "field_fill", .value = &field_fill, .default_value = 15},
    {.name = "field_text", .value = &field_text, .default_value = 8},
    {.name = "viewer_fill", .value = &viewer_fill, .default_value = 15},
    {.name = "viewer_frame", .value = &viewer_frame, .default_value = 8},
    {.name = "viewer_text", .value = &viewer_text, .default_value = 8},
};
const int colour_setting_count = static_cast<int>(sizeof colour_settings / sizeof colour_settings[0]);

void reset_colour_settings() {
    for (const colour_setting& s : colour_settings) *s.value = s.default_value;
}

namespace {

// Before graphics_init has computed cell_size the cells are the display's
// 8x16 ones.
int cell_width() { return cell_size != nullptr ? cell_size->width : surface_glyph_width; }
int cell_height() { return cell_size != nullptr ? cell_size->height : surface_glyph_height; }

void release_records() {
    delete cell_size;
    cell_size = nullptr;
    delete mouse_state;
    mouse_state = nullptr;
    delete screen_info;
    screen_info = nullptr;
}

}  // namespace

void graphics_init() {
    // The disk-error handler is in force from here to the end of the run.
    install_disk_error_handler();

    release_records();  // a second start replaces the records of the first
    cell_size = new (std::nothrow) cell_size_record{};
    screen_info = new (std::nothrow) screen_info_record{};
    mouse_state = new (std::nothrow) mouse_state_record{};
    if (cell_size == nullptr || screen_info == nullptr || mouse_state == nullptr) {
        release_records();
        std::fputs("Error: can't initialize environment!\n", stderr);
        std::exit(EXIT_FAILURE);
    }

    std::string why;
    if (!surface_set_mode(why)) {
        const std::string message = "graphics_init: VGA card required.\n" + why + "\n";
        graphics_close(message.c_str());
    }

    const surface_config config = surface_get_config();
    screen_info->adapter = static_cast<std::int16_t>(config.adapter);
    screen_info->pixels_across = static_cast<std::int16_t>(config.pixels_across);
    screen_info->pixels_down = static_cast<std::int16_t>(config.pixels_down);
    screen_info->text_rows = static_cast<std::int16_t>(config.text_rows);
    screen_info->text_columns = static_cast<std::int16_t>(config.text_columns);

    surface_set_colour(desktop_colour);
    surface_bar(0, 0, screen_info->pixels_across - 1, screen_info->pixels_down - 1);

    cell_size->width = static_cast<std::int16_t>(screen_info->pixels_across / screen_info->text_columns);
    cell_size->height = static_cast<std::int16_t>(screen_info->pixels_down / screen_info->text_rows);

    mouse_init();
    mouse_show();
}

void graphics_close(const char* message) {
    if (mouse_state != nullptr) mouse_hide();
    release_records();
    surface_leave_mode();
    const bool failed = message != nullptr && *message != '\0';
    if (failed) std::fputs(message, stderr);
    std::fflush(stderr);
    std::exit(failed ? 1 : 0);
}

void put_glyph(int ch, std::int16_t x, std::int16_t y, std::uint16_t fg, std::uint16_t bg) {
    surface_put_glyph(static_cast<std::uint8_t>(ch & 0xFF), x, y, fg, bg);
}

void draw_char(std::int16_t row, std::int16_t col, int ch, std::uint16_t fg, std::uint16_t bg) {
    surface_put_glyph(static_cast<std::uint8_t>(ch & 0xFF), cell_width() * (col - 1),
                      cell_height() * (row - 1), fg, bg);
}

void draw_text(std::int16_t row, std::int16_t col, const char* text, std::uint16_t fg,
               std::uint16_t bg) {
    const int x = cell_width() * (col - 1);
    const int y = cell_height() * (row - 1);
    for (int i = 0; text[i] != '\0'; ++i)
        surface_put_glyph(static_cast<std::uint8_t>(text[i]), x + cell_width() * i, y, fg, bg);
}

void draw_text_hot(std::int16_t row, std::int16_t col, const char* text, std::int16_t hot,
                   std::uint16_t fg, std::uint16_t bg, std::uint16_t hot_fg) {
    draw_text(row, col, text, fg, bg);
    // A hot index outside the text draws no hot letter rather than reading
    // past the NUL.
    if (hot < 0 || static_cast<std::size_t>(hot) >= std::strlen(text)) return;
    draw_char(row, static_cast<std::int16_t>(col + hot), static_cast<unsigned char>(text[hot]), hot_fg, bg);
}

void draw_text_centred(std::int16_t row, std::int16_t centre, const char* text, std::uint16_t fg,
                       std::uint16_t bg) {
    const auto len = static_cast<int>(std::strlen(text));
    draw_text(row, static_cast<std::int16_t>(centre - len / 2), text, fg, bg);
}

void fill_row(std::int16_t row, std::int16_t left, std::int16_t right, int ch, std::uint16_t fg,
              std::uint16_t bg) {
    for (int col = left; col <= right; ++col) draw_char(row, static_cast<std::int16_t>(col), ch, fg, bg);
}

void fill_block(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right, int ch,
                std::uint16_t fg, std::uint16_t bg) {
    for (int row = top; row <= bottom; ++row) fill_row(static_cast<std::int16_t>(row), left, right, ch, fg, bg);
}

void fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t colour, std::int16_t mode) {
    surface_set_colour(colour);
    surface_set_write_mode(mode == draw_xor ? write_mode::exclusive_or : write_mode::replace);
    surface_bar(x1, y1, x2, y2);
    surface_set_write_mode(write_mode::replace);
}

void frame_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint16_t colour, std::int16_t width, std::int16_t mode) {
    surface_set_colour(colour);
    surface_set_write_mode(mode == draw_xor ? write_mode::exclusive_or : write_mode::replace);
    // Outlines stop where they would cross over: nothing is left inside.
    for (int i = 0; i < width && x1 + i <= x2 - i && y1 + i <= y2 - i; ++i)
        surface_rectangle(x1 + i, y1 + i, x2 - i, y2 - i);
    surface_set_write_mode(write_mode::replace);
}
