#include "documents/version_notice.h"
#include "program_version.h"

const char program_version[] = QUENMAR_VERSION_TEXT;

std::string version_notice(std::string_view program) {
    std::string text(program);
    text += ' ';
    text += program_version;
    text +=
        "\n"
        "Copyright (c) 2026 the QUENMAR developers\n"
        "License MIT: <https://opensource.org/license/mit>\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}
