// Runs a piece of a test in a child process that SIGALRM ends after a time
// bound, for operations whose fault would be to wait forever (an open of a
// FIFO that nobody opens from the other side): the test then fails with
// "timed out" instead of hanging the whole run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

// What became of the child: its exit status, or that the bound ran out.
struct time_bound_outcome {
    bool timed_out = false;
    int exit_status = -1;  // the body's answer when it ended in time
};

// `body` runs in the child and answers its exit status (0 for success, a
// distinct number per kind of failure); it must not touch the parent's
// files beyond what the test prepared.
template <class function>
time_bound_outcome run_within_seconds(unsigned seconds, function body) {
    time_bound_outcome outcome;
    const pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return outcome;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) outcome.timed_out = true;
    else if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    return outcome;
}

inline std::string describe(const time_bound_outcome& outcome) {
    if (outcome.timed_out) return "timed out";
    return "exit status " + std::to_string(outcome.exit_status);
}
