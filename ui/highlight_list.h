// The highlight bar that walks a column of one-line entries: the loop that
// the pull-down menus and the choice lists share, for every widget that
// lets the user pick one entry of a column with the keyboard or the mouse.
//
// The entries stand one to a row from top_row on; a click counts on them
// when it lands in columns left..right.  The widget draws the entries and
// says how the bar looks (open_bar) and what choosing an entry answers
// (chosen); the loop does the rest.
#pragma once

#include <cstdint>
#include <functional>

struct window;

// What click_elsewhere answers to go on waiting with the bar where it is.
constexpr int keep_waiting = -1;

struct highlight_list {
    std::int16_t top_row = 0;  // the row of entry 0
    std::int16_t left = 0;
    std::int16_t right = 0;
    int count = 0;  // at least 1
    // Shows the bar over entry `index` (row top_row + index) and answers
    // its window, which the loop closes with keep 0.
    std::function<window*(int index)> open_bar;
    // What choosing entry `index` (Enter, or a left click on it) answers.
    std::function<int(int index)> chosen;
    // F1 on entry `index`; the wait goes on afterwards.  Without one F1 is
    // ignored.
    std::function<void(int index)> help;
    // When set, the right button asks for help as F1 does (after the click
    // has ended, so one click gives help once).
    bool help_on_right_button = false;
    // A left click that lands on no entry (after the click has ended): the
    // code to answer, or keep_waiting.  Without one such a click answers key_esc.
    std::function<int()> click_elsewhere;
};

// Shows the bar on entry `current` and takes events until one is not the
// list's own: Up and Down move the bar one entry, wrapping round at the
// ends; F1 (and the right button when asked) gives help; Enter answers
// chosen(current); a left click on an entry makes it current and answers
// chosen() of it.  Every other event code comes back as it is.  The bar is
// gone again when this answers, the pointer shown.
int highlight_list_step(const highlight_list& list, int& current);
