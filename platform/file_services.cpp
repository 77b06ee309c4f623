#include "platform/file_services.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/critical_error.h"

namespace {

constexpr std::size_t read_chunk_bytes = 4096;

struct active_fault {
    file_fault fault;
    int seen = 0;  // matching operations since the fault was added
};

struct injection_state {
    std::vector<active_fault> faults;
    std::vector<recorded_file_operation> records;
    bool recording = false;
};

injection_state& injection() {
    static injection_state state;
    return state;
}

// The injected errno for this attempt of `operation` on `path`, or 0.  Every
// attempt counts, so a retried operation meets the next count.
int injected_error(file_operation operation, const std::string& path) {
    int error = 0;
    for (auto& active : injection().faults) {
        if (active.fault.operation != operation) continue;
        if (fnmatch(active.fault.path_pattern.c_str(), path.c_str(), 0) != 0) continue;
        const int count = ++active.seen;
        const bool from_nth = count >= active.fault.nth;
        const bool within = active.fault.times < 0 || count < active.fault.nth + active.fault.times;
        if (error == 0 && from_nth && within) error = active.fault.errno_value;
    }
    return error;
}

void record(file_operation operation, const std::string& path, int error) {
    if (injection().recording) injection().records.push_back({operation, path, error});
}

// What to do after a failure with `error`: true to try again.  Ordinary
// errors, and device errors answered fail or ignore, end the attempts;
// `ignored` tells the caller to treat the operation as done.
bool should_retry(int error, bool writing, bool& ignored) {
    ignored = false;
    const int code = critical_error_code(error, writing);
    if (code < 0) return false;
    switch (raise_critical_error(code)) {
    case critical_action::retry:
        return true;
    case critical_action::ignore:
        ignored = true;
        return false;
    default:
        return false;
    }
}

// Runs `attempt` (which answers 0 or an errno) as an operation that gives
// a file the name `to` (a rename or a link): under fault injection, retried
// after EINTR and as the critical-error hook says.  An ignored failure
// answers `ignore_means_done`.
template <class operation>
bool naming(const std::string& to, int& error, bool ignore_means_done, operation attempt) {
    for (;;) {
        error = injected_error(file_operation::rename, to);
        if (error == 0) error = attempt();
        record(file_operation::rename, to, error);
        if (error == 0) return true;
        if (error == EINTR) continue;
        bool ignored = false;
        if (should_retry(error, true, ignored)) continue;
        return ignored && ignore_means_done;
    }
}

int open_flags(file_access access) {
    switch (access) {
    case file_access::read:
        return O_RDONLY;
    case file_access::write:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case file_access::create_new:
        return O_WRONLY | O_CREAT | O_EXCL;
    case file_access::create_unnamed:
        return O_WRONLY | O_TMPFILE;
    case file_access::append:
        return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

}  // namespace

platform_file::~platform_file() {
    if (descriptor_ >= 0 && owned_) ::close(descriptor_);
}

platform_file::platform_file(platform_file&& other) noexcept { *this = std::move(other); }

platform_file& platform_file::operator=(platform_file&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0 && owned_) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        owned_ = other.owned_;
        mode_ = other.mode_;
        error_ = other.error_;
        path_ = std::move(other.path_);
        buffer_ = std::move(other.buffer_);
        buffer_start_ = std::exchange(other.buffer_start_, 0);
        at_end_ = std::exchange(other.at_end_, false);
    }
    return *this;
}

bool platform_file::open(const std::string& path, file_access access, file_mode mode,
                       unsigned permissions) {
    return open_with_flags(path, access, mode, permissions, 0);
}

bool platform_file::open_without_waiting(const std::string& path, file_access access, file_mode mode,
                                         unsigned permissions) {
    if (!open_with_flags(path, access, mode, permissions, O_NONBLOCK | O_NOCTTY)) return false;
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close();
        error_ = error;
        return false;
    }
    return true;
}

