// The package's paper: the page sizes and the frame of a drawing sheet,
// what the command lays the views out for and the PDF writer draws on.
#pragma once

#include "qmr/package_pdf.h"

struct page_size {
    double width_pt, height_pt;  // portrait
};
page_size portrait(paper_size paper);

// A drawing sheet's frame stands this far in from the paper's edge; the
// title block fills its foot; the view keeps a gap to both.
inline constexpr double frame_margin_pt = 28.0;
inline constexpr double title_block_pt = 56.0;
inline constexpr double view_gap_pt = 8.0;
