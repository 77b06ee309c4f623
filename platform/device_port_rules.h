// What the POSIX and the Windows device services (platform/device_services.h)
// share: the words of a print command, the time a device may take nothing,
// and the question to the critical-error box.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// `text` split on blanks and tabs, empty words dropped.
std::vector<std::string> split_command_words(std::string_view text);

// The stall limit in force (set_port_stall_limit changes it).
std::chrono::milliseconds& port_stall_limit();

// Raises the critical error `code`: answers retry as true; every other
// answer (terminate does not return) as false, with `ignored` telling ignore
// from fail.
bool ask_after_port_failure(int code, bool& ignored);
