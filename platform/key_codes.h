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
