#include "qmr/command_output.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/file_identity.h"
#include "platform/file_replace.h"

void say(const std::string& line) { say_lines(line + "\n"); }

void say_lines(std::string_view text) {
    // Every line is escaped on its own, so that its line end stays one.
    std::string shown;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        shown += escaped_controls(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        shown += '\n';
        start = end + 1;
    }
    std::fputs(shown.c_str(), stderr);
}

void append_format(std::string& text, const char* format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    text += line;
}

std::string shortest_digits(double value) {
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string fixed_digits(double value, int decimals) {
    char text[352];  // any double at up to 30 decimals
    decimals = decimals < 0 ? 0 : decimals > 30 ? 30 : decimals;
    if (std::isfinite(value)) {
        const std::to_chars_result end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        return std::string(text, end.ptr);
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

namespace {

// The controls with a named escape; every other control is written "\xhh".
struct named_escape {
    char control;
    const char* written;
};
constexpr named_escape named_escapes[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
constexpr std::size_t hex_escape_size = 4;  // "\x1b"

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::size_t escaped_controls_size(std::string_view text) {
    std::size_t size = 0;
    for (const char c : text) {
        if (!is_control(static_cast<unsigned char>(c))) {
            ++size;
            continue;
        }
        std::size_t written = hex_escape_size;
        for (const named_escape& e : named_escapes)
            if (e.control == c) written = std::char_traits<char>::length(e.written);
        size += written;
    }
    return size;
}

std::string escaped_controls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!is_control(byte)) {
            escaped += c;
            continue;
        }
        const char* written = nullptr;
        for (const named_escape& e : named_escapes)
            if (e.control == c) written = e.written;
        if (written != nullptr) {
            escaped += written;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        }
    }
    return escaped;
}

bool write_standard_output(std::string_view text) {
    platform_file out;
    out.attach(1, file_mode::binary, false, "standard output");
    if (out.write(text)) return true;
    say(std::string("qmr: error writing standard output: ") + std::strerror(out.error()));
    return false;
}

bool write_output_file(const std::string& name, std::string_view text, file_mode mode) {
    int error = 0;
    if (replace_file(name, text, mode, replace_mode::replace, error, special_file_opening::waiting,
                     signals_after_replace::ignored))
        return true;
    say("qmr: " + name + ": cannot write: " + std::strerror(error));
    return false;
}

bool write_output(const std::string& output, std::string_view text, file_mode file_mode) {
    if (output.empty() || output == standard_output_name) return write_standard_output(text);
    return write_output_file(output, text, file_mode);
}

bool output_spares_design(const std::string& command, const std::string& design, const std::string& output) {
    struct stat design_status {};
    if (::stat(design.c_str(), &design_status) != 0 || !S_ISREG(design_status.st_mode)) return true;
    const bool to_standard_output = output.empty() || output == standard_output_name;
    if (!to_standard_output && same_file(design, output)) {
        say("qmr " + command + ": -o " + output + ": it is the design file");
        return false;
    }
    if (to_standard_output && names_open_file(design, 1)) {
        say("qmr " + command + ": standard output is the design file " + design);
        return false;
    }
    return true;
}
