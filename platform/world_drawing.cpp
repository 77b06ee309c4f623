#include "platform/world_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/graphics_surface.h"

namespace {

struct world_rectangle_state {
    double x_from = 0.0, x_to = 1.0, y_from = 0.0, y_to = 1.0;
    world_y_axis direction = world_y_axis::downward;
};
world_rectangle_state world;
std::uint16_t style_mask = line_style_solid;

// Within this distance of the viewport a double holds pixel positions, their
// halves and the products of drawing with room to spare; beyond it ellipses
// are not drawn and lines are not clipped by their parameter.
constexpr double reach_pixels = 1099511627776.0;  // 2^40

struct point {
    double x, y;
};

bool finite(double v) { return std::isfinite(v); }

double nearest_pixel(double v) { return std::floor(v + 0.5); }

// Continuous pixel position of a world point; false when it is not finite.
bool map_point(const surface_area& view, double x, double y, point& p) {
    const double tx = (x - world.x_from) / (world.x_to - world.x_from);
    const double ty = (y - world.y_from) / (world.y_to - world.y_from);
    p.x = view.x1 + tx * (view.x2 - view.x1);
    p.y = world.direction == world_y_axis::downward ? view.y1 + ty * (view.y2 - view.y1)
                                                    : view.y2 - ty * (view.y2 - view.y1);
    return finite(p.x) && finite(p.y);
}

bool style_draws(long phase) { return (style_mask >> (phase & 15)) & 1; }

// How many whole pixels lie between two rounded positions, modulo 16: the
// phase offset of the line style (exact while the distance is below 2^53,
// and merely some phase beyond, where nothing is visible anyway).
long phase_between(double from, double to) {
    return static_cast<long>(std::fmod(std::fabs(to - from), 16.0));
}

// Liang-Barsky: shrinks [t0, t1] to the part of p + t d inside
// [low, high]; false when nothing is left.
bool clip_axis(double p, double d, double low, double high, double& t0, double& t1) {
    if (d == 0.0) return p >= low && p <= high;
    double ta = (low - p) / d;
    double tb = (high - p) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    return t0 <= t1;
}

// A pixel given as a double that may lie anywhere.
void plot_inside(const surface_area& view, double x, double y) {
    if (x < view.x1 || x > view.x2 || y < view.y1 || y > view.y2) return;
    surface_plot(static_cast<int>(x), static_cast<int>(y));
}

// Whether a pixel position lies within `reach_pixels` of the viewport.
bool within_reach(const surface_area& view, point p) {
    return std::fabs(p.x - view.x1) <= reach_pixels && std::fabs(p.x - view.x2) <= reach_pixels &&
           std::fabs(p.y - view.y1) <= reach_pixels && std::fabs(p.y - view.y2) <= reach_pixels;
}

void pixel_line(const surface_area& view, point a, point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (!finite(dx) || !finite(dy)) return;

    // One pixel per step along the longer axis (major), the other (minor)
    // rounded from the line itself, measured from the nearer end point so
    // that a far end point costs no precision near the viewport.  The
    // pixels depend on the end points only, never on the clipping.
    const bool along_x = std::fabs(dx) >= std::fabs(dy);
    const double major_a = along_x ? a.x : a.y, minor_a = along_x ? a.y : a.x;
    const double major_b = along_x ? b.x : b.y, minor_b = along_x ? b.y : b.x;
    const double major_d = along_x ? dx : dy;
    const double slope = major_d == 0.0 ? 0.0 : (along_x ? dy : dx) / major_d;
    const double first = nearest_pixel(major_a);
    const double last = nearest_pixel(major_b);
    const int step = last >= first ? 1 : -1;

    // The steps to visit: the line's own within the viewport's span, and,
    // while the end points are near enough for the clip to be exact, only
    // those of the part clipped to the viewport's pixel area, with one more
    // on each side against rounding.
    const int view_low = along_x ? view.x1 : view.y1;
    const int view_high = along_x ? view.x2 : view.y2;
    double low = std::max(std::min(first, last), static_cast<double>(view_low));
    double high = std::min(std::max(first, last), static_cast<double>(view_high));
    if (within_reach(view, a) && within_reach(view, b)) {
        double t0 = 0.0, t1 = 1.0;
        if (!clip_axis(a.x, dx, view.x1 - 0.5, view.x2 + 0.5, t0, t1)) return;
        if (!clip_axis(a.y, dy, view.y1 - 0.5, view.y2 + 0.5, t0, t1)) return;
        const double clip_a = nearest_pixel(major_a + t0 * major_d);
        const double clip_b = nearest_pixel(major_a + t1 * major_d);
        low = std::max(low, std::min(clip_a, clip_b) - 1.0);
        high = std::min(high, std::max(clip_a, clip_b) + 1.0);
    }
    if (low > high) return;
    const int from = static_cast<int>(step > 0 ? low : high);
    const int to = static_cast<int>(step > 0 ? high : low);
    long phase = phase_between(first, from);
    for (int i = from;; i += step, ++phase) {
        const bool from_a = std::fabs(i - major_a) <= std::fabs(i - major_b);
        const double major_near = from_a ? major_a : major_b;
        const double minor_near = from_a ? minor_a : minor_b;
        const double run = (i - major_near) * slope;
        // A bound on the rounding errors of the sum: beyond a quarter pixel
        // (both end points far away, the line neither level nor upright)
        // the pixel cannot be placed and is left out.
        const double error = 8.0 * std::numeric_limits<double>::epsilon() *
                             (std::fabs(minor_near) + 2.0 * std::fabs(run));
        if (style_draws(phase) && error <= 0.25) {
            const double m = nearest_pixel(minor_near + run);
            if (along_x) plot_inside(view, i, m);
            else plot_inside(view, m, i);
        }
        if (i == to) break;
    }
}

// Half the ellipse's chord, in doubled pixel units, at doubled distance t
// from its centre line along the axis of half-length `along`, the other
// half-axis being `across`.  The product form keeps the precision where t
// comes close to `along`.
double chord(double t, double along, double across) {
    if (along == 0.0) return across;
    return across * std::sqrt((along - t) * (along + t)) / along;
}

// The doubled offset nearest to v that has the parity of n (pixel centres
// lie at offsets of that parity from the centre), within [0, n].
double nearest_offset(double v, double n) {
    const double parity = std::fmod(n, 2.0);
    const double offset = parity + 2.0 * std::floor((v - parity) / 2.0 + 0.5);
    return std::clamp(offset, parity, n);
}

// A rectangle of world corners rounded to pixels, still as doubles: it may
// lie far off the screen.
struct pixel_box {
    double left, top, right, bottom;
};

bool rounded_box(const surface_area& view, double x1, double y1, double x2, double y2, pixel_box& box) {
    point a, b;
    if (view.empty || !map_point(view, x1, y1, a) || !map_point(view, x2, y2, b)) return false;
    box = {nearest_pixel(std::min(a.x, b.x)), nearest_pixel(std::min(a.y, b.y)),
           nearest_pixel(std::max(a.x, b.x)), nearest_pixel(std::max(a.y, b.y))};
    return true;
}

}  // namespace

