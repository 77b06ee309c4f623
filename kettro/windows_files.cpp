#include "windows_files.h"

#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace kettro {

namespace {

bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
}

bool same(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::wstring wide_name(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

std::string utf8_name(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::vector<std::string> utf8_arguments() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 1; arguments != nullptr && i < count; ++i) out.push_back(utf8_name(arguments[i]));
    LocalFree(arguments);
    return out;
}

void use_binary_standard_streams() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

int open_by_utf8_name(const std::string& name, int flags, int permissions) {
    return _wopen(wide_name(name).c_str(), flags | _O_BINARY | _O_NOINHERIT, permissions);
}

bool same_open_file(int a, int b) {
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return identity(reinterpret_cast<HANDLE>(_get_osfhandle(a)), first) &&
           identity(reinterpret_cast<HANDLE>(_get_osfhandle(b)), second) && same(first, second);
}

bool names_open_file(const std::string& name, int descriptor) {
    HANDLE named = CreateFileW(wide_name(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    const bool result = identity(named, first) &&
                        identity(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), second) && same(first, second);
    if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
    return result;
}

}  // namespace kettro
