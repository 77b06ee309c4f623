// The device services on Windows: the printer through the spooler as raw
// text (or a file, or a command's standard input), the serial port as the
// COM device.  Writes to a serial port give up after a short slice and
// writes to a command's pipe never wait, so a stuck device still leaves the
// user a way out.
#include "platform/device_services.h"

#include <windows.h>
#include <winspool.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/critical_error.h"
#include "platform/device_port_rules.h"
#include "platform/windows/wide_names.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr char default_serial[] = "COM1";
constexpr char spooler_prefix[] = "printer:";
// How long one wait lasts while a device takes nothing: short enough that
// a key press ends a stuck copy at once for the user.
constexpr DWORD wait_slice_ms = 50;
// Between two looks at a print command that has been told its input ended.
constexpr DWORD command_poll_ms = 10;

// One word of a command line as the C runtime of the started program splits
// it again: quoted when it holds a blank or a quote, backslashes before a
// quote doubled.
std::wstring quoted_argument(const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// Starts `words` with its standard input the read end of a new pipe and its
// output discarded; answers the pipe's write end, which never waits, or
// nullptr.
HANDLE start_command(const std::vector<std::string>& words, HANDLE& process) {
    if (words.empty()) return nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return nullptr;
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE discard = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
    std::wstring command_line;
    for (const std::string& word : words) {
        if (!command_line.empty()) command_line += L' ';
        command_line += quoted_argument(wide_from_utf8(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = discard;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &started);
    CloseHandle(read_end);
    if (discard != INVALID_HANDLE_VALUE) CloseHandle(discard);
    if (!ok) {
        CloseHandle(write_end);
        return nullptr;
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
    DWORD no_wait = PIPE_NOWAIT;
    SetNamedPipeHandleState(write_end, &no_wait, nullptr, nullptr);
    return write_end;
}

// The printer of the spooler, its raw document and page begun; nullptr when
// there is no such printer or it refuses the document.
HANDLE open_spooler(const std::string& name) {
    std::wstring printer = wide_from_utf8(name);
    if (printer.empty()) {
        DWORD size = 0;
        GetDefaultPrinterW(nullptr, &size);
        if (size == 0) return nullptr;
        printer.assign(size, L'\0');
        if (!GetDefaultPrinterW(printer.data(), &size)) return nullptr;
        printer.resize(size > 0 ? size - 1 : 0);
    }
    HANDLE handle = nullptr;
    if (!OpenPrinterW(printer.data(), &handle, nullptr)) return nullptr;
    wchar_t document_name[] = L"QUENMAR report";
    wchar_t data_type[] = L"RAW";
    DOC_INFO_1W document{document_name, nullptr, data_type};
    if (StartDocPrinterW(handle, 1, reinterpret_cast<BYTE*>(&document)) == 0) {
        ClosePrinter(handle);
        return nullptr;
    }
    if (!StartPagePrinter(handle)) {
        EndDocPrinter(handle);
        ClosePrinter(handle);
        return nullptr;
    }
    return handle;
}

// A file or device opened for writing: the printer's path is created when
// missing and appended to; a serial device gives up a write after a slice.
HANDLE open_device(const std::string& path, bool printer) {
    std::wstring name = wide_from_utf8(path);
    // "COM10" and above are only reachable through the device namespace.
    const bool com = name.size() > 3 && _wcsnicmp(name.c_str(), L"COM", 3) == 0 &&
                     name.find_first_not_of(L"0123456789", 3) == std::wstring::npos;
    if (com) name = L"\\\\.\\" + name;
    HANDLE h = CreateFileW(name.c_str(), printer ? FILE_APPEND_DATA : GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, printer ? OPEN_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(h) == FILE_TYPE_CHAR) {
        // A serial line: the bytes go out as they are (Windows translates
        // nothing), and a write that the line does not take within a slice
        // comes back short instead of waiting.
        COMMTIMEOUTS timeouts{};
        timeouts.WriteTotalTimeoutConstant = wait_slice_ms;
        SetCommTimeouts(h, &timeouts);
    }
    return h;
}

printer_target serial_target() {
    printer_target target;
    target.path = serial_device_from(std::getenv("QUENMAR_SERIAL"));
    return target;
}

}  // namespace

printer_target printer_target_from(const char* setting) {
    const std::string_view value = setting != nullptr ? setting : "";
    printer_target target;
    if (value.empty()) {
        target.is_spooler = true;
    } else if (value.front() == '|') {
        target.is_command = true;
        target.command = split_command_words(value.substr(1));
    } else if (value.rfind(spooler_prefix, 0) == 0) {
        target.is_spooler = true;
        target.printer_name = std::string(value.substr(sizeof spooler_prefix - 1));
    } else {
        target.path = std::string(value);
    }
    return target;
}

std::string serial_device_from(const char* setting) {
    return setting != nullptr && setting[0] != '\0' ? setting : default_serial;
}

port_stream::~port_stream() { release(); }

bool port_stream::is_open() const { return device_ != nullptr || printer_ != nullptr; }

void port_stream::release() {
    if (printer_ != nullptr) {
        EndPagePrinter(printer_);
        EndDocPrinter(printer_);
        ClosePrinter(printer_);
    }
    if (device_ != nullptr) CloseHandle(device_);
    // A command left running ends in its own time; Windows keeps no zombie.
    if (command_ != nullptr) CloseHandle(command_);
    printer_ = device_ = command_ = nullptr;
    command_broken_ = false;
}

bool port_stream::open(output_port port) {
    release();
    const printer_target target = port == output_port::printer
                                      ? printer_target_from(std::getenv("QUENMAR_PRINTER"))
                                      : serial_target();
    for (;;) {
        if (target.is_spooler) {
            printer_ = open_spooler(target.printer_name);
        } else if (target.is_command) {
            HANDLE process = nullptr;
            device_ = start_command(target.command, process);
            command_ = process;
        } else {
            device_ = open_device(target.path, port == output_port::printer);
        }
        if (is_open()) return true;
        bool ignored = false;
        if (!ask_after_port_failure(critical_drive_not_ready, ignored)) return false;
    }
}

port_result port_stream::write_line(std::string_view text, const std::function<bool()>& stop_requested) {
    if (command_broken_) return port_result::done;  // the user chose to ignore it
    if (!is_open()) return port_result::failed;
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    return send(line.data(), line.size(), stop_requested);
}

port_result port_stream::send(const char* data, std::size_t size, const std::function<bool()>& stop_requested) {
    std::size_t sent = 0;
    auto last_progress = clock_type::now();
    while (sent < size) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(size - sent);
        const BOOL ok = printer_ != nullptr ? WritePrinter(printer_, const_cast<char*>(data + sent), chunk, &n)
                                            : WriteFile(device_, data + sent, chunk, &n, nullptr);
        if (ok && n > 0) {
            sent += n;
            last_progress = clock_type::now();
            continue;
        }
        const DWORD code = ok ? ERROR_SUCCESS : GetLastError();
        if (ok || code == ERROR_TIMEOUT || code == ERROR_SEM_TIMEOUT) {
            // The device took nothing in this slice.
            if (stop_requested && stop_requested()) return port_result::stopped;
            if (clock_type::now() - last_progress >= port_stall_limit()) {
                bool ignored = false;
                if (ask_after_port_failure(critical_drive_not_ready, ignored)) {
                    last_progress = clock_type::now();
                    continue;
                }
                return ignored ? port_result::done : port_result::failed;
            }
            // A serial write waited its slice already; a pipe answers at once.
            if (command_ != nullptr) Sleep(wait_slice_ms);
            continue;
        }
        if (command_ != nullptr && (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE)) {
            // The command has stopped reading: what it printed is
            // incomplete, and only a whole new job can mend that.
            return judge_command(true, stop_requested);
        }
        bool ignored = false;
        if (ask_after_port_failure(critical_write_fault, ignored)) continue;
        return ignored ? port_result::done : port_result::failed;
    }
    return port_result::done;
}

port_result port_stream::judge_command(bool incomplete, const std::function<bool()>& stop_requested) {
    // The command's input ends here; then it is waited for, and asked about
    // when it takes too long.
    if (device_ != nullptr) CloseHandle(device_);
    device_ = nullptr;
    for (;;) {
        const auto started = clock_type::now();
        DWORD r = WAIT_TIMEOUT;
        while ((r = WaitForSingleObject(command_, command_poll_ms)) == WAIT_TIMEOUT &&
               clock_type::now() - started < port_stall_limit()) {
            if (stop_requested && stop_requested()) {
                // Left to end in its own time.
                CloseHandle(command_);
                command_ = nullptr;
                return port_result::stopped;
            }
        }
        if (r == WAIT_TIMEOUT) {
            bool ignored = false;
            if (ask_after_port_failure(critical_drive_not_ready, ignored)) continue;
            CloseHandle(command_);
            command_ = nullptr;
            return ignored ? port_result::done : port_result::failed;
        }
        DWORD status = 1;
        const bool worked = r == WAIT_OBJECT_0 && GetExitCodeProcess(command_, &status) && status == 0;
        CloseHandle(command_);
        command_ = nullptr;
        if (worked && !incomplete) return port_result::done;
        bool ignored = false;
        if (ask_after_port_failure(critical_write_fault, ignored)) return port_result::again;
        // Ignored, the later lines of this copy go nowhere without a word:
        // the user has chosen to go on.
        command_broken_ = ignored;
        return ignored ? port_result::done : port_result::failed;
    }
}

port_result port_stream::finish(const std::function<bool()>& stop_requested) {
    port_result result = port_result::done;
    if (command_ != nullptr) {
        result = judge_command(false, stop_requested);
    } else if (printer_ != nullptr || device_ != nullptr) {
        // A spooled document or a device that cannot be closed cleanly has
        // lost bytes; only a new copy can send them.
        bool closed = true;
        if (printer_ != nullptr) {
            closed = EndPagePrinter(printer_) && EndDocPrinter(printer_);
            ClosePrinter(printer_);
            printer_ = nullptr;
        } else {
            FlushFileBuffers(device_);
            closed = CloseHandle(device_);
            device_ = nullptr;
        }
        if (!closed) {
            bool ignored = false;
            if (ask_after_port_failure(critical_write_fault, ignored)) result = port_result::again;
            else result = ignored ? port_result::done : port_result::failed;
        }
    }
    release();
    return result;
}
