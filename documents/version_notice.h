// What `quenmar --version` and `qmr --version` print: the program's name and
// version, the copyright and the licence, in the form GNU programs use, so
// that a user learns from the program itself under which terms it may be
// used, changed and passed on.
#pragma once

#include <string>
#include <string_view>

// The release version of the programs (program_version.h).
extern const char program_version[];

// Five lines, each ending in '\n': "PROGRAM VERSION", the copyright line, the
// licence with where its text is, the two lines of freedom and warranty.
std::string version_notice(std::string_view program);
