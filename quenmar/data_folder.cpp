#include "quenmar/data_folder.h"

#include <filesystem>
#include <system_error>

std::string executable_folder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) return {};
    return exe.parent_path().string();
}

std::vector<std::string> data_folder_candidates(const std::string& exe_folder) {
    if (exe_folder.empty()) return {};
    const std::filesystem::path folder(exe_folder);
    return {(folder / ".." / "share" / "quenmar").lexically_normal().string(),
            folder.lexically_normal().string()};
}

std::string find_data_folder(const std::string& exe_folder, const std::string& probe_file) {
    for (const std::string& candidate : data_folder_candidates(exe_folder)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(candidate) / probe_file, error))
            return candidate;
    }
    return {};
}
