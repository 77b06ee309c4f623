#include "platform/loadable_module.h"

#include <windows.h>

#include "platform/windows/wide_names.h"

namespace {

// The system's message for `code`, as UTF-8 without its line end.
std::string error_text(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text =
        length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : utf8_from_wide(text);
}

}  // namespace

loadable_module::loadable_module(const std::string& path) {
    const std::wstring wide = wide_from_utf8(path);
    handle_ = LoadLibraryW(wide.c_str());
    if (handle_ == nullptr) {
        error_ = error_text(GetLastError());
        return;
    }
    // Pinned: it stays mapped until the process ends.
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, wide.c_str(), &pinned);
}

loadable_module::~loadable_module() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

loadable_module::function loadable_module::find(const std::string& name) {
    if (handle_ == nullptr) return nullptr;
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name.c_str());
    if (address == nullptr) {
        error_ = error_text(GetLastError());
        return nullptr;
    }
    return reinterpret_cast<function>(address);
}
