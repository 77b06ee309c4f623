// Icons: 32x32 pictures that run a command when clicked.
//
// Each icon has a normal and a pressed picture, read at start-up from a
// small binary file.  The icon file holds the normal image (516 bytes) and
// then the pressed image (516 bytes); anything after byte 1,032 is ignored.
// An image is the framebuffer's saved-image layout for a 32x32 rectangle:
// little-endian 16-bit width and height (32, 32), then 32 rows of four bit
// planes of 4 bytes each, plane 0 first, most significant bit leftmost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/item.h"

constexpr std::size_t icon_image_bytes = 516;
constexpr std::size_t icon_file_bytes = 2 * icon_image_bytes;
constexpr int icon_size_pixels = 32;

struct icon {
    // NUL-terminated file name of up to 13 characters; empty: no file.
    char file_name[14] = {};
    std::int16_t x = 0;  // pixel column of the top-left corner
    std::int16_t y = 0;  // pixel row of the top-left corner
    // The two pictures, obtained by open_icon and released by free_icons.
    std::unique_ptr<std::uint8_t[]> normal = nullptr;
    std::unique_ptr<std::uint8_t[]> pressed = nullptr;
    command action = nullptr;  // the icon's command; may be none
    // Set by read_icon_file when both pictures were read whole and are
    // 32x32.  Only then is the icon drawn; otherwise its square shows
    // nothing, and a click on it still runs the command.
    bool pictures_loaded = false;
};

// Where read_icon_file looks for a file that is not in the current
// directory (the program's installed data folder); empty: nowhere else.
extern std::string icon_folder;

// For each of the first count icons: obtains both picture buffers and fills
// them with read_icon_file.  Shows no message for a missing file.  Out of
// memory ends the program with "open_icon: out of memory.".
void open_icon(int count, icon* icons);

// Reads the icon's file (in the current directory, else in icon_folder).
// Answers 1 when all 1,032 bytes were read and both pictures are 32x32;
// 0 when the record is none, its file name is empty, its buffers are
// missing, or the file cannot be opened or is short or malformed.
int read_icon_file(icon* ic);

// Puts the normal picture of every loaded icon at its (x, y).
void draw_icons(int count, const icon* icons);

// A click on the icon: the pressed picture until the left button is
// released, then the command (with the pressed picture still shown), then
// the normal picture again.
void press_icon(const icon* ic);

// Releases both picture buffers of every icon.
void free_icons(int count, icon* icons);
