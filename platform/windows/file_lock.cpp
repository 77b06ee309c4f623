// The design-file lock on Windows: LockFileEx, exclusive, on one byte far
// beyond the end of any file.  Windows locks are binding on every reader
// and writer, so the lock holds a byte no one reads or writes: the holder's
// own reads and the replacement of the file are not hindered, and every
// program of the system that takes the lock still waits for the holder.
#include "platform/file_lock.h"

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <vector>

#include "platform/file_identity.h"
#include "platform/windows/file_lock_handover.h"
#include "platform/windows/wide_names.h"

namespace {

constexpr DWORD lock_offset_high = 0x40000000;  // byte 2^62

HANDLE open_for_lock(const std::wstring& name) {
    return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool try_lock(HANDLE h) {
    OVERLAPPED at{};
    at.OffsetHigh = lock_offset_high;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// The locks this process holds, for the hand-over.
std::vector<file_lock*>& held_locks() {
    static std::vector<file_lock*> locks;
    return locks;
}

}  // namespace

file_lock::~file_lock() { release(); }

void file_lock::release() {
    if (descriptor_ >= 0) ::_close(descriptor_);  // closing releases the lock
    descriptor_ = -1;
    std::erase(held_locks(), this);
}

void hand_over_file_locks(const std::string& target, const std::string& replacement) {
    for (file_lock* lock : held_locks()) {
        if (!names_open_file(target, lock->descriptor_)) continue;
        HANDLE h = open_for_lock(wide_from_utf8(replacement));
        if (h == INVALID_HANDLE_VALUE) continue;
        const int fd = try_lock(h) ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY) : -1;
        if (fd < 0) {
            CloseHandle(h);
            continue;  // the old file stays locked, and the move fails
        }
        ::_close(lock->descriptor_);
        lock->descriptor_ = fd;
    }
}

bool file_lock::acquire(const std::string& path, int wait_ms, int& error) {
    release();
    error = 0;
    const std::wstring name = wide_from_utf8(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        HANDLE h = open_for_lock(name);
        // A file that cannot be opened cannot be locked either; the caller's
        // own open of it says why.  Devices and pipes have no locks.
        if (h == INVALID_HANDLE_VALUE) return true;
        if (GetFileType(h) != FILE_TYPE_DISK) {
            CloseHandle(h);
            return true;
        }
        bool granted = false;
        for (;;) {
            if (try_lock(h)) {
                granted = true;
                break;
            }
            // A file system without locks leaves the file unlocked rather
            // than unwritable.
            if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
                CloseHandle(h);
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!granted) {
            CloseHandle(h);
            error = EWOULDBLOCK;
            return false;
        }
        // The holder before us may have replaced the file: then the name
        // names another file now, which is the one to lock.
        HANDLE named = open_for_lock(name);
        const bool same = named != INVALID_HANDLE_VALUE && same_file(h, named);
        if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
        if (same) {
            descriptor_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
            if (descriptor_ < 0) CloseHandle(h);
            else held_locks().push_back(this);
            return true;
        }
        CloseHandle(h);
    }
}
