// Code page 437, the character set of the screen, the design file's
// description and the report: its upper half (bytes 0x80-0xFF) as Unicode,
// for text typed on a modern keyboard and for text handed to programs that
// speak UTF-8.  The lower half is ASCII where it is printable.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of byte 0x80 + i, for i from 0 to 127.
extern const char32_t cp437_upper_half[128];

// The code page 437 byte for Unicode code point u (printable ASCII as it
// is, the upper half from its table), -1 for characters it has none for.
int cp437_from_unicode(char32_t u);

// `text` in UTF-8: bytes below 0x80 as they are, the upper half through its
// table.
std::string cp437_to_utf8(std::string_view text);
