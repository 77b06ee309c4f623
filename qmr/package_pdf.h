// The calculation package as a PDF document: a summary page, the report
// and its supplement sections set as kettro sets them, and the drawing
// sheets at a stated true scale with the main dimensions.
//
// The document is composed with cairo in memory and handed back whole, so
// that the caller replaces its output only with a complete document.  The
// text is set in DejaVu Sans Mono (the report, 10 points, 12 points a line,
// 56 lines a page) and DejaVu Sans, both embedded as subsets.  The report
// and supplement texts are code page 437, as the report holds them; every
// other text is UTF-8, a malformed byte shown as the replacement character.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/flange_drawing.h"

enum class paper_size { a4, letter };

// One figure of a view, as the drawing interface gave it.
struct sheet_figure {
    enum class kind { line, rectangle, ellipse } what;
    double x1_in, y1_in, x2_in, y2_in;
    stroke_style style;
};

// A view's figures as drawn: collects them from the drawing functions.
class sheet_collector final : public drawing_interface {
public:
    void world(const drawing_world& rectangle_in) override { world_in = rectangle_in; }
    void line(double x1, double y1, double x2, double y2, stroke_style style) override;
    void rectangle(double x1, double y1, double x2, double y2, stroke_style style) override;
    void ellipse(double x1, double y1, double x2, double y2) override;

    drawing_world world_in{0.0, 1.0, 0.0, 1.0, false};
    std::vector<sheet_figure> figures;
};

// A drawing sheet: one view with its dimensions, at the scale 1:denominator.
struct drawing_sheet {
    std::string caption;  // "Front view and section"
    drawing_world world_in;
    std::vector<sheet_figure> figures;
    std::vector<dimension_mark> dimensions;
    double denominator;
};

// The area of a drawing sheet that the view's world rectangle must fit,
// in points (landscape, within the margins and above the caption).
struct sheet_area {
    double width_pt, height_pt;
};
sheet_area drawing_area(paper_size paper);

// A row of the summary's table of checks.
struct summary_check {
    std::string name;       // the check (and its condition)
    std::string value;      // the stress or index, as written
    std::string allowable;  // its limit, as written
    std::string ratio;
    bool pass;
    bool governing;
};

struct package_contents {
    std::string title;        // the summary's heading and the document's title
    std::string prepared_by;  // empty: a line to sign on; also the author
    std::string checked_by;
    std::string creator;      // the program and its version
    std::string date;         // YYYY-MM-DD
    std::string file_name;    // the design file as named on the command line
    std::string file_sha256;  // of the file's bytes; empty when unreadable
    std::string description;  // the job description
    std::string kind;         // the flange type and category
    std::vector<std::pair<std::string, std::string>> options;  // the analysis options used
    std::string verdict;      // PASS, FAIL or STOPPED
    std::vector<std::string> messages;
    std::vector<summary_check> checks;
    std::string report_text;      // as qmr report writes it; may be empty
    std::string supplement_text;  // the supplement sections; may be empty
    std::vector<drawing_sheet> sheets;
    paper_size paper = paper_size::a4;
};

// The whole document, or nothing with `error` saying why (cairo's status).
std::optional<std::string> package_pdf(const package_contents& contents, std::string& error);
