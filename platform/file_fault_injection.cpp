#include "platform/file_fault_injection.h"

#include <fnmatch.h>

namespace {

struct active_fault {
    file_fault fault;
    int seen = 0;  // matching operations since the fault was added
};

struct injection_state {
    std::vector<active_fault> faults;
    std::vector<recorded_file_operation> records;
    bool recording = false;
};

injection_state& injection() {
    static injection_state state;
    return state;
}

}  // namespace

namespace file_fault_injection {

void add(const file_fault& fault) {
    injection().faults.push_back({fault, 0});
    injection().recording = true;
}

void start_recording() { injection().recording = true; }

void clear() {
    injection().faults.clear();
    injection().records.clear();
    injection().recording = false;
}

std::vector<recorded_file_operation> recorded() { return injection().records; }

int injected_error(file_operation operation, const std::string& path) {
    int error = 0;
    for (auto& active : injection().faults) {
        if (active.fault.operation != operation) continue;
        if (fnmatch(active.fault.path_pattern.c_str(), path.c_str(), 0) != 0) continue;
        const int count = ++active.seen;
        const bool from_nth = count >= active.fault.nth;
        const bool within = active.fault.times < 0 || count < active.fault.nth + active.fault.times;
        if (error == 0 && from_nth && within) error = active.fault.errno_value;
    }
    return error;
}

void record(file_operation operation, const std::string& path, int errno_value) {
    if (injection().recording) injection().records.push_back({operation, path, errno_value});
}

}  // namespace file_fault_injection
