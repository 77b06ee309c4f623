// World-coordinate drawing: lines, rectangle outlines and ellipse outlines
// given in the units of a drawing (inches for the flange preview), mapped
// onto the graphics surface's viewport and clipped to it.
//
// What: a world rectangle, x from x_from at the viewport's left edge to x_to
// at its right edge, and y from y_from to y_to running either downward (y_from
// at the top row) or upward (y_from at the bottom row), mapped linearly onto
// the viewport (platform/graphics_surface.h) separately in x and in y.  The
// figures take the surface's current colour and write mode; lines and
// rectangles also take a 16-bit line-style mask.
//
// When: a caller narrows the viewport, sets the world rectangle and the
// style, draws, and widens the viewport again; the world rectangle and the
// style stay as they were left until they are set again (surface_set_mode
// does not touch them; they start as the unit square, y downward, solid).
//
// Who: the flange preview (quenmar/preview.cpp) and the tests.
//
// Pixel rule.  With the viewport's pixels vx1 ... vx2 across and vy1 ... vy2
// down, a world point maps to the continuous pixel position
//     X = vx1 + (x - x_from) / (x_to - x_from) * (vx2 - vx1)
//     Y = vy1 + (y - y_from) / (y_to - y_from) * (vy2 - vy1)    (downward)
//     Y = vy2 - (y - y_from) / (y_to - y_from) * (vy2 - vy1)    (upward)
// so the world rectangle's corners fall on the centres of the viewport's
// corner pixels, and a position is drawn in the pixel nearest to it:
// floor(X + 0.5), halves going right and down.
//
// Lines.  A line steps one pixel at a time along the axis on which it is
// longer, from the pixel nearest its first end point to the pixel nearest
// its second; at each step it takes, across, the pixel nearest to the line
// itself.  The pixels therefore depend on the end points alone: the segment
// is clipped in floating point to the viewport's pixel area (vx1 - 0.5 ...
// vx2 + 0.5, and the same in y) only to find which steps to visit, and a
// clipped line shows exactly the pixels of the whole line that lie inside.
// No more steps are visited than the viewport is wide (or high).  Where a
// double cannot place a pixel to a quarter of a pixel (a line through the
// viewport whose end points both lie more than about 2^40 pixels away,
// unless it is level or upright) that pixel is left out.
//
// Line style.  Pixel k of a line, counted from 0 at its first end point (the
// pixels clipped away counted too, so the pattern does not jump at the
// viewport's edge), is drawn when bit k mod 16 of the mask is set, bit 0
// first.  0xFFFF is solid; 0x3333 draws two pixels, skips two, and so on,
// starting with two drawn pixels.
//
// Rectangle outlines.  Both corners are rounded to pixels; the outline runs
// clockwise on the screen from the top-left pixel (top edge, right edge,
// bottom edge, left edge), every pixel once, and the line style's phase runs
// on around the corners.  A rectangle one pixel high or wide is one line.
//
// Ellipse outlines, given by their bounding rectangle and always solid.  The
// rectangle's corners are rounded to pixels; the outline passes through the
// middles of the rounded rectangle's four sides and is mirror-symmetric to
// the pixel about both of its centre lines (for a circle also about its
// diagonals, so a circle of diameter A stays round).  It is found column by
// column where it runs flatter than 45 degrees and row by row where it runs
// steeper, each position rounded to the nearest pixel, so it is closed and
// one pixel thick, and every pixel is drawn once.  Only the columns and rows
// of the viewport are visited: an ellipse many times larger than the
// viewport costs no more than one that fills it.  An ellipse whose bounding
// rectangle reaches more than 2^40 pixels beyond the viewport is not drawn:
// a double no longer places its outline to the pixel there.
//
// Robustness.  A figure with a NaN or an infinity among its coordinates (or
// the world rectangle's), or one that maps beyond the range of a double, or
// a world rectangle of zero width or height, draws nothing.  Every loop runs
// over the viewport's pixels only, so no coordinate makes drawing slow, and
// no pixel outside the viewport is ever written.
#pragma once

#include <cstdint>

enum class world_y_axis {
    downward,  // y_from at the viewport's top row
    upward,    // y_from at the viewport's bottom row
};

constexpr std::uint16_t line_style_solid = 0xFFFF;
constexpr std::uint16_t line_style_dashed = 0x3333;  // two pixels on, two off

void world_set_rectangle(double x_from, double x_to, double y_from, double y_to,
                         world_y_axis direction);
void world_set_line_style(std::uint16_t mask);
std::uint16_t world_line_style();

// The pixel a world point is drawn in under the current viewport and world
// rectangle (it may lie outside the viewport).  Answers false when the point
// does not map to a finite position within the range of an int.
bool world_to_pixel(double x, double y, int& pixel_x, int& pixel_y);

void world_line(double x1, double y1, double x2, double y2);
void world_rectangle(double x1, double y1, double x2, double y2);
void world_ellipse(double x1, double y1, double x2, double y2);
