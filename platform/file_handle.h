// The file handle: what the program's file routines (design files, the
// report file quenmar.tmp and its disk copies, the text viewer, qmr's
// output) use instead of the C library's streams.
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
// errors.  Every open, read, write and close passes the failure injection of
// platform/file_fault_injection.h first.
//
// When: any time; handles share no state.
//
// Who: documents/ (the design file, the report and its copy to a disk
// file), the viewer, qmr, the whole-file replace (platform/file_replace.h).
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
    create_unnamed,  // a file without a name in the directory `path`, write
                     // only; EOPNOTSUPP, EISDIR or EINVAL where the file
                     // system cannot have one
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
    // Opens `path` for reading, as open_without_waiting does, when it names
    // a regular file (links followed).  Anything else has no end to read to
    // or may never answer (a device such as /dev/zero, a FIFO whose writer
    // sends nothing, a socket, a directory): it is never opened, and the
    // answer is false with EINVAL, without the critical-error hook (no
    // medium is at fault).  The open file is looked at again, in case the
    // name changed in between.
    bool open_regular_for_reading(const std::string& path, file_mode mode);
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

    // Makes the written data durable: answers once the system holds it on
    // the medium.  Devices and pipes that cannot be synchronised answer
    // true.
    bool sync();
    // Closes the handle and reports whether the close worked.
    bool close();

private:
    bool open_with_waiting(const std::string& path, file_access access, file_mode mode,
                           unsigned permissions, bool without_waiting);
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
