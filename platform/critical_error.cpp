#include "platform/critical_error.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

critical_error_handler& installed_handler() {
    static critical_error_handler handler;
    return handler;
}

struct errno_code {
    int errno_value;
    int code;  // -1: depends on the direction (EIO)
};

// The device-level errors; everything else is an ordinary failure.  (The
// C libraries of some systems lack the rarer ones.)
constexpr errno_code device_errors[] = {
    {.errno_value = EROFS, .code = critical_write_protected},
    {.errno_value = ENXIO, .code = critical_drive_not_ready},
    {.errno_value = ENODEV, .code = critical_drive_not_ready},
#ifdef ENOMEDIUM
    {.errno_value = ENOMEDIUM, .code = critical_drive_not_ready},
#endif
    {.errno_value = EIO, .code = -1},
#ifdef EMEDIUMTYPE
    {.errno_value = EMEDIUMTYPE, .code = critical_general_failure},
#endif
#ifdef EREMOTEIO
    {.errno_value = EREMOTEIO, .code = critical_general_failure},
#endif
#ifdef EUCLEAN
    {.errno_value = EUCLEAN, .code = critical_general_failure},
#endif
#ifdef ESTALE
    {.errno_value = ESTALE, .code = critical_general_failure},
#endif
#ifdef ENOLINK
    {.errno_value = ENOLINK, .code = critical_general_failure},
#endif
#ifdef ECOMM
    {.errno_value = ECOMM, .code = critical_general_failure},
#endif
};

}  // namespace

critical_error_handler set_critical_error_handler(critical_error_handler handler) {
    return std::exchange(installed_handler(), std::move(handler));
}

critical_action default_critical_error_handler(int) { return critical_action::fail; }

int critical_error_code(int errno_value, bool writing) {
    for (const auto& entry : device_errors) {
        if (entry.errno_value != errno_value) continue;
        if (entry.code >= 0) return entry.code;
        return writing ? critical_write_fault : critical_read_fault;
    }
    return -1;
}

critical_action raise_critical_error(int error_code) {
    const critical_error_handler& handler = installed_handler();
    const critical_action action =
        handler ? handler(error_code) : default_critical_error_handler(error_code);
    if (action == critical_action::terminate) std::exit(critical_terminate_status);
    return action;
}
