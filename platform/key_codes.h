// The PC keyboard's codes as the BIOS reports them: the US layout's scan
// codes for the printable ASCII characters, and the named keys that have no
// character of their own.  Shared by the backends, which translate their
// system's keys into these pairs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/keyboard.h"

// Scan code of the US-layout key that types ASCII character c (shifted or
// not), 0 for characters no key types.
std::uint8_t us_scan_code(char c);

// The pairs of the named keys: character code and scan code.
namespace bios_keys {
constexpr bios_key enter{13, 28};
constexpr bios_key esc{27, 1};
constexpr bios_key backspace{8, 14};
constexpr bios_key tab{9, 15};
constexpr bios_key space{32, 57};
constexpr bios_key f1{0, 59};
constexpr bios_key f2{0, 60};
constexpr bios_key f3{0, 61};
constexpr bios_key f4{0, 62};
constexpr bios_key f5{0, 63};
constexpr bios_key f6{0, 64};
constexpr bios_key f7{0, 65};
constexpr bios_key f8{0, 66};
constexpr bios_key f9{0, 67};
constexpr bios_key f10{0, 68};
constexpr bios_key f11{0, 133};
constexpr bios_key f12{0, 134};
constexpr bios_key up{0, 72};
constexpr bios_key down{0, 80};
constexpr bios_key left{0, 75};
constexpr bios_key right{0, 77};
constexpr bios_key home{0, 71};
constexpr bios_key end{0, 79};
constexpr bios_key page_up{0, 73};
constexpr bios_key page_down{0, 81};
constexpr bios_key insert{0, 82};
constexpr bios_key del{0, 83};
}  // namespace bios_keys

struct named_key {
    std::string_view name;  // lower case, as a script writes it
    bios_key key;
};
// enter, esc, backspace, tab, space, f1 ... f12, up, down, left, right, home,
// end, pgup, pgdn, ins, del.
std::span<const named_key> named_keys();

// The pair for Alt with a letter or a digit (character 0 and the key's scan
// code: Alt+Q 16 ... Alt+P 25, Alt+A 30 ... Alt+L 38, Alt+Z 44 ... Alt+M 50,
// Alt+1 120 ... Alt+0 129); character 0, scan 0 for anything else.
bios_key alt_key(char c);
// The pair for Ctrl with a letter: character 1-26 and the letter's scan code.
bios_key ctrl_key(char c);

// The window's close button: the Alt+X pair.
constexpr bios_key close_button_key{0, 45};
