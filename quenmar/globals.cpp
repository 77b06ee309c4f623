#include "quenmar/globals.h"

#include <cstdlib>

char* start_directory = nullptr;
char* report_file_name = nullptr;
char* design_file_name = nullptr;
char* title_text = nullptr;
char* scratch_text = nullptr;
char** message_list = nullptr;
std::int16_t start_drive = 3;

void* obtain_zeroed_buffer(std::size_t bytes) { return std::calloc(1, bytes); }

buffer_source obtain_buffer = obtain_zeroed_buffer;

namespace {

// The message table is one block of ten references, each to its own block.
char** obtain_message_list() {
    auto** table = static_cast<char**>(obtain_buffer(message_list_count * sizeof(char*)));
    if (table == nullptr) return nullptr;
    for (int i = 0; i < message_list_count; ++i) {
        table[i] = static_cast<char*>(obtain_buffer(message_size));
        if (table[i] == nullptr) {
            for (int j = 0; j < i; ++j) std::free(table[j]);
            std::free(table);
            return nullptr;
        }
    }
    return table;
}

void free_message_list(char**& table) {
    if (table == nullptr) return;
    for (int i = 0; i < message_list_count; ++i) std::free(table[i]);
    std::free(table);
    table = nullptr;
}

void free_buffer(char*& buffer) {
    std::free(buffer);
    buffer = nullptr;
}

}  // namespace

std::int16_t allocate_globals() {
    start_directory = static_cast<char*>(obtain_buffer(start_directory_size));
    if (start_directory != nullptr)
        report_file_name = static_cast<char*>(obtain_buffer(report_file_name_size));
    if (report_file_name != nullptr)
        design_file_name = static_cast<char*>(obtain_buffer(design_file_name_size));
    if (design_file_name != nullptr) title_text = static_cast<char*>(obtain_buffer(title_text_size));
    if (title_text != nullptr) scratch_text = static_cast<char*>(obtain_buffer(scratch_text_size));
    if (scratch_text != nullptr) message_list = obtain_message_list();
    if (message_list != nullptr) return 1;
    release_globals();
    return 0;
}

void release_globals() {
    free_buffer(start_directory);
    free_buffer(report_file_name);
    free_buffer(design_file_name);
    free_buffer(title_text);
    free_buffer(scratch_text);
    free_message_list(message_list);
}
