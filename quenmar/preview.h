// The flange preview: the current flange drawn to scale in a window over the
// work area (rows 4-29, columns 2-69, white with a 4-pixel dark grey frame),
// which stays open beside the menus, message boxes and data screens while
// the program goes on: their windows save and restore it like any other
// pixels.  A blind flange shows its front view beside its side view; a flat
// or raised face shows the front view beside a section through flange and
// hub, or, switched with the view icon, the enlarged half-section of the
// ring near the face.  The figures come from documents/flange_drawing.h, the
// same that qmr draw writes; the description stands centred on row 5.
#pragma once

#include <cstdint>

struct window;

// The preview's check mark: the first character of the " Preview flange"
// label as drawn, blank (0x20) while the preview is closed and the bullet
// 0x07 from the moment the geometry check has passed and the window opens.
extern char preview_mark;
// The preview window while it is open, nullptr otherwise.
extern window* preview_window;
// 0 the front view and section, 1 the enlarged half-section.  0 whenever
// the window opens; only preview_command sets it to 1.
extern std::int16_t preview_view;

// The Run menu's " Preview flange": closes an open preview (leaving plain
// work area and the mark clear), or runs check_geometry and, when it
// passes, sets the mark, opens the window with preview_view 0 and draws the
// blind flange (type 0) or the front view and section (types 1 and 2); any
// other type leaves the window empty.  A design that fails the check opens
// nothing: the check has shown its messages.
void toggle_preview();
// The view icon: lets the click or key that ran it end, then does nothing
// for a blind flange; opens the preview when it is closed; otherwise
// switches preview_view and draws the other view in the cleared window,
// without checking the geometry again.
void preview_command();
// Redraws an open preview so that it follows the current dimensions, type
// and category: closes it and runs toggle_preview, so it shows the front
// view again, or stays closed with its mark clear when the changed design
// fails the geometry check.  Nothing when the preview is closed.  The Type
// and Category commands and the bolt, flange and gasket screens call it
// after they have changed the design.
void refresh_preview();
// Closes the preview window if it is open, leaving plain work area in its
// place and the preview mark clear (also for the exit, New and Open
// commands).
void close_preview();

// Each draws one view into the window at w's position: the window's pixel
// rectangle becomes the drawing area, with the view's world rectangle,
// black and the solid style; the description is drawn centred on the
// window's second row in blue on white; then the whole screen is the
// drawing area again, with the solid style.
void draw_blind_flange(const window* w);
void draw_section_view(const window* w);
void draw_detail_view(const window* w);
