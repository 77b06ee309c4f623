#include "qmr/package_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/code_page_437.h"
#include "qmr/drawing_scale.h"
#include "qmr/text_pages.h"

namespace {

// ---------------------------------------------------------------------------
// Pages and type.

struct page_size {
    double width_pt, height_pt;  // portrait
};

page_size portrait(paper_size paper) {
    // A4 is 210 x 297 mm; US letter 8.5 x 11 in.
    if (paper == paper_size::letter) return {612.0, 792.0};
    return {210.0 / 25.4 * points_per_inch, 297.0 / 25.4 * points_per_inch};
}

constexpr const char* mono_family = "DejaVu Sans Mono";
constexpr const char* sans_family = "DejaVu Sans";

// The report as kettro sets it: 10-point type, a line every 12 points, the
// first baseline an inch below the top edge and the left margin an inch.
constexpr double report_type_pt = 10.0;
constexpr double report_line_pt = 12.0;
constexpr double report_margin_pt = 72.0;

constexpr double margin_pt = 36.0;         // drawing sheets
constexpr double summary_margin_pt = 56.0;
constexpr double footer_from_bottom_pt = 24.0;
constexpr double caption_band_pt = 46.0;   // under a sheet's view: caption and scale

// Dimensions: lines a step apart from the view outwards, type between them.
constexpr double dimension_step_pt = 15.0;
constexpr double dimension_type_pt = 7.0;
constexpr double extension_gap_pt = 1.5;   // between the part and an extension line
constexpr double extension_over_pt = 2.5;  // an extension line past its dimension line
constexpr double text_gap_pt = 2.0;        // between a dimension line and its value
constexpr double arrow_length_pt = 5.0;
constexpr double arrow_half_width_pt = 1.5;

constexpr double outline_width_pt = 0.6;
constexpr double thin_width_pt = 0.3;
constexpr double dash_pt[] = {3.0, 2.0};

enum class align { left, centre, right };

struct context_deleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct surface_deleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void set_font(cairo_t* cr, const char* family, double size_pt, bool bold = false) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size_pt);
}

// The text as valid UTF-8: each byte that starts no well-formed sequence
// becomes the replacement character (cairo refuses a malformed string and
// would stop drawing).
std::string valid_utf8(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                            : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok && length >= 3) {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (byte == 0xE0) ok = second >= 0xA0;
            if (byte == 0xED) ok = second < 0xA0;
            if (byte == 0xF0) ok = second >= 0x90;
            if (byte == 0xF4) ok = second < 0x90;
        }
        if (ok && byte != 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Writes UTF-8 text with its baseline at y.
void text_at(cairo_t* cr, double x, double y, const std::string& text, align how = align::left) {
    const std::string utf8 = valid_utf8(text);
    double left = x;
    if (how != align::left) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, utf8.c_str(), &extents);
        left = how == align::right ? x - extents.x_advance : x - extents.x_advance / 2;
    }
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
}

double text_width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, valid_utf8(text).c_str(), &extents);
    return extents.x_advance;
}

// Cuts text into lines of at most `columns` characters, at blanks where it can.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (rest.size() > columns) {
        std::size_t cut = rest.rfind(' ', columns);
        if (cut == std::string::npos || cut == 0) cut = columns;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut == columns ? cut : cut + 1);
    }
    lines.push_back(rest);
    return lines;
}

void hline(cairo_t* cr, double x1, double x2, double y, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x2, y);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------
// The document.

class package_writer {
public:
    package_writer(const package_contents& contents, cairo_t* cr, cairo_surface_t* surface, int page_count)
        : c_(contents), cr_(cr), surface_(surface), pages_(page_count), paper_(portrait(contents.paper)) {}

    void summary_page();
    void text_page(const std::vector<std::string>& lines);
    void sheet_page(const drawing_sheet& sheet);

private:
    void begin_page(bool landscape);
    void end_page();
    void footer(double width, double height);
    void field(double& y, const std::string& label, const std::string& value, bool mono = false);
    void checks_table(double& y);
    void signatures(double y);
    // The dimension's lines and arrowheads, or its value.
    void dimension(const dimension_mark& mark, bool value_only);
    // The value of a dimension whose line stands at `at`, from a to b.
    void dimension_value(const dimension_mark& mark, bool vertical, double at, double a, double b);