void world_set_rectangle(double x_from, double x_to, double y_from, double y_to,
                         world_y_axis direction) {
    world = world_rectangle_state{x_from, x_to, y_from, y_to, direction};
}

void world_set_line_style(std::uint16_t mask) { style_mask = mask; }

std::uint16_t world_line_style() { return style_mask; }

bool world_to_pixel(double x, double y, int& pixel_x, int& pixel_y) {
    point p;
    if (!map_point(surface_viewport(), x, y, p)) return false;
    const double px = nearest_pixel(p.x);
    const double py = nearest_pixel(p.y);
    constexpr double low = -2147483648.0, high = 2147483647.0;
    if (px < low || px > high || py < low || py > high) return false;
    pixel_x = static_cast<int>(px);
    pixel_y = static_cast<int>(py);
    return true;
}

void world_line(double x1, double y1, double x2, double y2) {
    const surface_area view = surface_viewport();
    point a, b;
    if (view.empty || !map_point(view, x1, y1, a) || !map_point(view, x2, y2, b)) return;
    pixel_line(view, a, b);
}

void world_rectangle(double x1, double y1, double x2, double y2) {
    const surface_area view = surface_viewport();
    pixel_box box;
    if (!rounded_box(view, x1, y1, x2, y2, box)) return;
    const auto [left, top, right, bottom] = box;
    const double width = right - left;
    const double height = bottom - top;

    // One straight run of the outline, from `start` to `end` along one axis
    // at a fixed position on the other, its first pixel at `phase` around
    // the outline; only the part inside the viewport is visited.
    auto run = [&view](bool horizontal, double fixed, double start, double end, double phase) {
        const int fixed_low = horizontal ? view.y1 : view.x1;
        const int fixed_high = horizontal ? view.y2 : view.x2;
        if (fixed < fixed_low || fixed > fixed_high) return;
        const int low = horizontal ? view.x1 : view.y1;
        const int high = horizontal ? view.x2 : view.y2;
        const double first = std::max(std::min(start, end), static_cast<double>(low));
        const double last = std::min(std::max(start, end), static_cast<double>(high));
        if (first > last) return;
        const int step = end >= start ? 1 : -1;
        const int from = static_cast<int>(step > 0 ? first : last);
        const int to = static_cast<int>(step > 0 ? last : first);
        long k = static_cast<long>(std::fmod(phase + std::fabs(from - start), 16.0));
        for (int i = from;; i += step, ++k) {
            if (style_draws(k)) {
                if (horizontal) surface_plot(i, static_cast<int>(fixed));
                else surface_plot(static_cast<int>(fixed), i);
            }
            if (i == to) break;
        }
    };

    if (height == 0.0) {
        run(true, top, left, right, 0.0);
        return;
    }
    if (width == 0.0) {
        run(false, left, top, bottom, 0.0);
        return;
    }
    run(true, top, left, right, 0.0);
    run(false, right, top + 1.0, bottom, width + 1.0);
    run(true, bottom, right - 1.0, left, width + height + 1.0);
    if (height > 1.0) run(false, left, bottom - 1.0, top + 1.0, 2.0 * width + height + 1.0);
}

