#include "platform/critical_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(critical_error, device_errors_map_to_critical_codes) {
    struct row {
        int errno_value;
        bool writing;
        int code;
    };
    const row rows[] = {
        {EROFS, true, 0},      {ENXIO, false, 2},   {ENODEV, true, 2},
        {EIO, true, 10},       {EIO, false, 11},    {ENOENT, false, -1}, {EACCES, true, -1}, {ENOSPC, true, -1},
        {EPIPE, true, -1},     {EEXIST, true, -1},
#ifdef ENOMEDIUM  // the medium, remote and quota errors of Linux
        {ENOMEDIUM, false, 2}, {EMEDIUMTYPE, true, 12}, {EREMOTEIO, false, 12}, {EDQUOT, true, -1},
#endif
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("errno " + std::to_string(r.errno_value) + (r.writing ? " write" : " read"));
        EXPECT_EQ(critical_error_code(r.errno_value, r.writing), r.code);
    }
}

}  // namespace