    // The view's world onto the sheet.
    double page_x(double x) const { return view_left_ + sx_ * (x - world_.x_from) * k_; }
    double page_y(double y) const {
        return world_.y_upward ? view_top_ + view_height_ - sy_ * (y - world_.y_from) * k_
                               : view_top_ + sy_ * (y - world_.y_from) * k_;
    }

    const package_contents& c_;
    cairo_t* cr_;
    cairo_surface_t* surface_;
    int pages_;
    int page_ = 0;
    page_size paper_;
    drawing_world world_{0.0, 1.0, 0.0, 1.0, false};
    double k_ = 1.0, sx_ = 1.0, sy_ = 1.0, view_left_ = 0.0, view_top_ = 0.0, view_height_ = 0.0;
};

void package_writer::begin_page(bool landscape) {
    ++page_;
    const double width = landscape ? paper_.height_pt : paper_.width_pt;
    const double height = landscape ? paper_.width_pt : paper_.height_pt;
    cairo_pdf_surface_set_size(surface_, width, height);
    cairo_set_source_rgb(cr_, 0.0, 0.0, 0.0);
    footer(width, height);
}

void package_writer::end_page() { cairo_show_page(cr_); }

void package_writer::footer(double width, double height) {
    const double y = height - footer_from_bottom_pt;
    const double left = page_ == 1 ? summary_margin_pt : margin_pt;
    set_font(cr_, sans_family, 8.0);
    text_at(cr_, left, y, c_.file_name);
    text_at(cr_, width - left, y, "Page " + std::to_string(page_) + " of " + std::to_string(pages_),
            align::right);
}

void package_writer::field(double& y, const std::string& label, const std::string& value, bool mono) {
    set_font(cr_, sans_family, 9.0, true);
    text_at(cr_, summary_margin_pt, y, label);
    set_font(cr_, mono ? mono_family : sans_family, mono ? 8.0 : 9.0);
    text_at(cr_, summary_margin_pt + 120.0, y, value);
    y += 13.0;
}

void package_writer::summary_page() {
    begin_page(false);
    const double right = paper_.width_pt - summary_margin_pt;
    double y = summary_margin_pt + 16.0;
    set_font(cr_, sans_family, 16.0, true);
    text_at(cr_, summary_margin_pt, y, c_.title);
    y += 10.0;
    hline(cr_, summary_margin_pt, right, y, thin_width_pt);
    y += 20.0;

    field(y, "Job", c_.description);
    field(y, "Design file", c_.file_name);
    field(y, "SHA-256", c_.file_sha256.empty() ? "(the file could not be read)" : c_.file_sha256, true);
    field(y, "Program", c_.creator);
    field(y, "Date", c_.date);
    field(y, "Flange", c_.kind);
    for (const auto& [label, value] : c_.options) field(y, label, value);
    y += 8.0;

    set_font(cr_, sans_family, 9.0, true);
    text_at(cr_, summary_margin_pt, y, "Verdict");
    set_font(cr_, sans_family, 14.0, true);
    text_at(cr_, summary_margin_pt + 120.0, y + 1.0, c_.verdict);
    y += 22.0;

    if (!c_.messages.empty()) {
        set_font(cr_, sans_family, 9.0, true);
        text_at(cr_, summary_margin_pt, y, "Messages");
        y += 13.0;
        set_font(cr_, mono_family, 8.0);
        for (const std::string& message : c_.messages)
            for (const std::string& line : wrapped(message, 95)) {
                text_at(cr_, summary_margin_pt, y, line);
                y += 10.0;
            }
        y += 8.0;
    }
    if (!c_.checks.empty()) checks_table(y);
    signatures(paper_.height_pt - 110.0);
    end_page();
}

