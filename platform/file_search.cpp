#include "platform/file_search.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

std::string search_file_along_path(const std::string& name,
                                   const std::vector<std::string>& more_folders) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) return {};
    std::vector<std::string> folders{""};
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        const std::string_view list(path);
        std::size_t start = 0;
        for (;;) {
            const std::size_t colon = list.find(':', start);
            folders.emplace_back(list.substr(start, colon == std::string_view::npos ? colon : colon - start));
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
    }
    folders.insert(folders.end(), more_folders.begin(), more_folders.end());
    for (const std::string& folder : folders) {
        const fs::path candidate = (current / folder / name).lexically_normal();
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0) return candidate.string();
    }
    return {};
}
