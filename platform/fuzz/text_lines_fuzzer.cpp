// Feeds arbitrary bytes to the line reader as a text file and checks what
// every read must leave: a terminated buffer of at most max printable
// characters, an end reached within one call per byte, every printable byte
// handed out in order when nothing is skipped, and the fast line count
// agreeing with the calls it stands for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/file_handle.h"
#include "platform/text_lines.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "text lines fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("text_lines_fuzz_" + std::to_string(::getpid()) + ".txt"))
                                        .string();
    if (size == 0) return 0;
    // The first byte picks the buffer size and whether rests are skipped.
    const int max = 1 + data[0] % 80;
    const int skip_rest = (data[0] / 80) % 2;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr, "cannot create the scratch file");
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    std::string printable;
    for (std::size_t i = 1; i < size; ++i)
        if (data[i] >= 0x20) printable += static_cast<char>(data[i]);

    platform_file text;
    require(text.open(path, file_access::read, file_mode::text), "cannot open the scratch file");
    std::vector<char> buffer(static_cast<std::size_t>(max) + 1);
    std::string handed_out;
    long calls = 0;
    for (;;) {
        std::memset(buffer.data(), 'X', buffer.size());
        const int r = read_line(&text, buffer.data(), max, skip_rest);
        ++calls;
        require(r == 1 || r == -1, "an answer other than 1 or -1");
        const std::size_t length = std::strlen(buffer.data());
        require(length <= static_cast<std::size_t>(max), "more than max characters");
        for (std::size_t i = 0; i < length; ++i)
            require(static_cast<unsigned char>(buffer[i]) >= 0x20, "a control character kept");
        handed_out += buffer.data();
        if (r == -1) break;
        require(calls <= static_cast<long>(size) + 1, "no end of the file");
    }
    if (skip_rest == 0) require(handed_out == printable, "printable bytes lost or reordered");
    require(text.rewind(), "cannot rewind");
    if (skip_rest == 1) require(count_lines(&text, max) == calls, "the line count differs from the calls");
    text.close();
    std::remove(path.c_str());
    return 0;
}
