// Small helpers shared by the widgets: cell-to-pixel geometry, the colour
// swap of the question and disk-error boxes, the fatal out-of-memory end,
// and label drawing that never reads past a label's end.
#pragma once

#include <cstdint>
#include <string>

struct window;

// The pixel rectangle of the cells (top, left)-(bottom, right), inclusive.
struct pixel_rect {
    int x1;
    int y1;
    int x2;
    int y2;
};
pixel_rect cell_pixels(int top, int left, int bottom, int right);
pixel_rect window_pixels(const window& w);

// Ends the program through graphics_close with `message` on standard
// error (a non-zero status).
[[noreturn]] void toolkit_out_of_memory(const char* message);

// Text length as the widgets count it (at most 32767).
std::int16_t text_length(const char* text);

// draw_text_hot when hot indexes a character of text, draw_text otherwise.
void draw_label(int row, int col, const char* text, int hot, int fg, int bg, int hot_fg);

// While one lives, the seven dialog and button colour settings hold the
// seven question colours; the old values come back when it ends.
class question_colours {
public:
    question_colours();
    ~question_colours();
    question_colours(const question_colours&) = delete;
    question_colours& operator=(const question_colours&) = delete;

private:
    std::uint16_t saved_[7];
};
