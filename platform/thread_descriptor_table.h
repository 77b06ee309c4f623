// A thread's own table of open descriptors.
//
// What: the calling thread stops sharing the process's descriptor table and
// goes on with a copy of it, taken now.  Opening and closing a file takes
// the table's lock; threads that share one table wait on each other there
// (eight threads that each open and close thousands of small files spend
// a tenth of their time on it).  With a table of its own a thread opens
// and closes without the others.
//
// When: a worker thread, before its first open, and only a thread that
// keeps every file it opens to itself (opens, reads, closes on the same
// thread) and needs no descriptor another thread opens afterwards.  What
// was open before the call stays open in both tables (the same open file:
// one offset, one lock), so standard output and error, and an input opened
// before the workers started, work as before.  Never on the thread that
// others hand descriptors to.
//
// Who: qmr check's workers, which read their designs' files (and the
// register's), at every job: the system is asked once a thread, later calls
// answer as the first did.
#pragma once

// Whether the thread has a table of its own now.  Where the system has no
// such thing (Windows, a web page), and under ThreadSanitizer, which takes
// a descriptor number for one file throughout the process, nothing changes
// and the answer is false: no fault, the thread goes on sharing the table.
bool use_own_descriptor_table();
