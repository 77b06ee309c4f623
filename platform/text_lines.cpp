#include "platform/text_lines.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/file_handle.h"

int read_line(platform_file* file, char* buffer, int max, int skip_rest) {
    if (buffer == nullptr || max < 0) return -1;
    buffer[0] = '\0';
    if (file == nullptr || !file->is_open()) return -1;
    int stored = 0;
    bool skipping = false;
    for (;;) {
        const std::string_view bytes = file->buffered_bytes();
        if (bytes.empty()) {
            buffer[stored] = '\0';
            // The end met while passing over the rest of a full line still
            // leaves a whole line read.
            return skipping ? 1 : -1;
        }
        std::size_t i = 0;
        if (!skipping) {
            for (; i < bytes.size() && stored < max; ++i) {
                const auto c = static_cast<unsigned char>(bytes[i]);
                if (c == '\n') {
                    file->take_bytes(i + 1);
                    buffer[stored] = '\0';
                    return 1;
                }
                if (c >= 0x20) buffer[stored++] = static_cast<char>(c);
            }
            if (stored < max) {
                file->take_bytes(i);
                continue;
            }
            buffer[stored] = '\0';
            file->take_bytes(i);
            if (skip_rest != 1) return 1;
            skipping = true;
            continue;
        }
        const void* end = std::memchr(bytes.data(), '\n', bytes.size());
        if (end != nullptr) {
            file->take_bytes(static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()) + 1);
            return 1;
        }
        file->take_bytes(bytes.size());
    }
}

long count_lines(platform_file* file, int max, const std::function<bool()>& stop) {
    if (file == nullptr || !file->is_open()) return 1;
    std::size_t since_poll = 0;  // bytes counted since stop was last asked
    // Every call takes one line up to its LF; the one after the last LF
    // meets the end, unless that unended last line holds max printable
    // characters or more, when it answers 1 and one more call meets the end.
    long line_ends = 0;
    long tail_printable = 0;  // printable characters since the last LF
    for (;;) {
        const std::string_view bytes = file->buffered_bytes();
        if (bytes.empty()) break;
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        const char* after_last_end = nullptr;
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++line_ends;
            at = static_cast<const char*>(found) + 1;
            after_last_end = at;
        }
        if (after_last_end != nullptr) tail_printable = 0;
        for (const char* p = after_last_end != nullptr ? after_last_end : bytes.data(); p < end; ++p)
            tail_printable += static_cast<unsigned char>(*p) >= 0x20;
        file->take_bytes(bytes.size());
        since_poll += bytes.size();
        if (since_poll >= count_lines_poll_bytes) {
            since_poll = 0;
            if (stop && stop()) return count_lines_stopped;
        }
    }
    return line_ends + 1 + (tail_printable >= max ? 1 : 0);
}

char** alloc_text_array(int count, std::size_t size) {
    if (count < 0) return nullptr;
    auto** array = static_cast<char**>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(char*)));
    if (array == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        array[i] = static_cast<char*>(std::calloc(1, size == 0 ? 1 : size));
        if (array[i] == nullptr) {
            free_text_array(i, array);
            return nullptr;
        }
    }
    return array;
}

void free_text_array(int count, char** array) {
    if (array == nullptr) return;
    for (int i = 0; i < count; ++i) std::free(array[i]);
    std::free(array);
}
