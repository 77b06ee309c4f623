#include "platform/windows/wide_names.h"

#include <windows.h>

#include <cerrno>

std::wstring wide_from_utf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string utf8_from_wide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

namespace {

struct win32_errno {
    DWORD code;
    int errno_value;
};

// The device-level codes map to the errno values the critical-error hook
// knows (ENXIO: not ready, EROFS: write protected, EIO: read or write fault).
constexpr win32_errno errno_table[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},      {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},       {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},        {ERROR_INVALID_NAME, ENOENT},
    {ERROR_DIRECTORY, ENOTDIR},          {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},   {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},   {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},      {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},         {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_BROKEN_PIPE, EPIPE},          {ERROR_NO_DATA, EPIPE},
    {ERROR_NOT_READY, ENXIO},            {ERROR_DEV_NOT_EXIST, ENXIO},
    {ERROR_WRITE_PROTECT, EROFS},        {ERROR_READ_FAULT, EIO},
    {ERROR_WRITE_FAULT, EIO},            {ERROR_CRC, EIO},
    {ERROR_GEN_FAILURE, EIO},            {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG}, {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NOT_SUPPORTED, ENOTSUP},      {ERROR_CALL_NOT_IMPLEMENTED, ENOTSUP},
    {ERROR_NEGATIVE_SEEK, EINVAL},       {ERROR_SEEK, EIO},
    {ERROR_SEM_TIMEOUT, ETIMEDOUT},      {ERROR_OPERATION_ABORTED, EINTR},
};

}  // namespace

int errno_from_win32(unsigned long code) {
    for (const auto& entry : errno_table)
        if (entry.code == code) return entry.errno_value;
    return EIO;
}
