#include "qmr/name_list.h"

#include "platform/file_handle.h"
#include "qmr/command_output.h"
#include "qmr/design_analysis.h"

bool name_list_splitter::refuse(const std::string& reason) {
    fault_ = "line " + std::to_string(line_number_) + ": " + reason;
    return false;
}

// A line's bytes are held up to the longest name and one more, the CR of
// a CR LF whose LF is still to come: any more and the line is too long
// whatever follows.
bool name_list_splitter::end_line() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > name_list_max_line_bytes) return refuse(too_long());
    if (!line_.empty()) names_.push_back(std::move(line_));
    line_.clear();
    ++line_number_;
    return true;
}

std::string name_list_splitter::too_long() {
    return "longer than " + std::to_string(name_list_max_line_bytes) + " bytes";
}

bool name_list_splitter::add(std::string_view piece) {
    if (!fault_.empty()) return false;
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (part.find('\0') != std::string_view::npos) return refuse("a NUL byte, which no file name holds");
        if (line_.size() + part.size() > name_list_max_line_bytes + 1) return refuse(too_long());
        line_.append(part);
        if (end == std::string_view::npos) break;
        if (!end_line()) return false;
        piece.remove_prefix(end + 1);
    }
    return true;
}

bool name_list_splitter::finish() {
    if (!fault_.empty()) return false;
    return end_line();
}

std::string name_list_shown(const std::string& list) {
    return list == "-" ? std::string("standard input") : escaped_controls(list);
}

std::optional<std::vector<std::string>> read_name_list(const std::string& list) {
    const bool from_input = list == "-";
    const std::string shown = name_list_shown(list);
    platform_file file;
    if (from_input) {
        file.attach(0, file_mode::binary, false, "standard input");
    } else if (!file.open(list, file_access::read, file_mode::binary)) {
        say("qmr check: --files-from " + shown + ": " + failure_reason(file.error()));
        return std::nullopt;
    }
    name_list_splitter splitter;
    char block[65536];
    for (;;) {
        const long read = file.read(block, sizeof block);
        if (read < 0) {
            say("qmr check: --files-from " + shown + ": cannot read: " + failure_reason(file.error()));
            return std::nullopt;
        }
        if (read == 0) break;
        if (!splitter.add(std::string_view(block, static_cast<std::size_t>(read)))) break;
    }
    if (!splitter.finish()) {
        say("qmr check: --files-from " + shown + ": " + splitter.fault());
        return std::nullopt;
    }
    return std::move(splitter.names());
}
