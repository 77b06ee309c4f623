// Replacing a locked design file on Windows, which refuses to replace a file
// that any handle holds open: just before `replacement` (the new contents,
// closed, beside the target) is moved over `target`, every lock this
// process holds on `target` is taken on `replacement` and only then let go
// of the old file.  The lock never lapses: another program that opens the
// old file meanwhile finds its name naming the new, locked one and waits.
#pragma once

#include <string>

void hand_over_file_locks(const std::string& target, const std::string& replacement);
