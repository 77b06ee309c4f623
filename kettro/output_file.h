// The output file named on the command line, which is replaced only by a
// complete conversion.
//
// A regular file (or a name that does not exist yet) gets the PostScript
// in a new file of its own in the same directory, unnamed while it is
// written (O_TMPFILE) where the file system allows, else under a hidden
// name of fixed length (".kettro-" and six letters or digits).  Only when
// every byte was written, synchronised and closed does it take the old
// file's place, by a rename; until then, and after any failure, the old file
// is as it was and nothing new is left.  The new file keeps the old one's
// permissions; a symbolic link keeps pointing at its target, which is what
// is replaced; other hard links of the old file keep the old contents.  A
// device, a FIFO or another special file is written in place.
//
// While the new file has a hidden name, SIGINT, SIGTERM and SIGHUP remove it
// before they take their usual effect.
#pragma once

#include <string>
#include <sys/stat.h>

namespace kettro {

class output_file {
public:
    output_file() = default;
    ~output_file();  // abandons an output not committed
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    enum class open_status { opened, is_input, failed };
    // Prepares the output `name`; `input` is the input file's status, so that
    // the input is never its own output (the same device and inode).  After
    // failed, error() holds the errno.
    open_status open(const std::string& name, const struct stat& input);
    // Where the PostScript is written.
    int descriptor() const { return descriptor_; }
    // Puts the written file in place (or, written in place, closes it);
    // answers false with error() set, the old file left as it was.
    bool commit();
    int error() const { return error_; }

private:
    void abandon();

    int descriptor_ = -1;
    bool in_place_ = false;      // a special file, written directly
    bool unnamed_ = false;       // O_TMPFILE, no name until commit
    std::string target_;         // the file that is replaced
    std::string directory_;
    std::string temporary_;      // the hidden name, while there is one
    int error_ = 0;
};

}  // namespace kettro
