// File names on Windows: UTF-8 inside the programs, UTF-16 at the Win32
// functions.  Also the errno for a Win32 error code, as the platform
// services report errors by errno on every system.
#pragma once

#include <string>
#include <string_view>

// `utf8` as UTF-16 (bytes that are not UTF-8 become U+FFFD).
std::wstring wide_from_utf8(std::string_view utf8);
// `wide` as UTF-8 (unpaired surrogates become U+FFFD).
std::string utf8_from_wide(std::wstring_view wide);
// The errno closest to the Win32 error `code` (EIO for the unknown ones).
int errno_from_win32(unsigned long code);
