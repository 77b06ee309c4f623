// Directory services: what the file selector uses to show and walk the file
// tree, and the Open command to return to the directory it started in when
// the user cancels.
//
// What: the listing of one directory as names and kinds, the current
// directory as a full path, and changing it.  Linux has one tree, so there
// are no drives there: every path is a POSIX path of any length.  Windows
// has drives: its listings end with one entry per drive (see below), and
// its paths are Windows paths ("C:\\designs").
//
// A listing holds, in this order:
//   - "..", as a subdirectory, when the directory has a parent (it is not
//     the root: "." and ".." are different directories).  It is listed even
//     when the directory itself cannot be read, so the way back out is
//     always there;
//   - every other entry, sorted by name bytewise (the system hands entries
//     out in no meaningful order), as
//       file:         a regular file, or a symbolic link to one;
//       subdirectory: a directory, or a symbolic link to one;
//     except names that begin with "." (hidden, and "." itself).  Anything
//     else (devices, pipes, sockets, dangling links, links that loop) is
//     left out (on Windows also the entries marked hidden or system);
//   - on Windows, one drive entry per drive the system has, in drive order,
//     named "[c:]" for drive C (no file name holds a colon there).  Finding
//     them touches no medium.  change_directory() with a drive entry's name
//     makes that drive current, in the directory current on it.
// Names are kept exactly as stored: no case is changed, no length is cut.
//
// Device-level failures while reading a directory (EIO and the like) go
// through the critical-error hook (platform/critical_error.h): retry reads
// the directory again from its start; ignore and fail keep what was read.
// Ordinary failures (EACCES, ENOENT, ENOTDIR, ELOOP) come straight back.
//
// When: any time.  Nothing is kept between calls; the current directory is
// the process's own.
//
// Who: the file selector (ui/file_selector.h) and the Open command
// (quenmar/file_commands.h); tests through file_fault_injection's list
// operation (platform/file_fault_injection.h), matched on the path as passed.
#pragma once

#include <string>
#include <vector>

enum class directory_entry_kind { file, subdirectory, drive };

struct directory_entry {
    std::string name;
    directory_entry_kind kind;
};

// Lists the directory `path` ("." for the current one) into `entries`, by
// the rules above.  Answers true when the whole directory was read; false
// with the errno in `error` when it could not be opened or read to its end,
// `entries` then holding what could be listed (at least ".." where there is
// a parent).
bool list_directory(const std::string& path, std::vector<directory_entry>& entries, int& error);

// Makes `path` the current directory.  On failure the current directory is
// unchanged and the answer is false with the errno in `error`.
bool change_directory(const std::string& path, int& error);

// The full path of the current directory, as the system resolves it (links
// followed).  False with the errno in `error` when the system cannot tell,
// for example ENOENT when the directory has been removed; `path` is then
// empty.
bool current_directory(std::string& path, int& error);

// When the current directory has been removed: the full path it had, as the
// system still remembers it.  False when the current directory exists, or
// when the system does not say what it was.
bool removed_directory_path(std::string& path);

// The nearest directory that exists above the full path `path`: its parent,
// else that one's parent, and so on up to the root.  The way out of a
// directory that has been removed together with some of its parents.
std::string nearest_existing_parent(const std::string& path);
