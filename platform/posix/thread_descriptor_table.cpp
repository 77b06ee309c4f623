#include "platform/thread_descriptor_table.h"

#if defined(__linux__)
#include <sched.h>
#endif

// ThreadSanitizer keeps one record per descriptor number for the whole
// process: two threads' own descriptor 4, two files, would look to it like
// one file used by both without a lock.  Under it the table stays shared.
#if defined(__SANITIZE_THREAD__)
#define QUENMAR_SHARED_DESCRIPTORS_ONLY 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUENMAR_SHARED_DESCRIPTORS_ONLY 1
#endif
#endif

bool use_own_descriptor_table() {
#if defined(__linux__) && !defined(QUENMAR_SHARED_DESCRIPTORS_ONLY)
    // unshare(2) of the calling thread alone: the other threads keep the
    // process's table.  Asked once a thread: a second copy would drop
    // nothing but cost a copy of the table.
    thread_local const bool own = ::unshare(CLONE_FILES) == 0;
    return own;
#else
    return false;
#endif
}
