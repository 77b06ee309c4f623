#include <cmath>

#include "qmr/package_pdf.h"

namespace {

// A figure off the numbers (a NaN that passed the checks) is left out.
bool finite_figure(double x1, double y1, double x2, double y2) {
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

}  // namespace

void sheet_collector::line(double x1, double y1, double x2, double y2, stroke_style style) {
    if (finite_figure(x1, y1, x2, y2))
        figures.push_back({sheet_figure::kind::line, x1, y1, x2, y2, style});
}

void sheet_collector::rectangle(double x1, double y1, double x2, double y2, stroke_style style) {
    if (finite_figure(x1, y1, x2, y2))
        figures.push_back({sheet_figure::kind::rectangle, x1, y1, x2, y2, style});
}

void sheet_collector::ellipse(double x1, double y1, double x2, double y2) {
    if (finite_figure(x1, y1, x2, y2))
        figures.push_back({sheet_figure::kind::ellipse, x1, y1, x2, y2, stroke_style::solid});
}

void sheet_collector::cut_outline(const std::vector<drawing_point>& corners_in) {
    for (const drawing_point& p : corners_in)
        if (!finite_figure(p.x_in, p.y_in, p.x_in, p.y_in)) return;
    cuts.push_back(corners_in);
}
