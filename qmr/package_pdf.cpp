#include "qmr/package_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

#include "qmr/calculation_pages.h"
#include "qmr/drawing_sheets.h"
#include "qmr/package_pages.h"
#include "qmr/report_pages.h"
#include "qmr/summary_pages.h"

namespace {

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

cairo_status_t discard_bytes(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Draws the document onto `surface` with the table of contents `table`:
// answers its page count, or -1 with `status` set, and the outline's
// top-level entries in `entries`.
int draw_document(const package_contents& contents, cairo_surface_t* surface, int total_pages,
                  const std::vector<contents_entry>& table, std::vector<contents_entry>& entries,
                  cairo_status_t& status) {
    std::unique_ptr<cairo_t, context_deleter> cr(cairo_create(surface));
    package_pages pages(contents, surface, cr.get(), total_pages);
    pages.table = table;
    summary_pages(pages);
    if (contents.calculation) calculation_pages(pages, *contents.calculation);
    for (const text_section& section : contents.sections) report_pages(pages, section);
    const int sheets = static_cast<int>(contents.sheets.size());
    for (int i = 0; i < sheets; ++i) drawing_sheet_page(pages, contents.sheets[i], i + 1, sheets);
    status = cairo_status(cr.get());
    entries = std::move(pages.entries);
    return status == CAIRO_STATUS_SUCCESS ? pages.page() : -1;
}

std::unique_ptr<cairo_surface_t, surface_deleter> pdf_surface(const package_contents& contents,
                                                              cairo_write_func_t write, void* closure) {
    const page_size size = portrait(contents.paper);
    return std::unique_ptr<cairo_surface_t, surface_deleter>(
        cairo_pdf_surface_create_for_stream(write, closure, size.width_pt, size.height_pt));
}

// Composes the document onto `pdf`; answers cairo's status.
cairo_status_t compose_pdf(const package_contents& contents, std::string& pdf) {
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    // Counting the pages: the same drawing, thrown away; once to find the
    // entries of the table of contents, once more with the table in its
    // place, which then gives every entry's page and the count (the table
    // takes the same room whatever its page numbers are).
    int page_count = 0;
    std::vector<contents_entry> table;
    for (int pass = 0; pass < 2; ++pass) {
        auto counting = pdf_surface(contents, discard_bytes, nullptr);
        std::vector<contents_entry> entries;
        page_count = draw_document(contents, counting.get(), 0, table, entries, status);
        if (page_count < 0) return status;
        cairo_surface_finish(counting.get());
        table = std::move(entries);
    }

    auto surface = pdf_surface(contents, append_bytes, &pdf);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, valid_utf8(contents.title).c_str());
    if (!contents.identity.prepared_by.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR,
                                       valid_utf8(contents.identity.prepared_by).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, valid_utf8(contents.creator).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT,
                                   valid_utf8("Flange calculation of " + contents.file_name).c_str());
    std::vector<contents_entry> drawn;
    if (draw_document(contents, surface.get(), page_count, table, drawn, status) < 0) return status;
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get());
}

}  // namespace

std::optional<std::string> package_pdf(const package_contents& contents, std::string& error) {
    std::string pdf;
    const cairo_status_t status = compose_pdf(contents, pdf);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return std::nullopt;
    }
    return pdf;
}
