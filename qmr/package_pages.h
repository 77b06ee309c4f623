// The pages of the calculation package as they are drawn one after the
// other: the page size and its turning, the running footer that names the
// job, the document and the page, and the outline entries.
//
// A document is drawn twice: once to count its pages, then with the count
// known for "Page n of m".  Text is set unhinted, so both drawings break
// their lines alike.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "qmr/package_pdf.h"
#include "qmr/paper_geometry.h"
#include "qmr/typesetter.h"

// The running footer's band at the foot of a portrait page.
inline constexpr double footer_band_pt = 40.0;

// A top-level outline entry and its page, for the table of contents.
struct contents_entry {
    std::string title;
    int page;
};

class package_pages {
public:
    // `total_pages` 0: the counting pass, which adds no outline.
    package_pages(const package_contents& contents, cairo_surface_t* surface, cairo_t* cr, int total_pages);

    // Starts the next page; a landscape page has its long side across.
    void begin(bool landscape);
    // Ends the page, with the running footer unless the page draws its own
    // (a drawing sheet's title block).
    void end(bool footer = true);

    // An outline entry for the current page under `parent` (0: at the top);
    // answers its id, for entries beneath it.
    int bookmark(const std::string& title, int parent = 0);

    int page() const { return page_; }
    int total() const { return total_; }
    double width() const { return width_; }
    double height() const { return height_; }
    // The page number as the footer and the title block write it.
    std::string page_text() const;
    // The job, the document number and the revision, as the footer says them.
    std::string identity_text() const;

    const package_contents& contents;
    cairo_t* const cr;
    typesetter type;
    // The top-level outline entries as they come, in every pass; and the
    // table of contents the summary shows, found by an earlier pass (empty
    // in the pass that finds it).
    std::vector<contents_entry> entries;
    std::vector<contents_entry> table;

private:
    cairo_surface_t* surface_;
    int total_;
    int page_ = 0;
    double width_ = 0.0, height_ = 0.0;
};

void stroke_line(cairo_t* cr, double x1, double y1, double x2, double y2, double width_pt);
