// Plain text laid out in pages as kettro lays out a report: 56 lines a
// page, a form feed ending its line and the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int text_page_lines = 56;

// The lines of `text` page by page.  A line feed ends a line (a carriage
// return before it belongs to the line end); a form feed ends its line,
// which stays on the page when it holds any text, and then the page; a
// page ends after 56 lines.  The line feed ending the text starts no line
// of its own, and neither a form feed at the top of a page nor the end of
// the text leaves an empty page behind it.
std::vector<std::vector<std::string>> text_pages(std::string_view text);