bool platform_file::open_with_flags(const std::string& path, file_access access, file_mode mode,
                                    unsigned permissions, int extra_flags) {
    if (descriptor_ >= 0 && owned_) ::close(descriptor_);
    descriptor_ = -1;
    owned_ = true;
    mode_ = mode;
    error_ = 0;
    // An unnamed file goes by its directory's name and a "/", so that the
    // patterns of the directory's files cover it.
    path_ = access == file_access::create_unnamed ? path + "/" : path;
    buffer_.clear();
    buffer_start_ = 0;
    at_end_ = false;
    const bool writing = access != file_access::read;
    for (;;) {
        int error = injected_error(file_operation::open, path_);
        if (error == 0) {
            const int fd = ::open(path.c_str(), open_flags(access) | O_CLOEXEC | extra_flags,
                                  static_cast<mode_t>(permissions));
            if (fd >= 0) {
                descriptor_ = fd;
                record(file_operation::open, path_, 0);
                return true;
            }
            error = errno;
            if (error == EINTR) continue;
        }
        record(file_operation::open, path_, error);
        bool ignored = false;
        if (should_retry(error, writing, ignored)) continue;
        // An open cannot be treated as done: there is no file to hand back.
        error_ = error;
        return false;
    }
}

void platform_file::attach(int descriptor, file_mode mode, bool owned, std::string name) {
    if (descriptor_ >= 0 && owned_) ::close(descriptor_);
    descriptor_ = descriptor;
    owned_ = owned;
    mode_ = mode;
    error_ = 0;
    path_ = std::move(name);
    buffer_.clear();
    buffer_start_ = 0;
    at_end_ = false;
}

bool platform_file::write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    if (mode_ == file_mode::binary) return write_raw(bytes, size);
    std::string translated;
    translated.reserve(size + size / 16 + 2);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n') translated.push_back('\r');
        translated.push_back(bytes[i]);
    }
    return write_raw(translated.data(), translated.size());
}

bool platform_file::write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

bool platform_file::write_raw(const char* data, std::size_t size) {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    std::size_t done = 0;
    for (;;) {
        int error = injected_error(file_operation::write, path_);
        while (error == 0 && done < size) {
            const ssize_t n = ::write(descriptor_, data + done, size - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // A zero-byte write of a non-empty buffer makes no progress;
                // take it as the device being full.
                error = n < 0 ? errno : ENOSPC;
            }
        }
        record(file_operation::write, path_, error);
        if (error == 0) return true;
        bool ignored = false;
        if (should_retry(error, true, ignored)) continue;
        if (ignored) return true;
        error_ = error;
        return false;
    }
}

bool platform_file::fill_buffer() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (buffer_start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(buffer_start_));
        buffer_start_ = 0;
    }
    const std::size_t old_size = buffer_.size();
    buffer_.resize(old_size + read_chunk_bytes);
    for (;;) {
        int error = injected_error(file_operation::read, path_);
        ssize_t n = -1;
        if (error == 0) {
            n = ::read(descriptor_, buffer_.data() + old_size, read_chunk_bytes);
            if (n < 0) {
                error = errno;
                if (error == EINTR) continue;
            }
        }
        record(file_operation::read, path_, error);
        if (error == 0) {
            buffer_.resize(old_size + static_cast<std::size_t>(n));
            if (n == 0) at_end_ = true;
            return true;
        }
        bool ignored = false;
        if (should_retry(error, false, ignored)) continue;
        buffer_.resize(old_size);
        if (ignored) {
            // Nothing could be read; going on as if the file ended here is
            // the only way to treat the read as done.
            at_end_ = true;
            return true;
        }
        error_ = error;
        return false;
    }
}

long platform_file::read(void* data, std::size_t size) {
    char* out = static_cast<char*>(data);
    std::size_t produced = 0;
    while (produced < size) {
        if (buffer_start_ == buffer_.size()) {
            if (at_end_ || produced > 0) break;
            if (!fill_buffer()) return -1;
            continue;
        }
        const char c = buffer_[buffer_start_];
        if (mode_ == file_mode::text && c == '\r') {
            if (buffer_start_ + 1 == buffer_.size() && !at_end_) {
                // The CR's neighbour is not read yet; fetch it before deciding.
                if (!fill_buffer()) return -1;
                continue;
            }
            if (buffer_start_ + 1 < buffer_.size() && buffer_[buffer_start_ + 1] == '\n') {
                ++buffer_start_;
                continue;
            }
        }
        out[produced++] = c;
        ++buffer_start_;
    }
    return static_cast<long>(produced);
}

