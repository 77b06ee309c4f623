// The search for a file that ships with the program (the help file),
// wherever the program was installed or started from.
//
// What: `name` in the current directory, then in each directory of PATH in
// order (':' separated; an empty entry means the current directory), then in
// each of `more_folders`.  Answers the first that exists, as an absolute
// path (relative entries are taken from the current directory, which is
// never changed), or empty when there is none.
//
// When: any time; it reads the environment and the file system only.
//
// Who: the interactive program's help.
#pragma once

#include <string>
#include <vector>

std::string search_file_along_path(const std::string& name,
                                   const std::vector<std::string>& more_folders = {});
