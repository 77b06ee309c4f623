// The output file on Windows: the new PostScript goes to a hidden file of
// its own beside the target (".kettro-" and six letters or digits), which
// is flushed to the disk, closed and moved over the target in one step
// (MoveFileExW, replacing and writing through).  A read-only target is
// refused as writing it would be; a device (NUL, COM1, a printer port) is
// written in place.  Ctrl+C, Ctrl+Break and closing the console remove the
// hidden file before the program ends.  (Whether the output is the input
// file is asked by kettro's main before, from the open input.)
#include "output_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <random>

#include "windows_files.h"

namespace kettro {

namespace {

namespace fs = std::filesystem;

std::string hidden_name(const std::string& directory) {
    static std::mt19937 rng(std::random_device{}());
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".kettro-";
    for (int i = 0; i < 6; ++i) name += letters[rng() % (sizeof letters - 1)];
    return directory + "\\" + name;
}

// The hidden file a console event removes: set before the file is made,
// cleared once it is gone or renamed.
wchar_t watched_name[32768];
std::atomic<bool> watching{false};

BOOL WINAPI remove_watched_name(DWORD) {
    if (watching.exchange(false)) DeleteFileW(watched_name);
    return FALSE;  // then the usual effect: the program ends
}

void watch(const std::string& path) {
    static const bool installed = SetConsoleCtrlHandler(&remove_watched_name, TRUE) != 0;
    (void)installed;
    const std::wstring w = wide_name(path);
    watching = false;
    w.copy(watched_name, std::size(watched_name) - 1);
    watched_name[std::min(w.size(), std::size(watched_name) - 1)] = L'\0';
    watching = true;
}

void unwatch() { watching = false; }

int errno_of_last_error() {
    switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

}  // namespace

output_file::~output_file() { abandon(); }

void output_file::abandon() {
    if (descriptor_ >= 0) ::_close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) DeleteFileW(wide_name(temporary_).c_str());
    temporary_.clear();
    unwatch();
}

output_file::open_status output_file::open(const std::string& name, const struct stat&) {
    abandon();
    target_ = name;
    const std::wstring target = wide_name(target_);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error_ = EISDIR;
        return open_status::failed;
    }
    if (exists) {
        const int probe = open_by_utf8_name(target_, _O_RDONLY);
        const bool device = probe >= 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(probe))) != FILE_TYPE_DISK;
        if (probe >= 0) ::_close(probe);
        if (device) {
            in_place_ = true;
            descriptor_ = open_by_utf8_name(target_, _O_WRONLY);
            error_ = errno;
            return descriptor_ >= 0 ? open_status::opened : open_status::failed;
        }
        // Moving over a file needs only a writable folder; a file the user
        // may not write stays refused, as truncating it would be.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            error_ = EACCES;
            return open_status::failed;
        }
    }
    const fs::path parent = fs::path(target).parent_path();
    directory_ = parent.empty() ? std::string(".") : utf8_name(parent.wstring());
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
        temporary_ = hidden_name(directory_);
        watch(temporary_);
        descriptor_ = open_by_utf8_name(temporary_, _O_WRONLY | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
        if (descriptor_ < 0) {
            error_ = errno;
            temporary_.clear();
            unwatch();
            if (error_ != EEXIST || attempt >= 100) return open_status::failed;
        }
    }
    SetFileAttributesW(wide_name(temporary_).c_str(), FILE_ATTRIBUTE_HIDDEN);
    return open_status::opened;
}

bool output_file::commit() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    const int fd = descriptor_;
    descriptor_ = -1;
    if (in_place_) {
        if (::_close(fd) == 0) return true;
        error_ = errno;
        return false;
    }
    if (::_commit(fd) != 0) {
        error_ = errno;
        ::_close(fd);
        abandon();
        return false;
    }
    if (::_close(fd) != 0) {
        error_ = errno;
        abandon();
        return false;
    }
    const std::wstring temporary = wide_name(temporary_);
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(temporary.c_str(), wide_name(target_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error_ = errno_of_last_error();
        abandon();
        return false;
    }
    temporary_.clear();
    unwatch();
    return true;
}

}  // namespace kettro
