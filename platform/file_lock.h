// The lock a writer of a design file holds while it reads, changes and
// writes the file.
//
// What: an exclusive advisory lock on a file, held from acquire() until
// release() or the destructor, for the read-modify-write of a file that
// others may change at the same time.  Every program of the system that
// replaces a design file takes it first, so their changes follow one
// another instead of overwriting each other.  The lock is on the file the
// name names at the moment the lock is granted: a file replaced meanwhile by
// another holder is locked afresh.  It is advisory: it keeps out only those
// who ask for it too.
//
// When: around one read-modify-write; acquire waits (up to the time given)
// for another holder to finish.
//
// Who: documents/ (the design file lock of saves and of qmr's edits).
#pragma once

#include <string>

class file_lock {
public:
    file_lock() = default;
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    // Waits up to `wait_ms` for the lock on the file `path` names.  A name
    // that does not exist or names no regular file, a file that cannot be
    // opened and a file system without locks give no lock: answers true
    // holding none (the caller's own use of the file says what is wrong).
    // Answers false with EWOULDBLOCK in `error` when another holder kept the
    // lock for the whole wait.
    bool acquire(const std::string& path, int wait_ms, int& error);
    void release();
    bool held() const { return descriptor_ >= 0; }

private:
    // Windows refuses to replace a file that is open, so there the whole-file
    // replace moves the lock onto the new file first
    // (platform/windows/file_lock_handover.h).
    friend void hand_over_file_locks(const std::string& target, const std::string& replacement);

    int descriptor_ = -1;  // the locked file's, open while the lock is held
};
