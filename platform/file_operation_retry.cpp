#include "platform/file_operation_retry.h"

#include <cerrno>

#include "platform/critical_error.h"
#include "platform/file_fault_injection.h"

bool retry_after_failure(int error, bool writing, bool& ignored) {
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

bool attempt_naming(const std::string& to, int& error, bool ignore_means_done,
                    const std::function<int()>& attempt) {
    for (;;) {
        error = file_fault_injection::injected_error(file_operation::rename, to);
        if (error == 0) error = attempt();
        file_fault_injection::record(file_operation::rename, to, error);
        if (error == 0) return true;
        if (error == EINTR) continue;
        bool ignored = false;
        if (retry_after_failure(error, true, ignored)) continue;
        return ignored && ignore_means_done;
    }
}
