#include "qmr/package_pages.h"

package_pages::package_pages(const package_contents& c, cairo_surface_t* surface, cairo_t* context, int total_pages)
    : contents(c), cr(context), type(context), surface_(surface), total_(total_pages) {}

void package_pages::begin(bool landscape) {
    ++page_;
    const page_size size = portrait(contents.paper);
    width_ = landscape ? size.height_pt : size.width_pt;
    height_ = landscape ? size.width_pt : size.height_pt;
    cairo_pdf_surface_set_size(surface_, width_, height_);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
}

std::string package_pages::page_text() const {
    return "Page " + std::to_string(page_) + " of " + (total_ > 0 ? std::to_string(total_) : std::string("?"));
}

std::string package_pages::identity_text() const {
    const document_identity& id = contents.identity;
    std::string text = id.job.empty() ? contents.file_name : id.job;
    if (!id.document_number.empty()) text += "  \xC2\xB7  " + id.document_number;
    if (!id.revision.empty()) text += "  \xC2\xB7  Rev. " + id.revision;
    return text;
}

void package_pages::end(bool footer) {
    if (footer) {
        // The footer's two texts share the line, each in its own half.
        const double margin = 56.0, y = height_ - 30.0, half = (width_ - 2 * margin) / 2;
        const type_style small{face::sans, 8.0};
        stroke_line(cr, margin, y - 4.0, width_ - margin, y - 4.0, 0.3);
        type.draw(margin, y, half - 6.0, identity_text(), small, {1, align::left});
        type.draw(margin + half + 6.0, y, half - 6.0, page_text(), small, {1, align::right});
    }
    cairo_show_page(cr);
}

int package_pages::bookmark(const std::string& title, int parent) {
    if (parent == 0) entries.push_back({title, page_});
    if (total_ == 0) return 0;
    const std::string link = "page=" + std::to_string(page_);
    return cairo_pdf_surface_add_outline(surface_, parent, valid_utf8(title).c_str(), link.c_str(),
                                         CAIRO_PDF_OUTLINE_FLAG_OPEN);
}

void stroke_line(cairo_t* cr, double x1, double y1, double x2, double y2, double width_pt) {
    cairo_set_line_width(cr, width_pt);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}
