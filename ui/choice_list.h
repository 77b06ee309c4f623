// Choice lists: a small titled box of one-line items from which the user
// picks one with the highlight bar, hot letters, Up/Down, Enter, Esc or the
// mouse.  A list runs the chosen item's action itself.  Unlike a menu it
// gives up on any key it does not use: it closes and hands the key back.
#pragma once

#include <cstdint>

#include "ui/item.h"

// The box's top-left cell is (row, col): the title in its first row and one
// row per item below.  Answers the chosen item's hot letter in capitals (for
// a mode-1 item the action's result, a lower-case letter made a capital);
// key_esc for Esc or a click outside the items; a printable key that is no
// hot letter, in capitals; any other event code unchanged (e.g. key_left,
// key_right).
std::int16_t choice_list(std::int16_t row, std::int16_t col, const item_list& list);
