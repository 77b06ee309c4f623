// Renaming and removing a file by its name.
//
// What: the two changes to a directory the program makes outside the
// whole-file replace.  Both answer false with the errno in `error` on
// failure; a device-level failure asks the critical-error hook
// (platform/critical_error.h) first, and an ignored one counts as done.  A
// rename passes the failure injection (platform/file_fault_injection.h) as
// a rename of the name it gives.
//
// When: any time.
//
// Who: the whole-file replace (platform/file_replace.h) and the tests.
#pragma once

#include <string>

// Renames `from` over `to` (atomically within a file system).
bool rename_file(const std::string& from, const std::string& to, int& error);
// Removes a file.
bool remove_file(const std::string& path, int& error);
