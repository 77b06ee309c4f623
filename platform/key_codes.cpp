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
    for (const bios_key& k : {bios_keys::space, bios_keys::enter, bios_keys::tab, bios_keys::backspace, bios_keys::esc})
        t[k.character] = k.scan;
    return t;
}();

constexpr named_key named_key_table[] = {
    {"enter", bios_keys::enter},   {"esc", bios_keys::esc},       {"backspace", bios_keys::backspace},
    {"tab", bios_keys::tab},       {"space", bios_keys::space},   {"f1", bios_keys::f1},
    {"f2", bios_keys::f2},         {"f3", bios_keys::f3},         {"f4", bios_keys::f4},
    {"f5", bios_keys::f5},         {"f6", bios_keys::f6},         {"f7", bios_keys::f7},
    {"f8", bios_keys::f8},         {"f9", bios_keys::f9},         {"f10", bios_keys::f10},
    {"f11", bios_keys::f11},       {"f12", bios_keys::f12},       {"up", bios_keys::up},
    {"down", bios_keys::down},     {"left", bios_keys::left},     {"right", bios_keys::right},
    {"home", bios_keys::home},     {"end", bios_keys::end},       {"pgup", bios_keys::page_up},
    {"pgdn", bios_keys::page_down}, {"ins", bios_keys::insert},   {"del", bios_keys::del},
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
