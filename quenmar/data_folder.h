// Where quenmar finds the files that ship beside it (the icon files and the
// help file).
//
// An installed quenmar lives in the build's install folder for programs
// (CMAKE_INSTALL_BINDIR, usually <prefix>/bin) and its data in the one for
// data (CMAKE_INSTALL_DATADIR, usually <prefix>/share) under quenmar/; the
// way from the one to the other is worked out when the program is built,
// and followed from the running executable itself, so that a copied or
// relocated installation still finds its data.  In the build tree the data
// lies in the program's own folder.  Failing both, the data folders of the
// desktop (XDG_DATA_HOME, then XDG_DATA_DIRS) are searched for quenmar/.
#pragma once

#include <string>
#include <vector>

// The data folder as seen from the programs' folder: relative to it
// ("../share/quenmar" for the usual install folders), or absolute when the
// install folders were given as absolute paths.
extern const char installed_data_folder[];

// The folder that holds the running executable (platform/file_search.h), or
// empty when the system does not say.
std::string executable_folder();

// The folders searched for data, in order: the installed data folder seen
// from exe_folder, exe_folder itself, then quenmar/ in XDG_DATA_HOME
// (default ~/.local/share) and in each folder of XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), as the environment has them now.  The
// folders of an unknown (empty) exe_folder are left out.
std::vector<std::string> data_folder_candidates(const std::string& exe_folder);

// The same with the data folder and the environment's values given (nullptr
// for a variable that is not set).  Relative and empty entries of the XDG
// variables are passed over, as the desktop's rules say.
std::vector<std::string> data_folder_candidates(const std::string& exe_folder,
                                                const std::string& data_folder_from_programs,
                                                const char* xdg_data_home, const char* xdg_data_dirs,
                                                const char* home);

// The first candidate folder that holds a file named `probe_file`, or empty
// when none does.
std::string find_data_folder(const std::string& exe_folder, const std::string& probe_file);
