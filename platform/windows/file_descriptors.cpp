// The file handle's descriptors on Windows: CreateFileW with the UTF-16
// form of the name, wrapped as a C runtime descriptor.  Every file is shared
// for reading, writing and deleting, so that a file open here can still be
// replaced whole or removed by name, as on POSIX systems.
#include "platform/file_descriptors.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

#include "platform/windows/wide_names.h"

namespace {

// The standard streams pass every byte as it is, as on POSIX systems: the
// file handle's text mode writes CR LF itself, and the C runtime must not
// add another CR.
[[maybe_unused]] const bool binary_standard_streams = [] {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    return true;
}();

struct access_flags {
    DWORD desired;
    DWORD disposition;
    int runtime_flags;  // for _open_osfhandle
};

access_flags flags_for(file_access access) {
    switch (access) {
    case file_access::read:
        return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY};
    case file_access::write:
        return {GENERIC_WRITE, CREATE_ALWAYS, _O_WRONLY};
    case file_access::create_new:
    case file_access::create_unnamed:
        return {GENERIC_WRITE, CREATE_NEW, _O_WRONLY};
    case file_access::append:
        return {GENERIC_WRITE, OPEN_ALWAYS, _O_WRONLY | _O_APPEND};
    }
    return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY};
}

}  // namespace

int open_descriptor(const std::string& path, file_access access, unsigned permissions, bool) {
    // Windows has no file without a name.
    if (access == file_access::create_unnamed) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const std::wstring name = wide_from_utf8(path);
    const access_flags flags = flags_for(access);
    // Permissions without a write bit make a read-only file.
    const DWORD attributes = (permissions & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    HANDLE h = CreateFileW(name.c_str(), flags.desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, flags.disposition, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD found = GetFileAttributesW(name.c_str());
        // A directory is refused as POSIX systems refuse to read one.
        errno = found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR
                                                                                          : errno_from_win32(code);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags.runtime_flags);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

int sync_descriptor(int descriptor) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // Pipes, consoles and devices hold nothing to make durable.
    if (GetFileType(h) != FILE_TYPE_DISK) return 0;
    if (FlushFileBuffers(h)) return 0;
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_HANDLE) return 0;  // opened for reading only
    errno = errno_from_win32(code);
    return -1;
}
