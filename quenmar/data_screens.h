// The six data screens on which the design's inputs are typed and changed:
// bolts, flange dimensions, gasket, materials, working pressure and the
// external moment, and the small window that asks the head attachment
// factor of a blind flange.
//
// A screen is a framed window with a line for every input (symbol,
// description, value, unit).  It shows and asks only the inputs that the
// current flange type and category use; the others keep their "X"
// placeholders on the screen and their values in the design.  The user goes
// through the values one after the other, typing a new one or pressing
// Enter to keep the old, and then answers the screen's question: no goes
// through the values again, yes closes the screen.  There is no other way
// out.  The values are stored straight into flange_design (and
// external_moment) without range checks: the geometry checks and the
// analyses judge them.  Opening any screen discards the last analysis.
#pragma once

#include <cstdint>

struct window;

void bolt_screen();
void flange_screen();
void gasket_screen();
void material_screen();
void pressure_screen();
void moment_screen();

// The six screens in a row, as a new design needs them: flange, bolts,
// gasket, materials, pressure, moment.
void enter_all_data();

// The "Modify what?" list at row 10, column 45, on the Modify menu's items:
// choosing one runs that screen; anything else closes the list.
void modify_command();

// The question bar on the bottom row of `screen` (a window that is open),
// the question centred in yellow on light red.  Enter, Y, y and a click of
// the left button anywhere answer yes (1); Esc, N and n answer no (0);
// everything else is ignored.  The bar is removed before it answers, and a
// click is waited out until its button is released, so that it cannot
// reach the next field or screen.
std::int16_t confirm_values(const window* screen, const char* question);

// The head attachment factor C of a blind flange, in a window of its own:
// shows head_factor, lets the user type a new one and confirm it, stores it
// in head_factor and answers it.  The value is not checked here.
double ask_head_factor();
