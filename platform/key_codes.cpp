#include "platform/key_codes.h"

#include <array>

namespace {

// Scan codes of the US layout, indexed by ASCII code.
constexpr std::array<std::uint8_t, 128> us_scan_codes = [] {
    std::array<std::uint8_t, 128> t{};
    auto row = [&t](std::string_view plain, std::string_view shifted, std::uint8_t first) {
        for (std::size_t i = 0; i < plain.size(); ++i) {
            t[static_cast<unsigned char>(plain[i])] = static_cast<std::uint8_t>(first + i);
            t[static_cast<unsigned char>(shifted[i])] = static_cast<std::uint8_t>(first + i);
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 2);
    row("qwertyuiop[]", "QWERTYUIOP{}", 16);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 30);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 43);
    t[' '] = 57;
    t['\r'] = 28;
    t['\t'] = 15;
    t['\b'] = 14;
    t[27] = 1;
    return t;
}();

constexpr named_key named_key_table[] = {
    {"enter", {13, 28}},  {"esc", {27, 1}},     {"backspace", {8, 14}}, {"tab", {9, 15}},
    {"space", {32, 57}},  {"f1", {0, 59}},      {"f2", {0, 60}},        {"f3", {0, 61}},
    {"f4", {0, 62}},      {"f5", {0, 63}},      {"f6", {0, 64}},        {"f7", {0, 65}},
    {"f8", {0, 66}},      {"f9", {0, 67}},      {"f10", {0, 68}},       {"f11", {0, 133}},
    {"f12", {0, 134}},    {"up", {0, 72}},      {"down", {0, 80}},      {"left", {0, 75}},
    {"right", {0, 77}},   {"home", {0, 71}},    {"end", {0, 79}},       {"pgup", {0, 73}},
    {"pgdn", {0, 81}},    {"ins", {0, 82}},     {"del", {0, 83}},
};

}  // namespace

std::uint8_t us_scan_code(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < us_scan_codes.size() ? us_scan_codes[u] : 0;
}

std::span<const named_key> named_keys() { return named_key_table; }

bios_key alt_key(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return {0, us_scan_code(c)};
    // The BIOS gives Alt with the digit row its own codes, 120 (Alt+1) on.
    if (c >= '1' && c <= '9') return {0, static_cast<std::uint8_t>(120 + (c - '1'))};
    if (c == '0') return {0, 129};
    return {0, 0};
}

bios_key ctrl_key(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {0, 0};
    return {static_cast<std::uint8_t>(c - 'a' + 1), us_scan_code(c)};
}
