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

namespace {

// Unicode code points of code page 437 bytes 0x80 to 0xFF.
constexpr char32_t cp437_upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

int cp437_from_unicode(char32_t u) {
    if (u >= 32 && u < 127) return static_cast<int>(u);
    for (int i = 0; i < 128; ++i)
        if (cp437_upper_half[i] == u) return 0x80 + i;
    return -1;
}
