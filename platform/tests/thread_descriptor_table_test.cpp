// A worker thread's own descriptor table: what was open before stays open
// to it, and what it opens stays its own.
#include "platform/thread_descriptor_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "platform/file_handle.h"
#include "platform/tests/file_services_fixture.h"

namespace {

class thread_descriptor_table : public file_services_fixture {};

TEST_F(thread_descriptor_table, earlier_files_shared_later_ones_kept_apart) {
    write_raw(path("before.txt"), "opened before");
    write_raw(path("inside.txt"), "opened in the worker");
    write_raw(path("here.txt"), "opened here");
    platform_file before;
    ASSERT_TRUE(before.open(path("before.txt"), file_access::read, file_mode::binary));

    bool own = false;
    std::string read_before;
    std::string read_inside;
    int inside_descriptor = -1;
    std::promise<void> inside_open;
    std::promise<void> may_close;
    std::thread worker([&] {
        own = use_own_descriptor_table();
        // The file opened before the call is open in the worker's table.
        char first[6] = {};
        if (before.read(first, 6) == 6) read_before.assign(first, 6);
        platform_file inside;
        if (inside.open(path("inside.txt"), file_access::read, file_mode::binary)) {
            inside_descriptor = inside.descriptor();
            inside.read_all(read_inside);
        }
        inside_open.set_value();
        may_close.get_future().wait();
    });
    inside_open.get_future().wait();
    // The worker holds its file open.  A file opened here takes the lowest
    // number free in this thread's table: the worker's own number if the
    // worker has a table of its own, another if the two share one.
    platform_file here;
    const bool here_open = here.open(path("here.txt"), file_access::read, file_mode::binary);
    may_close.set_value();
    worker.join();
    ASSERT_TRUE(here_open);
    ASSERT_GE(inside_descriptor, 0);
    // Linux gives a thread a table of its own unless a sandbox forbids it
    // (a container's system-call filter may refuse unshare): either way
    // the thread goes on, and the answer says which table it has.
    if (!own) std::printf("the worker shares the process's descriptor table\n");
    if (own) EXPECT_EQ(here.descriptor(), inside_descriptor);
    else EXPECT_NE(here.descriptor(), inside_descriptor);
    EXPECT_EQ(read_before, "opened");
    EXPECT_EQ(read_inside, "opened in the worker");
    std::string read_here;
    ASSERT_TRUE(here.read_all(read_here));
    EXPECT_EQ(read_here, "opened here");
    // The worker read the first 6 bytes: this thread goes on after them.
    std::string rest;
    ASSERT_TRUE(before.read_all(rest));
    EXPECT_EQ(rest, " before");
}

}  // namespace
