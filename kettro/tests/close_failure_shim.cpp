// Loaded into kettro by the tests (LD_PRELOAD): every close() closes the
// descriptor and then reports an I/O error, as a file system does that
// finds out only at close time that the data could not be written.
#include <cerrno>

#include <dlfcn.h>

extern "C" int close(int fd) {
    using close_function = int (*)(int);
    static const auto real_close = reinterpret_cast<close_function>(dlsym(RTLD_NEXT, "close"));
    real_close(fd);
    errno = EIO;
    return -1;
}
