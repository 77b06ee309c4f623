// File services: what the program's file routines (design files, the report
// file quenmar.tmp and its disk copies, the text viewer, qmr's output) use
// instead of the C library's streams.
//
// What: an owning file handle, opened in text mode or binary mode.
//   - Text mode keeps files in DOS form: every "\n" written becomes "\r\n",
//     and reading drops a CR that comes right before an LF (a lone CR stays).
//   - Binary mode passes every byte unchanged.
// Every operation answers whether it worked; on failure error() holds the
// errno.  Writes are not buffered in the program: a write that answered true
// has been handed to the system whole, so a full disk shows at the write.
//
// Device-level failures go through the critical-error hook
// (platform/critical_error.h) before the operation returns: retry repeats the
// operation, ignore treats it as done, fail returns the error, terminate ends
// the program.  Where "done" has no meaning: an ignored open still fails (there
// is no file), an ignored read reads as the end of the file, and a close that
// the system already carried out cannot be repeated, so retry there fails.
// Ordinary failures (ENOENT, EACCES, ENOSPC, EPIPE, ...) come straight back as
// errors.
//
// When: any time; the services keep no state between handles except the
// failure-injection table below, which only tests and the headless backend
// fill.
//
// Who: documents/ (save_file, read_file, compose_report, the copy to a disk
// file), the viewer, qmr; tests through file_fault_injection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class file_mode { text, binary };

enum class file_access {
    read,          // existing file, read only
    write,         // create or truncate, write only
    create_new,    // create a file that must not exist yet, write only
    create_unnamed,  // a file without a name in the directory `path`
                     // (O_TMPFILE), write only; EOPNOTSUPP, EISDIR or EINVAL
                     // where the file system cannot have one
    append,        // create or append, write only
};

enum class read_line_result { line, end_of_file, error };

// (Not called file_handle: glibc's <fcntl.h> declares a struct of that name.)
class platform_file {
public:
    platform_file() = default;
    // Closes an open handle; a failure there is lost, so callers that care
    // call close() themselves.
    ~platform_file();
    platform_file(platform_file&& other) noexcept;
    platform_file& operator=(platform_file&& other) noexcept;
    platform_file(const platform_file&) = delete;
    platform_file& operator=(const platform_file&) = delete;

    // Opens `path`; a handle that is already open is closed first.  New files
    // get `permissions` (before the umask).
    bool open(const std::string& path, file_access access, file_mode mode,
              unsigned permissions = 0666);
    // As open, for a name the user typed in the interactive program, which
    // must not freeze: the system's open never waits, so a FIFO without a
    // reader fails at once with ENXIO (a device that is not ready, through
    // the critical-error hook) and a terminal does not wait for its carrier.
    // Reads and writes on the handle then block as usual.  (qmr keeps open:
    // a FIFO named on its command line waits for its reader, as a shell
    // redirection does.)
    bool open_without_waiting(const std::string& path, file_access access, file_mode mode,
                              unsigned permissions = 0666);
    // Takes an already open descriptor (e.g. standard output, 1).  With
    // `owned` false, close() and the destructor leave the descriptor open.
    void attach(int descriptor, file_mode mode, bool owned, std::string name);

    bool is_open() const { return descriptor_ >= 0; }
    int error() const { return error_; }
    const std::string& path() const { return path_; }
    int descriptor() const { return descriptor_; }

    // Writes every byte (text mode translates "\n").
    bool write(std::string_view bytes);
    bool write(const void* data, std::size_t size);

    // Reads up to `size` bytes; answers the count (0 at end of file) or -1.
    // In text mode a CR before an LF is dropped, so fewer bytes may come back
    // than the file holds; a short count does not by itself mean the end.
    long read(void* data, std::size_t size);
    // Reads the whole rest of the file into `bytes`; false on an error.
    bool read_all(std::string& bytes);
    // Reads one line without its end ("\n", and in text mode "\r\n").  A last
    // line without an end still comes back as a line.
    read_line_result read_line(std::string& line);

    // For line scanners: the bytes read ahead and not yet taken, as they are
    // in the file (in text mode too: a CR before an LF is still there),
    // reading more first when none are left.  Empty at the end of the file;
    // a failed read (error() then holds the errno) ends the file for it
    // until rewind().
    std::string_view buffered_bytes();
    // Takes the first `count` bytes of what buffered_bytes() answered.
    void take_bytes(std::size_t count);
    // Goes back to the start of the file for reading again.
    bool rewind();

    // Makes the written data durable (fsync).  Devices and pipes that cannot
    // be synchronised answer true.
    bool flush();
    // Closes the handle and reports whether the close worked.
    bool close();

private:
    bool open_with_flags(const std::string& path, file_access access, file_mode mode,
                         unsigned permissions, int extra_flags);
    bool fill_buffer();
    bool write_raw(const char* data, std::size_t size);

