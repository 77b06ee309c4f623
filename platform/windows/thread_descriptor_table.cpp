#include "platform/thread_descriptor_table.h"

// The handles of a Windows process are one table for all its threads.
bool use_own_descriptor_table() { return false; }
