// Menu items, dialog buttons and choice-list items, and the lists of them.
//
// One record serves all three widgets, so a choice made in a list runs the
// very command of the menu item it shares its record with, and sets the
// same check marks.
#pragma once

#include <cstdint>
#include <string>

// A command: a routine without arguments, run when an item is chosen.
using command = void (*)();
// The command of a mode-1 choice-list item: it runs while the list is still
// shown and its result takes the place of the item's hot letter.
using value_command = std::int16_t (*)();

struct item {
    // The item's text as drawn, including any leading check-mark character
    // and trailing blanks.
    const char* label = nullptr;
    // Index in the label of the hot letter, counted from 0.
    std::int16_t hot = 0;
    command action = nullptr;  // run when the item is chosen; may be none
    command help = nullptr;    // run on F1 while the item is highlighted
    // Choice lists only: 0 closes the list and then runs the action; 1 runs
    // value_action (or action) while the list is still shown.  0 in menus.
    std::int16_t mode = 0;
    // A check mark kept by its owner outside the label (for example the
    // analysis mark of the engine): when set, the label's first character is
    // read from here every time the item is drawn or its text is looked at,
    // so the mark can never be stale on screen.
    const char* mark = nullptr;
    value_command value_action = nullptr;
};

struct item_list {
    const char* title = nullptr;  // the menu title or the list's title
    // Index of the title's hot letter; a capital letter, so that Alt+letter
    // finds it.  Choice lists do not use it.
    std::int16_t hot = 0;
    std::int16_t count = 0;  // number of items, at least 1
    const item* items = nullptr;
};

// The label as it is drawn now: with the owner's mark as its first
// character when the item has one.
std::string item_label(const item& entry);

// The item's hot letter as drawn (label[hot]); NUL when hot lies outside
// the label.
unsigned char item_hot_letter(const item& entry);

// Letters a-z to capitals; every other code unchanged.
constexpr int capital(int code) {
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}
