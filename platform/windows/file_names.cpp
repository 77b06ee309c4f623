// Renaming and removing on Windows: MoveFileExW replaces an existing target
// in one step, and the move is written through before it answers.
#include "platform/file_names.h"

#include <windows.h>

#include "platform/file_operation_retry.h"
#include "platform/windows/wide_names.h"

bool rename_file(const std::string& from, const std::string& to, int& error) {
    return attempt_naming(to, error, true, [&] {
        if (MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        return errno_from_win32(GetLastError());
    });
}

bool remove_file(const std::string& path, int& error) {
    for (;;) {
        error = 0;
        if (DeleteFileW(wide_from_utf8(path).c_str())) return true;
        error = errno_from_win32(GetLastError());
        bool ignored = false;
        if (retry_after_failure(error, true, ignored)) continue;
        return ignored;
    }
}
