// The search along PATH on Windows: ';' separates its folders, and the
// folder of the running program is the one the system reports for it.
#include "platform/file_search.h"

#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "platform/windows/wide_names.h"

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// `folder` and `name` joined, relative folders taken from `current`.
std::wstring joined(const std::wstring& current, const std::wstring& folder, const std::wstring& name) {
    const bool absolute = (folder.size() >= 2 && folder[1] == L':') || (!folder.empty() && is_separator(folder[0]));
    std::wstring path = absolute ? folder : folder.empty() ? current : current + L"\\" + folder;
    if (!path.empty() && !is_separator(path.back())) path += L'\\';
    return path + name;
}

std::wstring full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

}  // namespace

std::string search_file_along_path(const std::string& name, const std::vector<std::string>& more_folders) {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring current(size, L'\0');
    current.resize(GetCurrentDirectoryW(size, current.data()));
    std::vector<std::wstring> folders{L""};
    if (const wchar_t* path = _wgetenv(L"PATH"); path != nullptr) {
        const std::wstring_view list(path);
        std::size_t start = 0;
        for (;;) {
            const std::size_t semicolon = list.find(L';', start);
            std::wstring folder(list.substr(start, semicolon == std::wstring_view::npos ? semicolon : semicolon - start));
            // Windows lets PATH entries be quoted.
            if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
                folder = folder.substr(1, folder.size() - 2);
            folders.push_back(folder);
            if (semicolon == std::wstring_view::npos) break;
            start = semicolon + 1;
        }
    }
    for (const std::string& folder : more_folders) folders.push_back(wide_from_utf8(folder));
    const std::wstring wide_name = wide_from_utf8(name);
    for (const std::wstring& folder : folders) {
        const std::wstring candidate = full_path(joined(current, folder, wide_name));
        // Only a file is the file looked for: a folder of that name is
        // passed over.
        const DWORD attributes = GetFileAttributesW(candidate.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return utf8_from_wide(candidate);
    }
    return {};
}

std::string running_program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : utf8_from_wide(path.substr(0, slash));
}
