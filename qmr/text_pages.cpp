#include "qmr/text_pages.h"

std::vector<std::vector<std::string>> text_pages(std::string_view text) {
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> page;
    auto end_page = [&] {
        if (!page.empty()) pages.push_back(std::move(page));
        page.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t stop = text.find_first_of("\n\f", at);
        const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
        std::string_view line = text.substr(at, end - at);
        const bool form_feed = stop != std::string_view::npos && text[stop] == '\f';
        if (!form_feed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!form_feed || !line.empty()) {
            if (page.size() == static_cast<std::size_t>(text_page_lines)) end_page();
            page.emplace_back(line);
        }
        if (form_feed) end_page();
        at = end + 1;
    }
    end_page();
    return pages;
}
