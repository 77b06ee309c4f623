#include "ui/widget_support.h"

#include <cstring>

#include "ui/screen.h"
#include "ui/window.h"

pixel_rect cell_pixels(int top, int left, int bottom, int right) {
    const int w = cell_size->width;
    const int h = cell_size->height;
    return {w * (left - 1), h * (top - 1), w * right - 1, h * bottom - 1};
}

pixel_rect window_pixels(const window& w) { return cell_pixels(w.top, w.left, w.bottom, w.right); }

void toolkit_out_of_memory(const char* message) { graphics_close(message); }

std::int16_t text_length(const char* text) {
    const std::size_t length = std::strlen(text);
    return static_cast<std::int16_t>(length > 32767 ? 32767 : length);
}

void draw_label(int row, int col, const char* text, int hot, int fg, int bg, int hot_fg) {
    if (hot >= 0 && hot < text_length(text))
        draw_text_hot(row, col, text, hot, fg, bg, hot_fg);
    else
        draw_text(row, col, text, fg, bg);
}

namespace {

// The settings the question colours replace, and their replacements, pair
// by pair.
std::uint16_t* const replaced_settings[7] = {&dialog_fill,  &dialog_frame, &dialog_text,
                                            &button_fill,  &button_frame, &button_text,
                                            &button_hot};
std::uint16_t* const question_settings[7] = {
    &question_fill,        &question_frame,        &question_text,
    &question_button_fill, &question_button_frame, &question_button_text,
    &question_hot};

}  // namespace

question_colours::question_colours() {
    for (int i = 0; i < 7; ++i) {
        saved_[i] = *replaced_settings[i];
        *replaced_settings[i] = *question_settings[i];
    }
}

question_colours::~question_colours() {
    for (int i = 0; i < 7; ++i) *replaced_settings[i] = saved_[i];
}
