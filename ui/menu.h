// The pull-down menu bar.
//
// pulldown handles one event at the bar per call: an Alt+letter or a click
// on a title opens that menu, and the call stays in the menus (moving to the
// neighbours with Left and Right) until an item is chosen or the menu is
// closed.  The chosen item's command runs inside pulldown, after the menu
// has disappeared.  Events the bar does not use come back to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/item.h"

// Start column of every title of the bar last drawn.
extern std::vector<std::int16_t> title_columns;
// The title array last drawn; the bar is painted again only when a
// different array is passed.  Set it to nullptr to force a repaint (after
// something has drawn over the bar).
extern const item_list* last_bar;

// Paints the pixel rectangle (x1, y1)-(x2, y2) in menu_fill and draws the
// titles in text row y1 / 16 + 1, the first at column 2, each next one two
// columns after the end of the previous one.  Does nothing when bar is
// last_bar.
void draw_menu_bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int16_t count, const item_list* bar);

// One event at the bar in text row row, columns left..right.  Answers the
// chosen item's hot letter in capitals (its action has run); key_esc when a
// menu was opened and closed without a choice; 0 after F1 at the bar (help
// has run); or the event itself when the bar does not use it (left_button
// for a left click that is not on a title, right_button, keys that open
// nothing).
std::int16_t pulldown(std::int16_t row, std::int16_t left, std::int16_t right,
                      std::int16_t count, const item_list* bar, command help);
