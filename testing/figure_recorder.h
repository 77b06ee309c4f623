// A drawing interface that keeps what it is given, for tests that compare
// the flange drawing's figures: with hand-computed ones, with what the
// preview window drew, and with what an SVG document holds.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "documents/flange_drawing.h"

struct recorded_figure {
    enum class kind { world, line, rectangle, ellipse } what;
    double x1, y1, x2, y2;  // world: x_from, y_from, x_to, y_to
    stroke_style style;     // world: solid
    bool upward = false;    // world: whether y runs upward
};

inline std::string describe(const recorded_figure& f) {
    static const char* const names[] = {"world", "line", "rectangle", "ellipse"};
    std::ostringstream text;
    text.precision(17);
    text << names[static_cast<int>(f.what)] << (f.style == stroke_style::dashed ? " dashed" : "")
         << (f.upward ? " upward" : "")
         << " (" << f.x1 << ", " << f.y1 << ")-(" << f.x2 << ", " << f.y2 << ")";
    return text.str();
}

// The same figure, each coordinate within `tolerance` (relative, or
// absolute below 1).
inline bool same_figure(const recorded_figure& a, const recorded_figure& b, double tolerance) {
    auto close = [tolerance](double u, double v) {
        return std::fabs(u - v) <= tolerance * std::max(1.0, std::max(std::fabs(u), std::fabs(v)));
    };
    return a.what == b.what && a.style == b.style && a.upward == b.upward && close(a.x1, b.x1) && close(a.y1, b.y1) &&
           close(a.x2, b.x2) && close(a.y2, b.y2);
}

class figure_recorder final : public drawing_interface {
public:
    std::vector<recorded_figure> figures;

    void world(const drawing_world& w) override {
        figures.push_back({recorded_figure::kind::world, w.x_from, w.y_from, w.x_to, w.y_to,
                           stroke_style::solid, w.y_upward});
    }
    void line(double x1, double y1, double x2, double y2, stroke_style style) override {
        figures.push_back({recorded_figure::kind::line, x1, y1, x2, y2, style});
    }
    void rectangle(double x1, double y1, double x2, double y2, stroke_style style) override {
        figures.push_back({recorded_figure::kind::rectangle, x1, y1, x2, y2, style});
    }
    void ellipse(double x1, double y1, double x2, double y2) override {
        figures.push_back({recorded_figure::kind::ellipse, x1, y1, x2, y2, stroke_style::solid});
    }
};
