#include "output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace kettro {

namespace {

namespace fs = std::filesystem;

// The file a name finally names once symbolic links are followed; a loop
// of links stops after a bound at the last name reached.
std::string final_target(const std::string& name) {
    fs::path path = name;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path.string();
}

std::string hidden_name(const std::string& directory) {
    static std::mt19937 rng(std::random_device{}());
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string leaf = ".kettro-";
    for (int i = 0; i < 6; ++i) leaf += alphabet[rng() % (sizeof alphabet - 1)];
    return directory + "/" + leaf;
}

// The hidden name the signal handlers remove.  A handler removes the file,
// puts back the disposition it found and raises the signal again, which
// takes its usual effect once the handler returns.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t cleanup_signal_count = sizeof cleanup_signals / sizeof cleanup_signals[0];
char watched_name[PATH_MAX];
volatile std::sig_atomic_t watching = 0;
struct sigaction found_actions[cleanup_signal_count];
bool handler_installed[cleanup_signal_count];

extern "C" void remove_watched_name(int signal_number) {
    const int saved_errno = errno;
    if (watching != 0) ::unlink(watched_name);
    for (std::size_t i = 0; i < cleanup_signal_count; ++i)
        if (cleanup_signals[i] == signal_number) ::sigaction(signal_number, &found_actions[i], nullptr);
    ::raise(signal_number);
    errno = saved_errno;
}

// From now on (until unwatch) a signal removes `path`.  A signal the
// program ignores stays ignored.
bool watch(const std::string& path) {
    watching = 0;
    if (path.size() >= sizeof watched_name) return false;
    std::memcpy(watched_name, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    watching = 1;
    struct sigaction action {};
    action.sa_handler = remove_watched_name;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < cleanup_signal_count; ++i) {
        if (handler_installed[i]) continue;
        struct sigaction found {};
        if (::sigaction(cleanup_signals[i], nullptr, &found) != 0 || found.sa_handler == SIG_IGN) continue;
        found_actions[i] = found;
        handler_installed[i] = ::sigaction(cleanup_signals[i], &action, nullptr) == 0;
    }
    return true;
}

void unwatch() {
    watching = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    for (std::size_t i = 0; i < cleanup_signal_count; ++i)
        if (handler_installed[i]) {
            ::sigaction(cleanup_signals[i], &found_actions[i], nullptr);
            handler_installed[i] = false;
        }
}

}  // namespace

output_file::~output_file() { abandon(); }

void output_file::abandon() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    unwatch();
}

output_file::open_status output_file::open(const std::string& name, const struct stat& input) {
    abandon();
    target_ = final_target(name);
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISREG(existing.st_mode) && existing.st_dev == input.st_dev &&
        existing.st_ino == input.st_ino)
        return open_status::is_input;
    if (exists && !S_ISREG(existing.st_mode)) {
        // Nothing to replace in a device or a FIFO; a plain file put in its
        // place would be wrong.
        in_place_ = true;
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        error_ = errno;
        return descriptor_ >= 0 ? open_status::opened : open_status::failed;
    }
    // Renaming over a file needs only a writable directory; a file the user
    // may not write stays refused, as truncating it would be.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        error_ = errno;
        return open_status::failed;
    }
    const fs::path parent = fs::path(target_).parent_path();
    directory_ = parent.empty() ? "." : parent.string();
    if (::access("/proc/self/fd", X_OK) == 0) {
        descriptor_ = ::open(directory_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        unnamed_ = descriptor_ >= 0;
        if (!unnamed_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error_ = errno;
            return open_status::failed;
        }
    }
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
        temporary_ = hidden_name(directory_);
        if (!watch(temporary_)) {
            temporary_.clear();
            error_ = ENAMETOOLONG;
            return open_status::failed;
        }
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0) {
            error_ = errno;
            temporary_.clear();
            unwatch();
            if (error_ != EEXIST || attempt >= 100) return open_status::failed;
        }
    }
    if (exists) {
        if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0) {
            // Not the owner's to give away: the file stays the writer's.
        }
        if (::fchmod(descriptor_, existing.st_mode & 07777) != 0) {
            error_ = errno;
            abandon();
            return open_status::failed;
        }
    }
    return open_status::opened;
}

bool output_file::commit() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (in_place_) {
        const int fd = descriptor_;
        descriptor_ = -1;
        if (::close(fd) == 0) return true;
        error_ = errno;
        return false;
    }
    if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) {
        error_ = errno;
        abandon();
        return false;
    }
    if (unnamed_) {
        const std::string by_descriptor = "/proc/self/fd/" + std::to_string(descriptor_);
        for (int attempt = 0;; ++attempt) {
            temporary_ = hidden_name(directory_);
            if (!watch(temporary_)) {
                temporary_.clear();
                error_ = ENAMETOOLONG;
                abandon();
                return false;
            }
            if (::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            error_ = errno;
            temporary_.clear();
            if (error_ != EEXIST || attempt >= 100) {
                abandon();
                return false;
            }
        }
    }
    // Some file systems report a failed write only when the file is closed.
    const int fd = descriptor_;
    descriptor_ = -1;
    if (::close(fd) != 0) {
        error_ = errno;
        abandon();
        return false;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        abandon();
        return false;
    }
    temporary_.clear();
    unwatch();
    const int folder = ::open(directory_.c_str(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace kettro