void package_writer::checks_table(double& y) {
    const double x_name = summary_margin_pt;
    const double x_value = summary_margin_pt + 290.0;      // right edges
    const double x_allowable = summary_margin_pt + 355.0;
    const double x_ratio = summary_margin_pt + 400.0;
    const double x_verdict = summary_margin_pt + 412.0;     // left edge
    set_font(cr_, sans_family, 9.0, true);
    text_at(cr_, x_name, y, "Check");
    text_at(cr_, x_value, y, "Stress / index", align::right);
    text_at(cr_, x_allowable, y, "Allowable", align::right);
    text_at(cr_, x_ratio, y, "Ratio", align::right);
    text_at(cr_, x_verdict, y, "Verdict");
    hline(cr_, x_name, paper_.width_pt - summary_margin_pt, y + 4.0, thin_width_pt);
    y += 15.0;
    bool any_governing = false;
    for (const summary_check& row : c_.checks) {
        set_font(cr_, sans_family, 8.5, row.governing);
        text_at(cr_, x_name, y, row.name);
        text_at(cr_, x_value, y, row.value, align::right);
        text_at(cr_, x_allowable, y, row.allowable, align::right);
        text_at(cr_, x_ratio, y, row.ratio, align::right);
        text_at(cr_, x_verdict, y, std::string(row.pass ? "PASS" : "FAIL") + (row.governing ? "  *" : ""));
        any_governing = any_governing || row.governing;
        y += 12.0;
    }
    if (any_governing) {
        y += 4.0;
        set_font(cr_, sans_family, 8.0);
        text_at(cr_, x_name, y, "* governing: the highest ratio of stress (or index) to its allowable");
        y += 12.0;
    }
}

void package_writer::signatures(double y) {
    const double x = summary_margin_pt;
    const double rule_from = x + 70.0, rule_to = x + 290.0;
    const double date_from = x + 340.0, date_to = paper_.width_pt - summary_margin_pt;
    const std::pair<const char*, const std::string*> rows[] = {{"Prepared by", &c_.prepared_by},
                                                               {"Checked by", &c_.checked_by}};
    for (const auto& [label, name] : rows) {
        set_font(cr_, sans_family, 9.0, true);
        text_at(cr_, x, y, label);
        text_at(cr_, x + 310.0, y, "Date");
        set_font(cr_, sans_family, 9.0);
        if (!name->empty()) text_at(cr_, rule_from + 4.0, y - 2.0, *name);
        hline(cr_, rule_from, rule_to, y + 2.0, thin_width_pt);
        hline(cr_, date_from, date_to, y + 2.0, thin_width_pt);
        y += 30.0;
    }
}

void package_writer::text_page(const std::vector<std::string>& lines) {
    begin_page(false);
    set_font(cr_, mono_family, report_type_pt);
    double y = report_margin_pt;
    for (const std::string& line : lines) {
        if (!line.empty()) text_at(cr_, report_margin_pt, y, cp437_to_utf8(line));
        y += report_line_pt;
    }
    end_page();
}

