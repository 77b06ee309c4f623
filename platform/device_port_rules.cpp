#include "platform/device_port_rules.h"

#include <utility>

#include "platform/critical_error.h"
#include "platform/device_services.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::chrono::milliseconds& port_stall_limit() {
    static std::chrono::milliseconds limit = default_port_stall_limit;
    return limit;
}

std::chrono::milliseconds set_port_stall_limit(std::chrono::milliseconds limit) {
    return std::exchange(port_stall_limit(), limit);
}

bool ask_after_port_failure(int code, bool& ignored) {
    const critical_action action = raise_critical_error(code);
    ignored = action == critical_action::ignore;
    return action == critical_action::retry;
}