void world_ellipse(double x1, double y1, double x2, double y2) {
    const surface_area view = surface_viewport();
    pixel_box box;
    if (!rounded_box(view, x1, y1, x2, y2, box)) return;
    const auto [left, top, right, bottom] = box;
    for (double edge : {left - view.x2, view.x1 - right, top - view.y2, view.y1 - bottom})
        if (std::fabs(edge) > reach_pixels) return;

    // Doubled pixel units about the centre: the centre (possibly halfway
    // between pixels) is at offset 0, pixel centres at offsets of the
    // parity of the size, the half-axes are the sizes themselves.
    const double across = right - left;  // half-axis in x, doubled units
    const double down = bottom - top;    // half-axis in y
    const double centre_x = left + right;  // twice the centre's position
    const double centre_y = top + bottom;
    if (across == 0.0 && down == 0.0) {
        plot_inside(view, left, top);
        return;
    }
    // The outline's 45-degree points: flatter between them across the top
    // and bottom, steeper around the sides.  Each pass reaches half a pixel
    // (one doubled unit) past them, so that the pixel nearest a 45-degree
    // point is found even when pixel centres straddle it.
    const double diagonal = std::sqrt(across * across + down * down);
    const double flat_reach = across * across / diagonal + 1.0;
    const double steep_reach = down * down / diagonal + 1.0;
    auto flat_offset = [&](double u) { return nearest_offset(chord(u, across, down), down); };

    const int column_first = static_cast<int>(std::max(left, static_cast<double>(view.x1)));
    const int column_last = static_cast<int>(std::min(right, static_cast<double>(view.x2)));
    for (int x = column_first; x <= column_last; ++x) {
        const double u = std::fabs(2.0 * x - centre_x);
        if (u > flat_reach) continue;
        const double v = flat_offset(u);
        plot_inside(view, x, (centre_y + v) / 2.0);
        if (v != 0.0) plot_inside(view, x, (centre_y - v) / 2.0);
    }
    const int row_first = static_cast<int>(std::max(top, static_cast<double>(view.y1)));
    const int row_last = static_cast<int>(std::min(bottom, static_cast<double>(view.y2)));
    for (int y = row_first; y <= row_last; ++y) {
        const double v = std::fabs(2.0 * y - centre_y);
        if (v > steep_reach) continue;
        const double u = nearest_offset(chord(v, down, across), across);
        if (u <= flat_reach && flat_offset(u) == v) continue;  // the column pass drew it
        plot_inside(view, (centre_x + u) / 2.0, y);
        if (u != 0.0) plot_inside(view, (centre_x - u) / 2.0, y);
    }
}
