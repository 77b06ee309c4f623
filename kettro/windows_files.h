// What kettro needs of Windows beyond the C runtime's descriptors: the
// command line in UTF-8, files opened by UTF-8 names, binary standard
// streams and the identity of an open file.
#pragma once

#include <string>
#include <vector>

namespace kettro {

// A UTF-8 name in UTF-16 for the Win32 functions, and back.
std::wstring wide_name(const std::string& utf8);
std::string utf8_name(const std::wstring& wide);
// The program's arguments (without the program name) in UTF-8, as the
// user typed them (not through the ANSI code page).
std::vector<std::string> utf8_arguments();
// The standard input and output pass every byte unchanged (no CR LF).
void use_binary_standard_streams();
// _wopen of a UTF-8 name; -1 with errno set on failure.
int open_by_utf8_name(const std::string& name, int flags, int permissions = 0666);
// Whether two open descriptors are the same file on the same volume.
bool same_open_file(int a, int b);
// Whether `name` is the file open as `descriptor` (false when it names
// nothing).
bool names_open_file(const std::string& name, int descriptor);

}  // namespace kettro
