// The graphics surface: the 640x480 16-colour screen as the program draws it.
//
// What: one framebuffer of 640 x 480 bytes, each a palette index 0-15, and
// the drawing operations the toolkit is built from: the current colour and
// write mode (replace or exclusive-or), rectangle outline and fill, clear,
// saving a pixel rectangle into a buffer and putting it back, direct glyph
// writes and the text-row scroll of a rectangle.  No display code lives here:
// a video backend (platform/video_backend.h) shows the framebuffer and reads
// surface_generation() to learn whether it changed since it last looked.
//
// Every operation clips to the screen: callers may pass coordinates outside
// it (the menu bar's outline reaches x = 640) and nothing is ever written
// outside the framebuffer.  Rectangles are inclusive and may be given with
// their corners in either order.
//
// The viewport is the pixel rectangle that outlines, bars, single pixels and
// world-coordinate figures (platform/world_drawing.h) are clipped to; it is
// the whole screen unless a caller narrows it (the flange preview narrows it
// to its window while it draws, then widens it again).  Glyphs, saved images,
// the row scroll and clear write the framebuffer directly and ignore it, so
// that windows always save and restore all of their pixels.  Coordinates are
// always screen pixels: the viewport clips, it does not move the origin.
//
// When: surface_set_mode() is called once by graphics_init and
// surface_leave_mode() once by graphics_close (and by the abort answer of the
// disk-error box); the drawing operations in between, from the toolkit only.
//
// Who: ui/screen.cpp, the windows, icons and menus of ui/, and the backends
// (read-only, through surface_pixels()).
//
// Saved images have the layout of the icon files' pictures, for any
// rectangle: a 16-bit little-endian width, a 16-bit little-endian height,
// then for every row from the top the four bit planes 0, 1, 2, 3, each
// ceil(width / 8) bytes, the most significant bit of a plane's first byte
// being the leftmost pixel.  A pixel's colour is the sum over the planes k of
// its bit in plane k times 2^k.  A 32x32 picture takes 516 bytes, the whole
// screen 153,604.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr int surface_width = 640;   // pixels across
constexpr int surface_height = 480;  // pixels down
constexpr int surface_text_rows = 30;
constexpr int surface_text_columns = 80;
constexpr int surface_glyph_width = 8;    // pixels of one text cell
constexpr int surface_glyph_height = 16;
// The adapter code reported for the 640x480 16-colour VGA mode.
constexpr int surface_adapter_vga = 9;

// The default palette, 0xRRGGBB for each index; the program never changes it.
extern const std::uint32_t surface_palette[16];

enum class write_mode {
    replace,         // the colour replaces the pixel
    exclusive_or,    // the colour is XORed into the pixel
};

// What the surface reports about itself once the mode is set.
struct surface_config {
    int adapter;
    int pixels_across;
    int pixels_down;
    int text_rows;
    int text_columns;
};

// Enters the 640x480 16-colour mode through the installed video backend
// (creating it with create_video_backend() if none is installed): clears the
// framebuffer to colour 0, colour 15, replace mode.  Answers false and sets
// `why` to a one-line reason when the display refuses.
bool surface_set_mode(std::string& why);
// Returns the display to the text mode it had at start-up (closes the
// backend's window).  Harmless when the mode was never set.
void surface_leave_mode();
bool surface_mode_set();
surface_config surface_get_config();

void surface_set_colour(int colour);  // only the low 4 bits count
int surface_colour();
void surface_set_write_mode(write_mode mode);
write_mode surface_get_write_mode();

// The viewport: an inclusive pixel rectangle, corners in either order,
// clipped to the screen.  A rectangle that misses the screen makes the
// viewport empty, and then these operations draw nothing.
struct surface_area {
    int x1, y1, x2, y2;  // inclusive; x1 <= x2 and y1 <= y2 unless empty
    bool empty;
};
void surface_set_viewport(int x1, int y1, int x2, int y2);
// The whole screen again (also what surface_set_mode leaves).
void surface_reset_viewport();
surface_area surface_viewport();

// One-pixel outline and filled rectangle in the current colour and mode,
// clipped to the viewport.
void surface_rectangle(int x1, int y1, int x2, int y2);
void surface_bar(int x1, int y1, int x2, int y2);
// One pixel in the current colour and mode; nothing outside the viewport.
void surface_plot(int x, int y);
// The whole screen to colour 0, whatever the current colour and mode.
void surface_clear();

// Bytes needed to save the rectangle (x1, y1)-(x2, y2) as an image,
// unclipped: 4 + height * 4 * ceil(width / 8).
std::size_t surface_image_size(int x1, int y1, int x2, int y2);
// Saves the rectangle into `image` (at least surface_image_size bytes);
// pixels outside the screen are saved as colour 0.  Answers false, writing
// nothing, when the buffer is too small.
bool surface_get_image(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image);
// Puts a saved image back with its top-left pixel at (x, y), replacing the
// pixels (the write mode does not apply); the parts off the screen are
// dropped.  Answers false, drawing nothing, when the buffer is shorter than
// its own width and height say.
bool surface_put_image(int x, int y, std::span<const std::uint8_t> image);

// Writes the 8x16 glyph of code page 437 character ch as an opaque cell with
// its top-left pixel at (x, y): ink in fg, the rest of the cell in bg, the
// pixels outside the cell untouched.  x need not be a multiple of 8.
void surface_put_glyph(std::uint8_t ch, int x, int y, int fg, int bg);

// The display adapter's scroll service over text cells: moves the text of
// the rectangle of cells (top, left)-(bottom, right), counted from 0, up
// (up true) or down by `lines` rows and paints the rows it uncovers in
// `colour`; lines 0 or lines beyond the height clear the whole rectangle.
void surface_scroll_rows(int top, int left, int bottom, int right, int lines,
                         bool up, int colour);

// Read access for the backends and tests: 640 * 480 palette indices, row by
// row from the top.
std::span<const std::uint8_t> surface_pixels();
int surface_pixel(int x, int y);  // -1 outside the screen
// Grows by at least one whenever a pixel may have changed.
std::uint64_t surface_generation();

// What the cell at text row, column (counted from 0) shows when its pixels
// are exactly one glyph: the character and its colours.  A cell last drawn
// by a glyph reports that glyph; other cells are recognised from their
// pixels (a cell of one colour reads as a space in that colour); glyph is
// false for a cell that no glyph explains (a frame line, a picture).
struct surface_cell {
    bool glyph;
    std::uint8_t ch;
    int fg;
    int bg;
};
surface_cell surface_cell_at(int row, int column);
