// Windows: rectangles of text cells painted over the screen, with the pixels
// beneath saved so that closing the window puts them back.
//
// There is no window manager: windows are opened and closed like a stack by
// the code that uses them.  Closing an inner window first restores the outer
// window's pixels, closing the outer one then restores what lay beneath it.
// Widgets that open several windows at once close the inner ones with keep
// non-zero and let the outermost close restore the whole area.
//
// Also here: the one-row label bar (the highlight bar of menus and lists),
// the vertical scroll bar, scrolling of a window's interior, and the
// one-line text entry field.
#pragma once

#include <cstdint>
#include <vector>

struct window {
    std::int16_t top;     // first row, counted from 1
    std::int16_t left;    // first column
    std::int16_t bottom;  // last row (inclusive)
    std::int16_t right;   // last column (inclusive)
    std::uint16_t fill;   // background colour
    std::uint16_t frame;  // frame colour
    std::uint16_t frame_width;  // in pixels; 0: no frame
    // The pixels beneath the window, in the framebuffer's saved-image format
    // (a whole-screen window saves 153,604 bytes).
    std::vector<std::uint8_t> saved;
};

// Opens a window over the cells (top, left)-(bottom, right): saves the
// pixels beneath, fills the rectangle and draws frame_width nested one-pixel
// outlines inside its edge.  Answers none (nullptr) and draws nothing when
// the rectangle is inverted or reaches outside the text grid.
window* open_window(std::int16_t top, std::int16_t left, std::int16_t bottom,
                    std::int16_t right, std::uint16_t fill, std::uint16_t frame,
                    std::uint16_t frame_width);

// keep 0: puts the saved pixels back; keep non-zero: leaves the screen as it
// is.  Either way the window is released.  None is accepted and ignored.
void close_window(window* w, int keep);

// Label alignments for open_label_bar.
constexpr std::int16_t label_left = 2;     // starts at column left + 1
constexpr std::int16_t label_right = 3;    // ends at column right - 2
constexpr std::int16_t label_centre = 4;   // centred over the bar

// A one-row window over columns left..right of row, in fill, with a label
// drawn with its hot letter and a one-pixel outline in border on the bar's
// own pixel rectangle.  Any other align draws no label.
window* open_label_bar(std::int16_t row, std::int16_t left, std::int16_t right,
                       const char* text, std::int16_t hot, std::uint16_t fill,
                       std::uint16_t border, std::uint16_t text_colour,
                       std::uint16_t hot_colour, std::int16_t align);

constexpr std::int16_t scroll_up = 0;
constexpr std::int16_t scroll_down = 1;

// Moves the text of the window's interior (one cell in from every edge) up
// (direction 0) or down (direction 1) by whole text rows, painting the rows
// uncovered in the window's fill.  lines 0, or as many as the interior has
// rows or more, clears the whole interior.
void scroll_window(const window* w, std::int16_t direction, std::int16_t lines);

// A vertical scroll bar in column col from row top to row bottom, with its
// arrows at both ends and the thumb showing position out of total.
void draw_scroll_bar(std::int16_t top, std::int16_t bottom, std::int16_t col,
                     std::int32_t position, std::int32_t total);

// One-line text entry at (row, col): characters are appended and removed at
// the end only.  buffer must hold max_len + 1 bytes.  With own_window the
// field (max_len + 1 cells, the last one for the cursor) is a window of its
// own, restored when the entry ends.  Answers the number of characters
// entered; 0 with an empty buffer when cancelled (Esc, the right button, a
// left click outside the field).
std::int16_t edit_line(std::int16_t row, std::int16_t col, std::int16_t max_len,
                       char* buffer, int own_window);
