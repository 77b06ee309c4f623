#include "platform/text_lines.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/file_services.h"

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
