// The screen: the 640x480 16-colour display as a grid of text cells, the
// drawing primitives every widget is built from, the colour settings the
// widgets read, and the program's single exit path.
//
// Rows and columns are text cells counted from 1 (rows 1-30, columns 1-80 of
// 8x16 pixels).  Cell (row r, column c) covers pixels x = w*(c-1) ... w*c-1
// and y = h*(r-1) ... h*r-1; a rectangle of cells (top, left)-(bottom, right)
// covers x from w*(left-1) to w*right-1 and y from h*(top-1) to h*bottom-1,
// with w and h taken from cell_size.  Characters are bytes of code page 437
// (only the low 8 bits of a character argument count); colours are palette
// indices 0-15 of the default palette.  Drawing outside the screen is
// clipped.
#pragma once

#include <cstdint>

// --- records obtained by graphics_init and released by graphics_close -----

struct screen_info_record {
    std::int16_t adapter;        // the adapter code the surface reports
    std::int16_t pixels_across;  // 640
    std::int16_t pixels_down;    // 480
    std::int16_t text_rows;      // 30
    std::int16_t text_columns;   // 80
};

struct cell_size_record {
    std::int16_t height;  // 16
    std::int16_t width;   // 8
};

// nullptr before graphics_init.
extern screen_info_record* screen_info;
extern cell_size_record* cell_size;

// --- colour settings: the widgets take their colours from here -------------

extern std::uint16_t desktop_colour;         // 7: graphics_init paints the screen with it
extern std::uint16_t dialog_fill;            // 15: message box background
extern std::uint16_t dialog_frame;           // 8
extern std::uint16_t dialog_text;            // 8
extern std::uint16_t button_fill;            // 11
extern std::uint16_t button_frame;           // 8
extern std::uint16_t button_text;            // 8
extern std::uint16_t button_hot;             // 12
extern std::uint16_t question_fill;          // 12: replaces dialog_fill in a question box
extern std::uint16_t question_frame;         // 8: replaces dialog_frame
extern std::uint16_t question_button_fill;   // 15: replaces button_fill
extern std::uint16_t question_button_frame;  // 8: replaces button_frame
extern std::uint16_t question_text;          // 15: replaces dialog_text
extern std::uint16_t question_button_text;   // 8: replaces button_text
extern std::uint16_t question_hot;           // 12: replaces button_hot
extern std::uint16_t list_fill;              // 15: choice list background and title text
extern std::uint16_t list_border;            // 8: border and title row
extern std::uint16_t list_text;              // 8
extern std::uint16_t list_hot;               // 12
extern std::uint16_t list_highlight_fill;    // 11
extern std::uint16_t list_highlight_text;    // 8
extern std::uint16_t list_highlight_hot;     // 6
extern std::uint16_t menu_fill;              // 15: bar and drop-down background
extern std::uint16_t menu_border;            // 8: borders; open title background
extern std::uint16_t menu_text;              // 8
extern std::uint16_t menu_hot;               // 12
extern std::uint16_t menu_highlight_fill;    // 11
extern std::uint16_t menu_highlight_text;    // 8
extern std::uint16_t menu_highlight_hot;     // 6
extern std::uint16_t scroll_bar_colour;      // 7: bar body, arrow glyphs, thumb background
extern std::uint16_t scroll_thumb_colour;    // 15: arrow background, thumb glyph
extern std::uint16_t scroll_spare_colour;    // 15: not drawn by the toolkit
extern std::uint16_t field_fill;             // 15: text entry background
extern std::uint16_t field_text;             // 8: typed characters and cursor
extern std::uint16_t viewer_fill;            // 15
extern std::uint16_t viewer_frame;           // 8
extern std::uint16_t viewer_text;            // 8

// One entry of the colour table: its name and where it lives.
struct colour_setting {
    const char* name;
    std::uint16_t* value;
    std::uint16_t default_value;
};
// All 37 settings in the order above.
extern const colour_setting colour_settings[];
extern const int colour_setting_count;
// Puts every setting back to its default value.
void reset_colour_settings();

// Drawing modes of fill_rect and frame_rect.
constexpr std::int16_t draw_replace = 0;
constexpr std::int16_t draw_xor = 1;

// --- set-up and the exit path ---------------------------------------------

// Installs the disk-error handler, obtains screen_info, cell_size and
// mouse_state, switches to graphics, paints the screen in desktop_colour,
// resets the mouse, places the pointer in cell (1, 1) and shows it.  Returns
// only on success; on failure it ends the program with status 1.
void graphics_init();

// Ends the program: hides the pointer, releases the three records, returns
// the display to text mode, writes `message` unchanged (no newline added) to
// the standard error stream when it is not empty, and exits: status 0 for an
// empty message (the normal end), 1 otherwise.  Safe before graphics_init.
[[noreturn]] void graphics_close(const char* message);

// --- drawing primitives ---------------------------------------------------

// Character ch as an opaque 8x16 cell with its top-left pixel at (x, y): ink
// in fg, the rest of the cell in bg; pixels outside the cell untouched.
void put_glyph(int ch, std::int16_t x, std::int16_t y, std::uint16_t fg, std::uint16_t bg);
// put_glyph at the top-left pixel of cell (row, col).
void draw_char(std::int16_t row, std::int16_t col, int ch, std::uint16_t fg, std::uint16_t bg);
// The characters of text in the cells (row, col), (row, col+1), ... up to the
// NUL; no wrapping.
void draw_text(std::int16_t row, std::int16_t col, const char* text, std::uint16_t fg,
               std::uint16_t bg);
// draw_text, then text[hot] again at (row, col+hot) in hot_fg on bg.
void draw_text_hot(std::int16_t row, std::int16_t col, const char* text, std::int16_t hot,
                   std::uint16_t fg, std::uint16_t bg, std::uint16_t hot_fg);
// draw_text from column centre - len/2 (len the length of text).
void draw_text_centred(std::int16_t row, std::int16_t centre, const char* text,
                       std::uint16_t fg, std::uint16_t bg);
// draw_char of ch into columns left ... right of row; nothing when right < left.
void fill_row(std::int16_t row, std::int16_t left, std::int16_t right, int ch,
              std::uint16_t fg, std::uint16_t bg);
// fill_row for rows top ... bottom; nothing when bottom < top.
void fill_block(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                int ch, std::uint16_t fg, std::uint16_t bg);
// Pixel rectangle (x1, y1)-(x2, y2) filled in colour with mode (draw_replace
// or draw_xor); afterwards the surface is in replace mode again.
void fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               std::uint16_t colour, std::int16_t mode);
// width nested one-pixel outlines, the first on (x1, y1)-(x2, y2), each next
// one one pixel further in on every side; width 0 draws nothing.  Mode as
// for fill_rect.
void frame_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint16_t colour, std::int16_t width, std::int16_t mode);