bool platform_file::read_all(std::string& bytes) {
    bytes.clear();
    char chunk[read_chunk_bytes];
    for (;;) {
        const long n = read(chunk, sizeof chunk);
        if (n < 0) return false;
        if (n == 0 && at_end_ && buffer_start_ == buffer_.size()) return true;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

read_line_result platform_file::read_line(std::string& line) {
    line.clear();
    std::size_t searched = buffer_start_;
    for (;;) {
        for (std::size_t i = searched; i < buffer_.size(); ++i) {
            if (buffer_[i] != '\n') continue;
            std::size_t end = i;
            if (mode_ == file_mode::text && end > buffer_start_ && buffer_[end - 1] == '\r') --end;
            line.assign(buffer_.data() + buffer_start_, end - buffer_start_);
            buffer_start_ = i + 1;
            return read_line_result::line;
        }
        if (at_end_) {
            if (buffer_start_ == buffer_.size()) return read_line_result::end_of_file;
            line.assign(buffer_.data() + buffer_start_, buffer_.size() - buffer_start_);
            buffer_start_ = buffer_.size();
            return read_line_result::line;
        }
        searched = buffer_.size() - buffer_start_;  // offset survives the compaction
        if (!fill_buffer()) return read_line_result::error;
        searched += buffer_start_;
    }
}

std::string_view platform_file::buffered_bytes() {
    if (buffer_start_ == buffer_.size() && !at_end_) {
        // A failed read ends the file for the scanner, for good (until a
        // rewind): asking the device again and again would never end.
        if (!fill_buffer()) {
            at_end_ = true;
            return {};
        }
    }
    return {buffer_.data() + buffer_start_, buffer_.size() - buffer_start_};
}

void platform_file::take_bytes(std::size_t count) {
    buffer_start_ = std::min(buffer_.size(), buffer_start_ + count);
}

bool platform_file::rewind() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
        error_ = errno;
        return false;
    }
    buffer_.clear();
    buffer_start_ = 0;
    at_end_ = false;
    return true;
}

bool platform_file::flush() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    for (;;) {
        if (::fsync(descriptor_) == 0) return true;
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EINVAL || error == EROFS || error == ENOTSUP) return true;  // pipes, devices
        bool ignored = false;
        if (should_retry(error, true, ignored)) continue;
        if (ignored) return true;
        error_ = error;
        return false;
    }
}

bool platform_file::close() {
    if (descriptor_ < 0) {
        error_ = EBADF;
        return false;
    }
    for (;;) {
        int error = injected_error(file_operation::close, path_);
        bool released = false;
        if (error == 0) {
            released = true;
            // On Linux the descriptor is gone even when close fails (EINTR
            // included), so a real failure is never closed again.
            if (owned_ && ::close(descriptor_) != 0 && errno != EINTR) error = errno;
            descriptor_ = -1;
        }
        record(file_operation::close, path_, error);
        if (error == 0) return true;
        bool ignored = false;
        const bool retry = should_retry(error, true, ignored);
        if (retry && !released) continue;
        if (!released) {
            if (owned_) ::close(descriptor_);
            descriptor_ = -1;
        }
        if (ignored) return true;
        error_ = error;
        return false;
    }
}

bool rename_file(const std::string& from, const std::string& to, int& error) {
    return naming(to, error, true, [&] { return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno; });
}

bool remove_file(const std::string& path, int& error) {
    for (;;) {
        error = 0;
        if (::unlink(path.c_str()) == 0) return true;
        error = errno;
        if (error == EINTR) continue;
        bool ignored = false;
        if (should_retry(error, true, ignored)) continue;
        return ignored;
    }
}

std::string search_file_along_path(const std::string& name,
                                   const std::vector<std::string>& more_folders) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) return {};
    std::vector<std::string> folders{""};
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        const std::string_view list(path);
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = list.find(':', start);
            folders.emplace_back(list.substr(start, colon == std::string_view::npos ? colon : colon - start));
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
    }
    folders.insert(folders.end(), more_folders.begin(), more_folders.end());
    for (const std::string& folder : folders) {
        const fs::path candidate = (current / folder / name).lexically_normal();
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0) return candidate.string();
    }
    return {};
}

