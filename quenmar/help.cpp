#include "quenmar/help.h"

#include <string>

#include "quenmar/data_folder.h"
#include "platform/file_search.h"
#include "ui/message.h"
#include "ui/text_viewer.h"

namespace {

constexpr char help_file_name[] = "quenmar.hlp";

}  // namespace

void help_command() {
    const std::string found =
        search_file_along_path(help_file_name, data_folder_candidates(executable_folder()));
    if (found.empty()) {
        message_box("Unable to find file QUENMAR.HLP!");
        return;
    }
    view_file(found.c_str());
}
