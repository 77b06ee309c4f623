#include "documents/flange_drawing.h"

#include <algorithm>
#include <cmath>

#include "analysis/flange_design.h"

namespace {

constexpr double two_pi = 6.283185;
constexpr double raised_face_in = 0.3;  // the raised face's drawn thickness
constexpr std::int16_t lap_joint = 3;

// The blind flange and the section view share their layout: a front view
// centred at (xc, yc) and, to its right, a view of the flange's thickness.
struct front_layout {
    double S, yc, xc;
};

front_layout front_view_world(drawing_interface& out, double S) {
    const double A = flange_design.flange_od;
    out.world({0.0, 1.333 * 1.18 * S, 0.0, 1.18 * S, false});
    return {S, 0.59 * S, 0.18 * S + A / 2};
}

void circle(drawing_interface& out, const front_layout& f, double diameter) {
    out.ellipse(f.xc - diameter / 2, f.yc - diameter / 2, f.xc + diameter / 2, f.yc + diameter / 2);
}

// The bolt holes on the bolt circle, the first at the right end of the
// horizontal centre line; with y downward they follow clockwise.
void bolt_holes(drawing_interface& out, const front_layout& f) {
    const double C = flange_design.bolt_circle;
    const double D = flange_design.bolt_hole_diameter;
    const int n = flange_design.bolt_count;
    for (int i = 0; i < n; ++i) {
        const double theta = two_pi * i / n;
        out.ellipse(f.xc + (C * std::cos(theta) - D) / 2, f.yc + (C * std::sin(theta) - D) / 2,
                    f.xc + (C * std::cos(theta) + D) / 2, f.yc + (C * std::sin(theta) + D) / 2);
    }
}

// The two bolt holes seen through the thickness between x_face and x_back.
void hidden_bolt_holes(drawing_interface& out, const front_layout& f, double x_face, double x_back) {
    const double C = flange_design.bolt_circle;
    const double D = flange_design.bolt_hole_diameter;
    out.rectangle(x_face, f.yc - (C + D) / 2, x_back, f.yc - (C - D) / 2, stroke_style::dashed);
    out.rectangle(x_face, f.yc + (C - D) / 2, x_back, f.yc + (C + D) / 2, stroke_style::dashed);
}

}  // namespace

void blind_flange_figures(drawing_interface& out) {
    const double A = flange_design.flange_od;
    const double t = flange_design.flange_thickness;
    const front_layout f = front_view_world(out, t + A);
    out.ellipse(0.18 * f.S, f.yc - A / 2, 0.18 * f.S + A, f.yc + A / 2);
    bolt_holes(out, f);
    const double x_face = 0.36 * f.S + A;
    out.rectangle(x_face, f.yc - A / 2, x_face + t, f.yc + A / 2, stroke_style::solid);
    hidden_bolt_holes(out, f, x_face, x_face + t);
}

void section_view_figures(drawing_interface& out) {
    const flange_design_record& d = flange_design;
    const double A = d.flange_od, B = d.flange_id, t = d.flange_thickness, h = d.hub_length;
    const double Go = d.gasket_od;
    const bool raised = d.flange_type == 2;
    const front_layout f = front_view_world(out, t + A + h);
    const double xf = 0.36 * f.S + A;  // the section's front face
    const double xb = xf + t;          // its back face

    circle(out, f, A);
    if (raised) circle(out, f, Go);
    circle(out, f, B);
    bolt_holes(out, f);

    out.rectangle(xf, f.yc - A / 2, xb, f.yc + A / 2, stroke_style::solid);
    if (raised) out.rectangle(xf - raised_face_in, f.yc - Go / 2, xf, f.yc + Go / 2, stroke_style::solid);

    hidden_bolt_holes(out, f, xf, xb);
    out.rectangle(raised ? xf - raised_face_in : xf, f.yc - B / 2, xb, f.yc + B / 2,
                  stroke_style::dashed);

    if (d.flange_category == lap_joint) return;
    // A straight pipe wall given without a length still shows as a stub.
    const double L = h == 0.0 && d.g1 == d.g0 && d.g1 != 0.0 ? 0.09 * (t + A) : h;
    for (const double grow : {1.0, -1.0}) {  // the lower wall grows down, the upper up
        const double yb = f.yc + grow * B / 2;
        out.line(xb, yb, xb + L, yb, stroke_style::dashed);
        out.line(xb + L, yb, xb + L, yb + grow * d.g0, stroke_style::solid);
        out.line(xb + L, yb + grow * d.g0, xb, yb + grow * d.g1, stroke_style::solid);
    }
    out.line(xb + L, f.yc + B / 2, xb + L, f.yc - B / 2, stroke_style::solid);
}

void detail_view_figures(drawing_interface& out) {
    const flange_design_record& d = flange_design;
    const double A = d.flange_od, B = d.flange_id, C = d.bolt_circle, D = d.bolt_hole_diameter;
    const double t = d.flange_thickness, Go = d.gasket_od, Gi = d.gasket_id;
    // Drawing only: hub_length itself stays as it is.
    const double H = d.hub_length == 0.0 ? t : d.hub_length;
    const double R = 1.18 * std::max(t + H, (A - B) / 2);
    out.world({0.0, 1.333 * R, 0.0, R, true});
    // Ring and hub centred across; the ring's radial width centred in height,
    // a radius r standing at y0 + r - B/2.
    const double xf = (1.333 * R - t - H) / 2;
    const double xb = xf + t;
    const double y0 = (R - (A - B) / 2) / 2;

    out.rectangle(xf, y0, xb, y0 + (A - B) / 2, stroke_style::solid);
    if (d.flange_type == 2) {
        out.rectangle(xf - raised_face_in, y0 + (Gi - B) / 2, xf, y0 + (Go - B) / 2, stroke_style::solid);
    } else if (d.flange_type == 1) {
        const double w = (Go - Gi) / 2;
        out.line(xf, y0 + (Go - B) / 2, xf + w, y0 + (Go - B) / 2, stroke_style::dashed);
        out.line(xf + w, y0 + (Go - B) / 2, xf + w, y0 + (Gi - B) / 2, stroke_style::dashed);
        out.line(xf + w, y0 + (Gi - B) / 2, xf, y0 + (Gi - B) / 2, stroke_style::dashed);
    }
    if (d.flange_category != lap_joint) {
        out.line(xb, y0, xb + H, y0, stroke_style::solid);
        out.line(xb + H, y0, xb + H, y0 + d.g0, stroke_style::solid);
        out.line(xb + H, y0 + d.g0, xb, y0 + d.g1, stroke_style::solid);
        out.line(xb, y0 + d.g1, xb, y0, stroke_style::solid);
    }
    out.line(xf, y0 + (C + D - B) / 2, xb, y0 + (C + D - B) / 2, stroke_style::dashed);
    out.line(xf, y0 + (C - D - B) / 2, xb, y0 + (C - D - B) / 2, stroke_style::dashed);
}
