#include "quenmar/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file_search.h"

// QUENMAR_INSTALLED_DATA_FOLDER comes from the build's install folders.
const char installed_data_folder[] = QUENMAR_INSTALLED_DATA_FOLDER;

namespace {

constexpr char data_subfolder[] = "quenmar";
constexpr char default_xdg_data_dirs[] = "/usr/local/share:/usr/share";

// quenmar/ under `base` when base is an absolute folder.
void add_xdg_candidate(std::vector<std::string>& candidates, std::string_view base) {
    const std::filesystem::path folder(base);
    if (base.empty() || !folder.is_absolute()) return;
    candidates.push_back((folder / data_subfolder).lexically_normal().string());
}

}  // namespace

std::string executable_folder() { return running_program_folder(); }

std::vector<std::string> data_folder_candidates(const std::string& exe_folder,
                                                const std::string& data_folder_from_programs,
                                                const char* xdg_data_home, const char* xdg_data_dirs,
                                                const char* home) {
    std::vector<std::string> candidates;
    const std::filesystem::path data(data_folder_from_programs);
    if (!exe_folder.empty()) {
        const std::filesystem::path folder(exe_folder);
        candidates.push_back((folder / data).lexically_normal().string());
        candidates.push_back(folder.lexically_normal().string());
    } else if (data.is_absolute()) {
        candidates.push_back(data.lexically_normal().string());
    }
    // An empty XDG variable counts as unset.
    if (xdg_data_home != nullptr && *xdg_data_home != '\0')
        add_xdg_candidate(candidates, xdg_data_home);
    else if (home != nullptr && *home != '\0')
        add_xdg_candidate(candidates, (std::filesystem::path(home) / ".local" / "share").string());
    const std::string_view dirs =
        xdg_data_dirs != nullptr && *xdg_data_dirs != '\0' ? xdg_data_dirs : default_xdg_data_dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = dirs.find(':', start);
        add_xdg_candidate(candidates, dirs.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return candidates;
}

std::vector<std::string> data_folder_candidates(const std::string& exe_folder) {
    return data_folder_candidates(exe_folder, installed_data_folder, std::getenv("XDG_DATA_HOME"),
                                  std::getenv("XDG_DATA_DIRS"), std::getenv("HOME"));
}

std::string find_data_folder(const std::string& exe_folder, const std::string& probe_file) {
    for (const std::string& candidate : data_folder_candidates(exe_folder)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(candidate) / probe_file, error))
            return candidate;
    }
    return {};
}
