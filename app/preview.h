// The flange preview: a window beside the menus that stays open while the
// program goes on, and the Run menu's check mark that says it is open.
#pragma once

struct window;

// The preview's check mark: the first character of the "Preview flange"
// label as drawn, blank (0x20) while the preview is closed and the bullet
// 0x07 while it is open.
extern char preview_mark;
// The preview window while it is open, nullptr otherwise.
extern window* preview_window;

// Closes the preview window if it is open, leaving plain work area in its
// place and the preview mark clear.
void close_preview();

// Redraws an open preview so that it follows the current dimensions, type
// and category (the data screens and the Type and Category commands call
// it after a change).  Until the preview window can be opened there is
// never one to redraw, and it does nothing.
void refresh_preview();