void package_writer::sheet_page(const drawing_sheet& sheet) {
    begin_page(true);
    const double width = paper_.height_pt, height = paper_.width_pt;
    const sheet_area area = drawing_area(c_.paper);
    world_ = sheet.world_in;
    k_ = points_per_inch / sheet.denominator;
    sx_ = world_.x_to >= world_.x_from ? 1.0 : -1.0;
    sy_ = world_.y_to >= world_.y_from ? 1.0 : -1.0;
    const double view_width = std::fabs(world_.x_to - world_.x_from) * k_;
    view_height_ = std::fabs(world_.y_to - world_.y_from) * k_;
    view_left_ = margin_pt + (area.width_pt - view_width) / 2;
    view_top_ = margin_pt + (area.height_pt - view_height_) / 2;

    cairo_save(cr_);
    cairo_set_line_width(cr_, outline_width_pt);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    for (const sheet_figure& f : sheet.figures) {
        cairo_set_dash(cr_, dash_pt, f.style == stroke_style::dashed ? 2 : 0, 0.0);
        const double x1 = page_x(f.x1_in), y1 = page_y(f.y1_in);
        const double x2 = page_x(f.x2_in), y2 = page_y(f.y2_in);
        switch (f.what) {
        case sheet_figure::kind::line:
            cairo_move_to(cr_, x1, y1);
            cairo_line_to(cr_, x2, y2);
            break;
        case sheet_figure::kind::rectangle:
            cairo_rectangle(cr_, std::fmin(x1, x2), std::fmin(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
            break;
        case sheet_figure::kind::ellipse: {
            const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
            if (rx == 0.0 || ry == 0.0) {
                cairo_move_to(cr_, x1, y1);
                cairo_line_to(cr_, x2, y2);
                break;
            }
            cairo_save(cr_);
            cairo_translate(cr_, (x1 + x2) / 2, (y1 + y2) / 2);
            cairo_scale(cr_, rx, ry);
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2 * M_PI);
            cairo_restore(cr_);
            break;
        }
        }
        cairo_stroke(cr_);
    }
    cairo_set_dash(cr_, nullptr, 0, 0.0);
    // Every line first, then every value on its white ground, so that no
    // line crosses a value.
    for (const dimension_mark& mark : sheet.dimensions) dimension(mark, false);
    for (const dimension_mark& mark : sheet.dimensions) dimension(mark, true);
    cairo_restore(cr_);

    const double caption_y = height - margin_pt - caption_band_pt + 18.0;
    set_font(cr_, sans_family, 11.0, true);
    text_at(cr_, width / 2, caption_y, sheet.caption, align::centre);
    set_font(cr_, sans_family, 9.0);
    text_at(cr_, width / 2, caption_y + 14.0,
            "Scale " + scale_text(sheet.denominator) + "    Dimensions in inches", align::centre);
    end_page();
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

void package_writer::dimension(const dimension_mark& mark, bool value_only) {
    const bool vertical = mark.axis == dimension_axis::vertical;
    const double p1x = page_x(mark.x1_in), p1y = page_y(mark.y1_in);
    const double p2x = page_x(mark.x2_in), p2y = page_y(mark.y2_in);
    if (!std::isfinite(p1x) || !std::isfinite(p1y) || !std::isfinite(p2x) || !std::isfinite(p2y)) return;
    // Which way on the page is outwards: the side's world direction through
    // the view's mapping.
    const double world_sign = vertical ? sx_ : (world_.y_upward ? -sy_ : sy_);
    const double out = world_sign * mark.side;
    const double base = vertical ? page_x(mark.line_at_in) : page_y(mark.line_at_in);
    const double at = base + out * dimension_step_pt * mark.tier;

    const double a = vertical ? std::fmin(p1y, p2y) : std::fmin(p1x, p2x);
    const double b = vertical ? std::fmax(p1y, p2y) : std::fmax(p1x, p2x);
    if (value_only) {
        dimension_value(mark, vertical, at, a, b);
        return;
    }

    cairo_set_line_width(cr_, thin_width_pt);
    // Extension lines from the points, across the axis, to past the line.
    for (const auto& [px, py] : {std::pair{p1x, p1y}, std::pair{p2x, p2y}}) {
        const double from = vertical ? px : py;
        const double direction = at >= from ? 1.0 : -1.0;
        const double start = from + direction * extension_gap_pt;
        const double end = at + direction * extension_over_pt;
        if (vertical) {
            cairo_move_to(cr_, start, py);
            cairo_line_to(cr_, end, py);
        } else {
            cairo_move_to(cr_, px, start);
            cairo_line_to(cr_, px, end);
        }
    }
    cairo_stroke(cr_);

    // The dimension line between the extension lines, arrowheads at its
    // ends: inside when they fit, else outside pointing in.
    const bool inside = b - a >= 2.5 * arrow_length_pt;
    const double reach = inside ? 0.0 : 2.5 * arrow_length_pt;
    if (vertical) {
        cairo_move_to(cr_, at, a - reach);
        cairo_line_to(cr_, at, b + reach);
    } else {
        cairo_move_to(cr_, a - reach, at);
        cairo_line_to(cr_, b + reach, at);
    }
    cairo_stroke(cr_);
    const double towards_a = inside ? -1.0 : 1.0;
    if (vertical) {
        arrowhead(cr_, at, a, 0.0, towards_a);
        arrowhead(cr_, at, b, 0.0, -towards_a);
    } else {
        arrowhead(cr_, a, at, towards_a, 0.0);
        arrowhead(cr_, b, at, -towards_a, 0.0);
    }
}

void package_writer::dimension_value(const dimension_mark& mark, bool vertical, double at, double a, double b) {
    // The value along the line, centred: above a horizontal line, to the
    // left of a vertical one, reading from below.
    char value[48];
    std::snprintf(value, sizeof value, "%s = %.3f", mark.symbol, mark.value_in);
    set_font(cr_, sans_family, dimension_type_pt);
    const double middle = (a + b) / 2;
    const double half = text_width(cr_, value) / 2;
    // A value longer than its line stands beyond the line's top or right
    // end instead, clear of the extension lines.
    const bool beside = 2 * half + 2 * text_gap_pt <= b - a;
    cairo_save(cr_);
    if (vertical) {
        cairo_translate(cr_, at - text_gap_pt, beside ? middle + half : a - 2 * text_gap_pt);
        cairo_rotate(cr_, -M_PI / 2);
    } else {
        cairo_translate(cr_, beside ? middle - half : b + 2 * text_gap_pt, at - text_gap_pt);
    }
    // On white, so that an extension line behind it leaves it legible.
    cairo_set_source_rgb(cr_, 1.0, 1.0, 1.0);
    cairo_rectangle(cr_, -0.5, -dimension_type_pt * 0.8, 2 * half + 1.0, dimension_type_pt * 0.8 + 0.5);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, 0.0, 0.0, 0.0);
    text_at(cr_, 0.0, 0.0, value);
    cairo_restore(cr_);
}

bool finite_figure(double x1, double y1, double x2, double y2) {
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

}  // namespace

void sheet_collector::line(double x1, double y1, double x2, double y2, stroke_style style) {
    if (finite_figure(x1, y1, x2, y2)) figures.push_back({sheet_figure::kind::line, x1, y1, x2, y2, style});
}

void sheet_collector::rectangle(double x1, double y1, double x2, double y2, stroke_style style) {
    if (finite_figure(x1, y1, x2, y2))
        figures.push_back({sheet_figure::kind::rectangle, x1, y1, x2, y2, style});
}

void sheet_collector::ellipse(double x1, double y1, double x2, double y2) {
    if (finite_figure(x1, y1, x2, y2))
        figures.push_back({sheet_figure::kind::ellipse, x1, y1, x2, y2, stroke_style::solid});
}

sheet_area drawing_area(paper_size paper) {
    const page_size size = portrait(paper);
    return {size.height_pt - 2 * margin_pt, size.width_pt - 2 * margin_pt - caption_band_pt};
}

namespace {

// Composes the document onto `pdf`; answers cairo's status.
cairo_status_t compose_pdf(const package_contents& contents, std::string& pdf) {
    const auto report_pages = text_pages(contents.report_text);
    const auto supplement_pages = text_pages(contents.supplement_text);
    const int page_count =
        1 + static_cast<int>(report_pages.size() + supplement_pages.size() + contents.sheets.size());

    const page_size size = portrait(contents.paper);
    std::unique_ptr<cairo_surface_t, surface_deleter> surface(
        cairo_pdf_surface_create_for_stream(append_bytes, &pdf, size.width_pt, size.height_pt));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, valid_utf8(contents.title).c_str());
    if (!contents.prepared_by.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR,
                                       valid_utf8(contents.prepared_by).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, valid_utf8(contents.creator).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT,
                                   valid_utf8("Flange calculation of " + contents.file_name).c_str());
    {
        std::unique_ptr<cairo_t, context_deleter> cr(cairo_create(surface.get()));
        package_writer writer(contents, cr.get(), surface.get(), page_count);
        writer.summary_page();
        for (const auto& page : report_pages) writer.text_page(page);
        for (const auto& page : supplement_pages) writer.text_page(page);
        for (const drawing_sheet& sheet : contents.sheets) writer.sheet_page(sheet);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return cairo_status(cr.get());
    }
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get());
}

}  // namespace

std::optional<std::string> package_pdf(const package_contents& contents, std::string& error) {
    std::string pdf;
    const cairo_status_t status = compose_pdf(contents, pdf);
    // With every cairo object gone, cairo's and fontconfig's caches go too:
    // a package is one document a run, and nothing is left for a leak
    // checker to find.
    cairo_debug_reset_static_data();
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return std::nullopt;
    }
    return pdf;
}