namespace {

namespace fs = std::filesystem;

// The file that `name` finally names once symbolic links are followed, so
// that a replacement replaces the link's target and keeps the link.  A
// dangling link gives the path it points at; a loop of links stops after a
// bound and the write then goes to the last name reached.
fs::path link_target(const fs::path& name) {
    fs::path path = name;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        fs::path next = fs::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// A fresh hidden name in `directory`; its length does not depend on the
// target's, so every target name the system allows can be replaced.
std::string hidden_temporary_name(const std::string& directory) {
    static std::mt19937 rng(std::random_device{}());
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string leaf = ".quenmar-";
    for (int i = 0; i < 6; ++i) leaf += alphabet[rng() % (sizeof alphabet - 1)];
    return directory + "/" + leaf;
}

// The named temporary file of the write in progress, for the handlers of
// the signals that end a program on request.  A handler removes the file,
// puts back the disposition it found and raises the signal again, which
// then takes its usual effect when the handler returns.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t cleanup_signal_count = sizeof cleanup_signals / sizeof cleanup_signals[0];
char pending_temporary[PATH_MAX];
volatile std::sig_atomic_t pending_temporary_set = 0;
struct sigaction previous_actions[cleanup_signal_count];

extern "C" void remove_pending_temporary(int signal_number) {
    const int saved_errno = errno;
    if (pending_temporary_set != 0) ::unlink(pending_temporary);
    for (std::size_t i = 0; i < cleanup_signal_count; ++i)
        if (cleanup_signals[i] == signal_number) ::sigaction(signal_number, &previous_actions[i], nullptr);
    ::raise(signal_number);
    errno = saved_errno;
}

// Installs those handlers for its lifetime.  A signal the program ignores
// stays ignored.
class temporary_cleanup {
public:
    temporary_cleanup() {
        struct sigaction action {};
        action.sa_handler = remove_pending_temporary;
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < cleanup_signal_count; ++i) {
            struct sigaction found {};
            if (::sigaction(cleanup_signals[i], nullptr, &found) != 0 || found.sa_handler == SIG_IGN) continue;
            previous_actions[i] = found;
            installed_[i] = ::sigaction(cleanup_signals[i], &action, nullptr) == 0;
        }
    }
    ~temporary_cleanup() {
        forget();
        for (std::size_t i = 0; i < cleanup_signal_count; ++i)
            if (installed_[i]) ::sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
    }
    temporary_cleanup(const temporary_cleanup&) = delete;
    temporary_cleanup& operator=(const temporary_cleanup&) = delete;

    // From now on a signal removes `path`; answers false when the name is
    // too long for any file to have it.
    bool watch(const std::string& path) {
        forget();
        if (path.size() >= sizeof pending_temporary) return false;
        std::memcpy(pending_temporary, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pending_temporary_set = 1;
        return true;
    }
    void forget() {
        pending_temporary_set = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }

private:
    bool installed_[cleanup_signal_count] = {};
};

// Gives the unnamed file open in `file` the name `to`; fails with EEXIST
// when `to` exists.  Goes through /proc, which lets any user link a file
// by its descriptor.
bool link_unnamed(const platform_file& file, const std::string& to, int& error) {
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(file.descriptor());
    // Linking cannot be taken as done: the file would have no name.
    return naming(to, error, false, [&] {
        return ::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
}

// Renames `from` to `to` unless `to` exists (EEXIST), in one step.
bool rename_no_replace(const std::string& from, const std::string& to, int& error) {
    return naming(to, error, false, [&] {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // A file system without the flag still makes a link in one step.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        if (::link(from.c_str(), to.c_str()) != 0) return errno;
        ::unlink(from.c_str());
        return 0;
    });
}

// Writes straight into an existing file that is not a regular file (a
// device such as /dev/full, a FIFO): there is nothing to replace there, and
// renaming over it would put a plain file in the device's place.
bool write_in_place(const fs::path& target, std::string_view bytes, file_mode mode,
                    special_file_opening opening, int& error) {
    platform_file file;
    const bool opened = opening == special_file_opening::without_waiting
                            ? file.open_without_waiting(target.string(), file_access::write, mode)
                            : file.open(target.string(), file_access::write, mode);
    if (!opened) {
        error = file.error();
        return false;
    }
    const bool written = file.write(bytes) && file.flush();
    if (!written) error = file.error();
    const bool closed = file.close();
    if (written && !closed) error = file.error();
    return written && closed;
}

bool unnamed_files_can_be_linked() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

}  // namespace

bool replace_file(const std::string& name, std::string_view bytes, file_mode mode, replace_mode how,
                  int& error, special_file_opening opening) {
    const bool create_only = how == replace_mode::create_only;
    const fs::path target = create_only ? fs::path(name) : link_target(name);
    struct stat existing {};
    bool target_exists = false;
    if (create_only) {
        if (::lstat(target.c_str(), &existing) == 0) {
            error = EEXIST;
            return false;
        }
    } else {
        target_exists = ::stat(target.c_str(), &existing) == 0;
        if (target_exists && !S_ISREG(existing.st_mode))
            return write_in_place(target, bytes, mode, opening, error);
        // Renaming over a file needs only a writable directory, so a file the
        // user may not write (kept read-only on purpose) would be replaced
        // where truncating it in place is refused.  It stays refused.
        if (target_exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = errno;
            return false;
        }
    }
    const std::string directory = target.parent_path().empty() ? "." : target.parent_path().string();

    temporary_cleanup cleanup;
    platform_file file;
    std::string temporary;  // the new file's name while it has one of its own
    bool unnamed = false;
    if (unnamed_files_can_be_linked()) {
        unnamed = file.open(directory, file_access::create_unnamed, mode, 0666);
        const int e = file.error();
        if (!unnamed && e != EOPNOTSUPP && e != EISDIR && e != EINVAL) {
            error = e;
            return false;
        }
    }
    if (!unnamed) {
        for (unsigned attempt = 0;; ++attempt) {
            temporary = hidden_temporary_name(directory);
            if (!cleanup.watch(temporary)) {
                error = ENAMETOOLONG;
                return false;
            }
            if (file.open(temporary, file_access::create_new, mode, 0666)) break;
            cleanup.forget();
            if (file.error() != EEXIST || attempt >= 100) {
                error = file.error();
                return false;
            }
        }
    }
    int ignored = 0;
    const auto give_up = [&](int failure) {
        if (file.is_open()) file.close();
        if (!temporary.empty()) remove_file(temporary, ignored);
        error = failure;
        return false;
    };

    // A replaced file keeps its mode (and, where the user may give it, its
    // owner and group); a new one gets 0666 less the umask, as a plain
    // create would.
    if (target_exists) {
        if (::fchown(file.descriptor(), existing.st_uid, existing.st_gid) != 0) {
            // Not the owner's to give away: the file stays the writer's.
        }
        if (::fchmod(file.descriptor(), existing.st_mode & 07777) != 0) return give_up(errno);
    }
    if (!file.write(bytes) || !file.flush()) return give_up(file.error());

    bool in_place = false;  // the new file already has the target's name
    if (unnamed) {
        if (create_only) {
            if (!link_unnamed(file, target.string(), error)) return give_up(error);
            in_place = true;
        } else {
            for (unsigned attempt = 0;; ++attempt) {
                temporary = hidden_temporary_name(directory);
                if (!cleanup.watch(temporary)) return give_up(ENAMETOOLONG);
                if (link_unnamed(file, temporary, error)) break;
                cleanup.forget();
                const int failure = error;
                temporary.clear();
                if (failure != EEXIST || attempt >= 100) return give_up(failure);
            }
        }
    }
    if (!file.close()) {
        const int failure = file.error();
        if (in_place) remove_file(target.string(), ignored);
        return give_up(failure);
    }
    if (!in_place) {
        const bool renamed = create_only ? rename_no_replace(temporary, target.string(), error)
                                         : rename_file(temporary, target.string(), error);
        if (!renamed) return give_up(error);
    }
    cleanup.forget();
    // Make the new name durable; a directory that cannot be synchronised
    // does not undo a write that has already replaced the file.
    platform_file folder;
    if (folder.open(directory, file_access::read, file_mode::binary)) folder.flush();
    error = 0;
    return true;
}

file_lock::~file_lock() { release(); }

void file_lock::release() {
    if (descriptor_ >= 0) ::close(descriptor_);  // closing releases the lock
    descriptor_ = -1;
}

bool file_lock::acquire(const std::string& path, int wait_ms, int& error) {
    release();
    error = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        // Non-blocking, so that a FIFO does not wait for a writer here.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A file that cannot be opened cannot be locked either; the caller's
        // own open of it says why.
        if (fd < 0) {
            if (errno == EINTR) continue;
            return true;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return true;
        }
        bool granted = false;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                granted = true;
                break;
            }
            // A file system without locks (ENOLCK) leaves the file unlocked
            // rather than unwritable.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(fd);
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!granted) {
            ::close(fd);
            error = EWOULDBLOCK;
            return false;
        }
        // The holder before us may have replaced the file: then the name
        // names another file now, which is the one to lock.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
            named.st_ino == locked.st_ino) {
            descriptor_ = fd;
            return true;
        }
        ::close(fd);
    }
}

namespace file_fault_injection {

void add(const file_fault& fault) {
    injection().faults.push_back({fault, 0});
    injection().recording = true;
}

void start_recording() { injection().recording = true; }

void clear() {
    injection().faults.clear();
    injection().records.clear();
    injection().recording = false;
}

std::vector<recorded_file_operation> recorded() { return injection().records; }

int injected_error(file_operation operation, const std::string& path) {
    return ::injected_error(operation, path);
}

void record(file_operation operation, const std::string& path, int errno_value) {
    ::record(operation, path, errno_value);
}

}  // namespace file_fault_injection
