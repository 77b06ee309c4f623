// Failure injection: recorded files and devices that fail on request.
//
// What: a program-wide table of faults.  A test (or the headless backend's
// script) asks that the Nth open, read, write, close or rename of a path
// fail with a chosen errno, as many times in a row as it wants.  The failure
// then takes exactly the path a real one takes, critical-error hook
// included.  Paths match by shell pattern (fnmatch), so "dir/*" covers a
// temporary file of unknown name.  From the first add() or
// start_recording() until clear(), every operation is recorded in order.
// list is the reading of a directory by the directory services
// (platform/directory_services.h).
//
// When: the table is empty unless a test or a scripted run fills it; then
// every file, directory and rename operation of the platform services
// consults it before it asks the system.
//
// Who: tests and the headless backend call add, start_recording, clear and
// recorded; the file handle, the file names, the whole-file replace and the
// directory services call injected_error and record around each attempt.
#pragma once

#include <string>
#include <vector>

enum class file_operation { open, read, write, close, rename, list };

struct file_fault {
    std::string path_pattern;
    file_operation operation;
    int nth;             // 1 = the first such operation on a matching path
    int errno_value;
    int times = 1;       // consecutive failures from the nth on; -1 = forever
};

struct recorded_file_operation {
    file_operation operation;
    std::string path;
    int errno_value;     // 0 when it worked
};

namespace file_fault_injection {
// Adds a fault; counting starts from the operations after this call.
void add(const file_fault& fault);
// Records operations without adding a fault.
void start_recording();
// Drops every fault, counter and record, and stops recording.
void clear();
// Every operation since the last clear(), in order.
std::vector<recorded_file_operation> recorded();
// For the platform services: the injected errno for this attempt of
// `operation` on `path` (0 for none; every attempt counts, so a retried
// operation meets the next count), and the record of how an attempt went.
int injected_error(file_operation operation, const std::string& path);
void record(file_operation operation, const std::string& path, int errno_value);
}  // namespace file_fault_injection
