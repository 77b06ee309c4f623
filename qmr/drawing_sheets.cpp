#include "qmr/drawing_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "qmr/drawing_scale.h"

namespace {

// Dimensions: lines a step apart from the view outwards, type beside them.
constexpr double dimension_step_pt = 15.0;
constexpr type_style dimension_type{face::sans, 7.0};
constexpr double extension_gap_pt = 1.5;   // between the part and an extension line
constexpr double extension_over_pt = 2.5;  // an extension line past its dimension line
constexpr double text_gap_pt = 2.0;        // between a dimension line and its value
constexpr double clearance_pt = 0.75;      // kept free about a value
constexpr double arrow_length_pt = 5.0;
constexpr double arrow_half_width_pt = 1.5;
constexpr double hatch_pitch_pt = 4.0;

constexpr double outline_width_pt = 0.6;
constexpr double thin_width_pt = 0.3;
constexpr double dash_pt[] = {3.0, 2.0};
// A centre line: long dash, gap, short dash, gap.
constexpr double chain_pt[] = {12.0, 2.0, 2.0, 2.0};
constexpr double centre_over_pt = 6.0;  // a centre line past the outline it marks

struct point {
    double x, y;
};
struct segment {
    point a, b;
};
struct box {
    double x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
};

// Whether any part of the segment lies within the box (Liang-Barsky).
bool crosses(const segment& s, const box& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {s.a.x - r.x0, r.x1 - s.a.x, s.a.y - r.y0, r.y1 - s.a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

bool overlaps(const box& a, const box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Even-odd: whether p lies within the closed outline.
bool within(const std::vector<point>& outline, point p) {
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const point& a = outline[i];
        const point& b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// A dimension as laid out on the page: its line along the u axis (x for a
// horizontal dimension, y for a vertical one) at v = at, from u = a to b.
struct laid_dimension {
    const dimension_mark* mark;
    bool vertical;
    double at, a, b;
    double reach;  // how far the line runs past its ends (arrowheads outside)
    std::string value;
    double length, thickness, to_baseline;  // of the value's text
};

class sheet_writer {
public:
    sheet_writer(package_pages& pages, const drawing_sheet& sheet, int number, int count)
        : p_(pages), s_(sheet), number_(number), count_(count) {}
    void write();

private:
    double page_x(double x) const { return view_left_ + sx_ * (x - world_.x_from) * k_; }
    double page_y(double y) const {
        return world_.y_upward ? view_top_ + view_height_ - sy_ * (y - world_.y_from) * k_
                               : view_top_ + sy_ * (y - world_.y_from) * k_;
    }
    point on_page(double x, double y) const { return {page_x(x), page_y(y)}; }

    void place_view();
    void figures();
    void hatching();
    void centre_lines();
    void lay_out_dimensions();
    void dimension_lines(const laid_dimension& d);
    void place_value(const laid_dimension& d);
    // How many lines, outlines, values and edges a value's box would meet.
    int conflicts(const box& r) const;
    void title_block();
    void add(point a, point b) { segments_.push_back({a, b}); }

    package_pages& p_;
    const drawing_sheet& s_;
    int number_, count_;
    drawing_world world_{0.0, 1.0, 0.0, 1.0, false};
    double k_ = 1.0, sx_ = 1.0, sy_ = 1.0, view_left_ = 0.0, view_top_ = 0.0, view_height_ = 0.0;
    box area_{};
    std::vector<segment> segments_;          // every stroke on the sheet
    std::vector<std::vector<point>> cuts_;   // the hatched outlines
    std::vector<box> values_;                // values set so far
    std::vector<laid_dimension> dimensions_;
};

void sheet_writer::place_view() {
    const double width = p_.width(), height = p_.height();
    area_ = {frame_margin_pt + view_gap_pt, frame_margin_pt + view_gap_pt, width - frame_margin_pt - view_gap_pt,
             height - frame_margin_pt - title_block_pt - view_gap_pt};
    world_ = s_.world_in;
    k_ = points_per_inch / s_.denominator;
    sx_ = world_.x_to >= world_.x_from ? 1.0 : -1.0;
    sy_ = world_.y_to >= world_.y_from ? 1.0 : -1.0;
    const double view_width = std::fabs(world_.x_to - world_.x_from) * k_;
    view_height_ = std::fabs(world_.y_to - world_.y_from) * k_;
    view_left_ = area_.x0 + (area_.x1 - area_.x0 - view_width) / 2;
    view_top_ = area_.y0 + (area_.y1 - area_.y0 - view_height_) / 2;
}

void sheet_writer::figures() {
    cairo_t* cr = p_.cr;
    cairo_save(cr);
    cairo_set_line_width(cr, outline_width_pt);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    for (const sheet_figure& f : s_.figures) {
        cairo_set_dash(cr, dash_pt, f.style == stroke_style::dashed ? 2 : 0, 0.0);
        const point p1 = on_page(f.x1_in, f.y1_in), p2 = on_page(f.x2_in, f.y2_in);
        switch (f.what) {
        case sheet_figure::kind::line:
            cairo_move_to(cr, p1.x, p1.y);
            cairo_line_to(cr, p2.x, p2.y);
            add(p1, p2);
            break;
        case sheet_figure::kind::rectangle: {
            const box r{std::fmin(p1.x, p2.x), std::fmin(p1.y, p2.y), std::fmax(p1.x, p2.x), std::fmax(p1.y, p2.y)};
            cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            add({r.x0, r.y0}, {r.x1, r.y0});
            add({r.x1, r.y0}, {r.x1, r.y1});
            add({r.x1, r.y1}, {r.x0, r.y1});
            add({r.x0, r.y1}, {r.x0, r.y0});
            break;
        }
        case sheet_figure::kind::ellipse: {
            const double rx = std::fabs(p2.x - p1.x) / 2, ry = std::fabs(p2.y - p1.y) / 2;
            const point c{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
            if (rx == 0.0 || ry == 0.0) {
                cairo_move_to(cr, p1.x, p1.y);
                cairo_line_to(cr, p2.x, p2.y);
                add(p1, p2);
                break;
            }
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_scale(cr, rx, ry);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2 * M_PI);
            cairo_restore(cr);
            // The outline as 64 chords, a little outside the curve so that
            // no value touches it.
            constexpr int chords = 64;
            const double grow = 1.0 / std::cos(M_PI / chords);
            for (int i = 0; i < chords; ++i) {
                const double u = 2 * M_PI * i / chords, w = 2 * M_PI * (i + 1) / chords;
                add({c.x + grow * rx * std::cos(u), c.y + grow * ry * std::sin(u)},
                    {c.x + grow * rx * std::cos(w), c.y + grow * ry * std::sin(w)});
            }
            break;
        }
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The centre lines of a front view, drawn thin in chain: the axes through
// the centre of the largest circle (the flange's outside), the horizontal
// one on across the section or side view beside it, whose axis it is; and
// the bolt circle through the holes' centres.  A view with no circle (the
// enlarged half-section) has none.  Values are set clear of them as of any
// line.
void sheet_writer::centre_lines() {
    const sheet_figure* outside = nullptr;
    double radius = 0.0, right = -HUGE_VAL, left = HUGE_VAL;
    for (const sheet_figure& f : s_.figures) {
        const point p1 = on_page(f.x1_in, f.y1_in), p2 = on_page(f.x2_in, f.y2_in);
        right = std::max({right, p1.x, p2.x});
        left = std::min({left, p1.x, p2.x});
        if (f.what != sheet_figure::kind::ellipse) continue;
        const double r = std::fabs(p2.x - p1.x) / 2;
        if (r > radius) {
            radius = r;
            outside = &f;
        }
    }
    if (outside == nullptr || !(radius > 0.0)) return;
    const point a = on_page(outside->x1_in, outside->y1_in), b = on_page(outside->x2_in, outside->y2_in);
    const point c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The bolt holes: the circles whose centres stand off the axis, all at
    // one distance from it.
    double bolt_circle = 0.0;
    for (const sheet_figure& f : s_.figures) {
        if (f.what != sheet_figure::kind::ellipse || &f == outside) continue;
        const point p1 = on_page(f.x1_in, f.y1_in), p2 = on_page(f.x2_in, f.y2_in);
        const double off = std::hypot((p1.x + p2.x) / 2 - c.x, (p1.y + p2.y) / 2 - c.y);
        if (off > 0.01 * radius) {
            bolt_circle = off;
            break;
        }
    }
    cairo_t* cr = p_.cr;
    cairo_save(cr);
    cairo_set_line_width(cr, thin_width_pt);
    cairo_set_dash(cr, chain_pt, 4, 0.0);
    const auto chain = [&](point from, point to) {
        cairo_move_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
        cairo_stroke(cr);
        add(from, to);
    };
    chain({std::max(left, c.x - radius) - centre_over_pt, c.y}, {right + centre_over_pt, c.y});
    chain({c.x, c.y - radius - centre_over_pt}, {c.x, c.y + radius + centre_over_pt});
    if (bolt_circle > 0.0) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, bolt_circle, 0.0, 2 * M_PI);
        cairo_stroke(cr);
        constexpr int chords = 64;
        for (int i = 0; i < chords; ++i) {
            const double u = 2 * M_PI * i / chords, w = 2 * M_PI * (i + 1) / chords;
            add({c.x + bolt_circle * std::cos(u), c.y + bolt_circle * std::sin(u)},
                {c.x + bolt_circle * std::cos(w), c.y + bolt_circle * std::sin(w)});
        }
    }
    cairo_restore(cr);
}

void sheet_writer::hatching() {
    cairo_t* cr = p_.cr;
    for (const std::vector<drawing_point>& outline : s_.cuts) {
        std::vector<point> corners;
        for (const drawing_point& q : outline) corners.push_back(on_page(q.x_in, q.y_in));
        box bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const point& q : corners)
            bounds = {std::min(bounds.x0, q.x), std::min(bounds.y0, q.y), std::max(bounds.x1, q.x),
                      std::max(bounds.y1, q.y)};
        cuts_.push_back(corners);
        cairo_save(cr);
        cairo_move_to(cr, corners[0].x, corners[0].y);
        for (const point& q : corners) cairo_line_to(cr, q.x, q.y);
        cairo_close_path(cr);
        cairo_clip(cr);
        cairo_set_line_width(cr, thin_width_pt);
        // Lines at 45 degrees, on one pitch for the whole sheet so that the
        // cut pieces of one part read as one.
        const double from = std::floor((bounds.x0 - bounds.y1) / hatch_pitch_pt) * hatch_pitch_pt;
        for (double c = from; c <= bounds.x1 - bounds.y0; c += hatch_pitch_pt) {
            cairo_move_to(cr, c + bounds.y0, bounds.y0);
            cairo_line_to(cr, c + bounds.y1, bounds.y1);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// A filled arrowhead with its tip at (x, y), pointing along (dx, dy).
void arrowhead(cairo_t* cr, double x, double y, double dx, double dy) {
    const double nx = -dy, ny = dx;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - dx * arrow_length_pt + nx * arrow_half_width_pt,
                  y - dy * arrow_length_pt + ny * arrow_half_width_pt);
    cairo_line_to(cr, x - dx * arrow_length_pt - nx * arrow_half_width_pt,
                  y - dy * arrow_length_pt - ny * arrow_half_width_pt);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void sheet_writer::lay_out_dimensions() {
    const length_unit& unit = p_.contents.units;
    for (const dimension_mark& mark : s_.dimensions) {
        const point p1 = on_page(mark.x1_in, mark.y1_in), p2 = on_page(mark.x2_in, mark.y2_in);
        if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y)) continue;
        laid_dimension d{&mark, mark.axis == dimension_axis::vertical, 0, 0, 0, 0, "", 0, 0, 0};
        // Which way on the page is outwards: the side's world direction
        // through the view's mapping.
        const double world_sign = d.vertical ? sx_ : (world_.y_upward ? -sy_ : sy_);
        const double base = d.vertical ? page_x(mark.line_at_in) : page_y(mark.line_at_in);
        d.at = base + world_sign * mark.side * dimension_step_pt * mark.tier;
        d.a = d.vertical ? std::fmin(p1.y, p2.y) : std::fmin(p1.x, p2.x);
        d.b = d.vertical ? std::fmax(p1.y, p2.y) : std::fmax(p1.x, p2.x);
        d.reach = d.b - d.a >= 2.5 * arrow_length_pt ? 0.0 : 2.5 * arrow_length_pt;
        char value[64];
        std::snprintf(value, sizeof value, "%s = %.*f", mark.symbol, unit.decimals, mark.value_in * unit.per_inch);
        d.value = value;
        d.length = p_.type.width(d.value, dimension_type);
        d.thickness = p_.type.height(0.0, d.value, dimension_type, {1});
        d.to_baseline = p_.type.baseline(dimension_type);
        // The extension lines, from the points across the axis to past the
        // line, and the line itself: obstacles for every value.
        for (const point& q : {p1, p2}) {
            const double from = d.vertical ? q.x : q.y;
            const double direction = d.at >= from ? 1.0 : -1.0;
            const double start = from + direction * extension_gap_pt, end = d.at + direction * extension_over_pt;
            if (d.vertical) add({start, q.y}, {end, q.y});
            else add({q.x, start}, {q.x, end});
        }
        if (d.vertical) add({d.at, d.a - d.reach}, {d.at, d.b + d.reach});
        else add({d.a - d.reach, d.at}, {d.b + d.reach, d.at});
        dimensions_.push_back(d);
    }
}

void sheet_writer::dimension_lines(const laid_dimension& d) {
    cairo_t* cr = p_.cr;
    const dimension_mark& mark = *d.mark;
    const point p1 = on_page(mark.x1_in, mark.y1_in), p2 = on_page(mark.x2_in, mark.y2_in);
    cairo_set_line_width(cr, thin_width_pt);
    for (const point& q : {p1, p2}) {
        const double from = d.vertical ? q.x : q.y;
        const double direction = d.at >= from ? 1.0 : -1.0;
        const double start = from + direction * extension_gap_pt, end = d.at + direction * extension_over_pt;
        if (d.vertical) {
            cairo_move_to(cr, start, q.y);
            cairo_line_to(cr, end, q.y);
        } else {
            cairo_move_to(cr, q.x, start);
            cairo_line_to(cr, q.x, end);
        }
    }
    // The dimension line between the extension lines, arrowheads at its
    // ends: inside when they fit, else outside pointing in.
    if (d.vertical) {
        cairo_move_to(cr, d.at, d.a - d.reach);
        cairo_line_to(cr, d.at, d.b + d.reach);
    } else {
        cairo_move_to(cr, d.a - d.reach, d.at);
        cairo_line_to(cr, d.b + d.reach, d.at);
    }
    cairo_stroke(cr);
    const double towards_a = d.reach == 0.0 ? -1.0 : 1.0;
    if (d.vertical) {
        arrowhead(cr, d.at, d.a, 0.0, towards_a);
        arrowhead(cr, d.at, d.b, 0.0, -towards_a);
    } else {
        arrowhead(cr, d.a, d.at, towards_a, 0.0);
        arrowhead(cr, d.b, d.at, -towards_a, 0.0);
    }
}

int sheet_writer::conflicts(const box& r) const {
    const box kept{r.x0 - clearance_pt, r.y0 - clearance_pt, r.x1 + clearance_pt, r.y1 + clearance_pt};
    int count = 0;
    if (kept.x0 < area_.x0 || kept.y0 < area_.y0 || kept.x1 > area_.x1 || kept.y1 > area_.y1) count += 100;
    for (const segment& s : segments_) count += crosses(s, kept) ? 1 : 0;
    for (const box& v : values_) count += overlaps(v, kept) ? 10 : 0;
    for (const std::vector<point>& outline : cuts_)
        for (const point& corner : {point{kept.x0, kept.y0}, point{kept.x1, kept.y0}, point{kept.x0, kept.y1},
                                    point{kept.x1, kept.y1}})
            count += within(outline, corner) ? 1 : 0;
    return count;
}

void sheet_writer::place_value(const laid_dimension& d) {
    // Candidates along the line (u) on either side of it (v): centred, then
    // further along, then beyond either end; the first that meets nothing,
    // or else the one that meets least.
    std::vector<double> along;
    const double free_from = d.a + text_gap_pt, free_to = d.b - text_gap_pt - d.length;
    if (free_to >= free_from)
        for (const double f : {0.5, 0.35, 0.65, 0.2, 0.8, 0.05, 0.95, 0.0, 1.0})
            along.push_back(free_from + f * (free_to - free_from));
    const double before = d.a - d.reach - 2 * text_gap_pt - d.length, beyond = d.b + d.reach + 2 * text_gap_pt;
    along.push_back(d.vertical ? before : beyond);
    along.push_back(d.vertical ? beyond : before);
    for (int step = 1; step <= 6; ++step) {
        along.push_back(beyond + step * 6.0);
        along.push_back(before - step * 6.0);
    }
    box best{};
    int least = std::numeric_limits<int>::max();
    for (const double side : {-1.0, 1.0}) {
        const double v0 = side < 0 ? d.at - text_gap_pt - d.thickness : d.at + text_gap_pt;
        for (const double u0 : along) {
            const box r = d.vertical ? box{v0, u0, v0 + d.thickness, u0 + d.length}
                                     : box{u0, v0, u0 + d.length, v0 + d.thickness};
            const int n = conflicts(r);
            if (n < least) {
                least = n;
                best = r;
            }
            if (n == 0) break;
        }
        if (least == 0) break;
    }
    values_.push_back(best);
    cairo_t* cr = p_.cr;
    if (d.vertical) {
        // Reading from below: the baseline along the box's right-hand side
        // turned up the page.
        cairo_save(cr);
        cairo_translate(cr, best.x0 + d.to_baseline, best.y1);
        cairo_rotate(cr, -M_PI / 2);
        p_.type.line_at_baseline(0.0, 0.0, d.value, dimension_type);
        cairo_restore(cr);
    } else {
        p_.type.line_at_baseline(best.x0, best.y0 + d.to_baseline, d.value, dimension_type);
    }
}

void sheet_writer::title_block() {
    cairo_t* cr = p_.cr;
    const package_contents& c = p_.contents;
    const double left = frame_margin_pt, right = p_.width() - frame_margin_pt;
    const double bottom = p_.height() - frame_margin_pt, top = bottom - title_block_pt, middle = top + title_block_pt / 2;
    cairo_set_line_width(cr, outline_width_pt);
    cairo_rectangle(cr, left, frame_margin_pt, right - left, bottom - frame_margin_pt);
    cairo_stroke(cr);
    stroke_line(cr, left, top, right, top, outline_width_pt);
    stroke_line(cr, left, middle, right, middle, thin_width_pt);

    struct cell {
        const char* label;
        std::string value;
        double share;  // of the width
    };
    const document_identity& id = c.identity;
    const std::string sheet = std::to_string(number_) + " of " + std::to_string(count_);
    const std::vector<cell> rows[] = {
        {{"Title", s_.caption + " \xE2\x80\x94 " + c.title, 0.46},
         {"Job", id.job.empty() ? c.description : id.job, 0.24},
         {"Document number", id.document_number, 0.20},
         {"Revision", id.revision, 0.10}},
        {{"Flange", c.kind + " \xE2\x80\x94 " + c.file_name, 0.46},
         {"Scale", scale_text(s_.denominator), 0.08},
         {"Units", c.units.name, 0.08},
         {"Sheet", sheet, 0.08},
         {"Page", p_.page_text().substr(5), 0.10},
         {"Date", c.date, 0.10},
         {"Drawn", id.prepared_by, 0.10}},
    };
    const type_style label{face::sans, 5.5}, value{face::sans_bold, 8.0};
    double y = top;
    for (const std::vector<cell>& row : rows) {
        double x = left;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double w = row[i].share * (right - left);
            if (i > 0) stroke_line(cr, x, y, x, y + title_block_pt / 2, thin_width_pt);
            p_.type.draw(x + 3.0, y + 1.5, w - 6.0, row[i].label, label, {1});
            p_.type.draw(x + 3.0, y + 9.0, w - 6.0, row[i].value, value, {2});
            x += w;
        }
        y += title_block_pt / 2;
    }
}

void sheet_writer::write() {
    p_.begin(true);
    p_.bookmark("Sheet " + std::to_string(number_) + " of " + std::to_string(count_) + ": " + s_.caption);
    place_view();
    hatching();
    figures();
    centre_lines();
    lay_out_dimensions();
    for (const laid_dimension& d : dimensions_) dimension_lines(d);
    for (const laid_dimension& d : dimensions_) place_value(d);
    title_block();
    p_.end(false);
}

}  // namespace

void drawing_sheet_page(package_pages& pages, const drawing_sheet& sheet, int number, int count) {
    sheet_writer(pages, sheet, number, count).write();
}
