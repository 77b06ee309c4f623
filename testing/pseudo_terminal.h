// A pseudo-terminal pair for the serial copy's tests: the program writes the
// slave end as its serial port, the test reads what arrives at the master.
// The test's own hold on the slave keeps the terminal's settings alive
// between the copy's open and close, so they can be read before, during and
// after.  Both ends are closed when the pair goes out of scope, also when an
// assertion ends the test early.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

struct pseudo_terminal {
    int master = -1;
    int slave = -1;
    std::string slave_name;

    pseudo_terminal() = default;
    pseudo_terminal(const pseudo_terminal&) = delete;
    pseudo_terminal& operator=(const pseudo_terminal&) = delete;
    ~pseudo_terminal() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
};

// Opens both ends; call as ASSERT_NO_FATAL_FAILURE(open_pseudo_terminal(pty)).
inline void open_pseudo_terminal(pseudo_terminal& pty) {
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty.master, 0);
    ASSERT_EQ(::grantpt(pty.master), 0);
    ASSERT_EQ(::unlockpt(pty.master), 0);
    pty.slave_name = ::ptsname(pty.master);
    pty.slave = ::open(pty.slave_name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(pty.slave, 0);
}