    int descriptor_ = -1;
    bool owned_ = true;
    file_mode mode_ = file_mode::binary;
    int error_ = 0;
    std::string path_;
    // Read-ahead for read and read_line; the services read through it so a
    // CR at the end of one system read still meets the LF of the next.
    std::vector<char> buffer_;
    std::size_t buffer_start_ = 0;
    bool at_end_ = false;
};

// Renames `from` over `to` (atomically within a file system); on failure
// answers false with the errno in `error`.
bool rename_file(const std::string& from, const std::string& to, int& error);
// Removes a file; on failure answers false with the errno in `error`.
bool remove_file(const std::string& path, int& error);

// The search for a file that ships with the program: `name` in the current
// directory, then in each directory of PATH in order (':' separated; an
// empty entry means the current directory), then in each of
// `more_folders`.  Answers the first that exists, as an absolute path
// (relative entries are taken from the current directory, which is never
// changed), or empty when there is none.
std::string search_file_along_path(const std::string& name,
                                   const std::vector<std::string>& more_folders = {});

// Writing a whole file without ever leaving it damaged.
//
// The new contents go to a file of their own in the target's directory,
// which takes the target's place only once every byte was written,
// synchronised and closed without error; a failure at any step leaves the
// old file as it was and nothing new behind.  That file has no name while
// it is written (O_TMPFILE) where the file system allows, else a hidden
// name of fixed length (".quenmar-" and six letters or digits), so a target
// name of any allowed length works.  While a named one exists, SIGINT,
// SIGTERM and SIGHUP first remove it and then take their usual effect; a
// SIGKILL leaves nothing behind where unnamed files work (but in the moment
// between naming the file and renaming it over the target).
//
//   replace      Any file of that name is replaced.  A symbolic link keeps
//                pointing at its target, which is what gets replaced.  A
//                replaced file keeps its permissions (and, where the user may
//                give them, its owner and group).  A regular file the user
//                may not write is refused (EACCES), as opening it for
//                writing would be.  A device, FIFO or other special file is
//                written in place (a directory fails with EISDIR).  The file
//                is a new one: other hard links keep the old contents.
//   create_only  The name must not exist yet, not even as a dangling
//                symbolic link (EEXIST otherwise).  The check and the
//                creation are one step, so of writers racing for the same
//                name exactly one succeeds.
//
// For fault injection, the unnamed file's operations carry the path of its
// directory followed by "/", so that a pattern "DIR/*" covers them, and
// giving the new file its name (a link or a rename) counts as a rename of
// the name it gets.
//
// `opening` says how a special file written in place is opened: waiting
// (as open does; qmr's output named on its command line waits for a FIFO's
// reader, as a shell redirection does) or without_waiting (as
// open_without_waiting does; the interactive program's saves, where a FIFO
// without a reader fails at once with ENXIO instead of freezing the screen).
enum class replace_mode { replace, create_only };
enum class special_file_opening { waiting, without_waiting };
bool replace_file(const std::string& name, std::string_view bytes, file_mode mode,
                  replace_mode how, int& error,
                  special_file_opening opening = special_file_opening::waiting);

// An exclusive advisory lock (flock) on a file, held from acquire() until
// release() or the destructor, for the read-modify-write of a file that
// others may change at the same time.  Every program of the system that
// replaces a design file takes it first, so their changes follow one
// another instead of overwriting each other.  The lock is on the file the
// name names at the moment the lock is granted: a file replaced meanwhile by
// another holder is locked afresh.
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
    int descriptor_ = -1;
};

// Failure injection: recorded files and devices that fail on request.
//
// A test (or the headless backend's script) asks that the Nth open, read,
// write, close or rename of a path fail with a chosen errno, as many times in
// a row as it wants.  The failure then takes exactly the path a real one
// takes, critical-error hook included.  Paths match by fnmatch pattern, so
// "dir/*" covers a temporary file of unknown name.  From the first add() or
// start_recording() until clear(), every operation is recorded in order.
// list is the reading of a directory by the directory services
// (platform/directory_services.h).
enum class file_operation { open, read, write, close, rename, list };

struct file_fault {
    std::string path_pattern;
    file_operation operation;
    int nth;             // 1 = the first such operation on a matching path
    int errno_value;
    int times = 1;       // consecutive failures from the nth on; -1 = forever
};

struct recorded_file_operation {
    file_operation operation;
    std::string path;
    int errno_value;     // 0 when it worked
};

namespace file_fault_injection {
// Adds a fault; counting starts from the operations after this call.
void add(const file_fault& fault);
// Records operations without adding a fault.
void start_recording();
// Drops every fault, counter and record, and stops recording.
void clear();
// Every operation since the last clear(), in order.
std::vector<recorded_file_operation> recorded();
// For the other platform services: the injected errno for this attempt of
// `operation` on `path` (0 for none; every attempt counts), and the record
// of how an attempt went.
int injected_error(file_operation operation, const std::string& path);
void record(file_operation operation, const std::string& path, int errno_value);
}  // namespace file_fault_injection
