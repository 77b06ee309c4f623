// The search for a file that ships with the program (the help file),
// wherever the program was installed or started from.
//
// What: `name` in the current directory, then in each directory of PATH in
// order (':' separated, ';' on Windows; an empty entry means the current
// directory), then in
// each of `more_folders`.  Answers the first that is a regular file (or a
// link to one; a directory, device or FIFO of that name is passed over), as
// an absolute path (relative entries are taken from the current directory,
// which is never changed), or empty when there is none.  When the current
// directory has been removed, only the absolute entries are searched.
//
// When: any time; it reads the environment and the file system only.
//
// Who: the interactive program's help.
#pragma once

#include <string>
#include <vector>

std::string search_file_along_path(const std::string& name,
                                   const std::vector<std::string>& more_folders = {});

// The folder that holds the running program (from /proc/self/exe, or what
// Windows reports for the program's module), or empty when the system does
// not say.
std::string running_program_folder();
