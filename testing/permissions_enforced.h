// For tests of directories that cannot be read or entered: while a
// permissions_enforced lives, the calling thread obeys file permissions even
// when the tests run as root.  The two capabilities that override them
// leave the thread's effective set; they stay permitted, so they come back
// when it ends.  Where that cannot be done the thread is unchanged, and a
// test should check that a locked directory really is locked before it
// relies on it.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class permissions_enforced {
public:
    permissions_enforced() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~permissions_enforced() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    permissions_enforced(const permissions_enforced&) = delete;
    permissions_enforced& operator=(const permissions_enforced&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};
