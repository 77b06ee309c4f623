#include "qmr/paper_geometry.h"

page_size portrait(paper_size paper) {
    // A4 is 210 x 297 mm; US letter 8.5 x 11 in.
    if (paper == paper_size::letter) return {612.0, 792.0};
    return {210.0 / 25.4 * 72.0, 297.0 / 25.4 * 72.0};
}

sheet_area drawing_area(paper_size paper) {
    const page_size size = portrait(paper);
    return {size.height_pt - 2 * (frame_margin_pt + view_gap_pt),
            size.width_pt - 2 * (frame_margin_pt + view_gap_pt) - title_block_pt};
}
