// Where quenmar finds the files that ship beside it (the icon files).
//
// An installed quenmar lives in <prefix>/bin and its data in
// <prefix>/share/quenmar; in the build tree the data lies in the program's
// own folder.  Both are found from the running executable itself, never from
// a path fixed when the program was built, so a copied or relocated
// installation still finds its data.
#pragma once

#include <string>
#include <vector>

// The folder that holds the running executable (from /proc/self/exe), or
// empty when the system does not say.
std::string executable_folder();

// The folders searched for data, in order: <exe folder>/../share/quenmar,
// then <exe folder>.  Empty when the executable's folder is unknown.
std::vector<std::string> data_folder_candidates(const std::string& exe_folder);

// The first candidate folder that holds a file named `probe_file`, or empty
// when none does.
std::string find_data_folder(const std::string& exe_folder, const std::string& probe_file);
