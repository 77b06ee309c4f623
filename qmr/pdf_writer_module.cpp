#include "qmr/pdf_writer_module.h"

#include <cstring>
#include <filesystem>

#include "pdf_writer_build.h"
#include "platform/file_search.h"

#if defined(__SANITIZE_ADDRESS__)
// (In the program, not the module: the leak checker asks the program.)
// fontconfig's caches stay for the process's life, and Pango sorts fonts
// on a thread of its own that may still hold them when the program ends:
// neither may be torn down early (FcFini then fails its own assertions),
// so the leak checker is told to pass them by.  cairo's subsetter loses a
// buffer or two when it embeds an OpenType CFF face (Noto Sans CJK), which
// is cairo's to mend.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}
// Quietly: standard error carries the program's own messages only.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

const char* pdf_writer_build_identity() { return QMR_PDF_WRITER_IDENTITY; }

std::string pdf_writer_path() {
    const std::string folder = running_program_folder();
    // Without the program's folder the path stays relative to the working
    // folder, and loading it says that nothing is there.
    const std::filesystem::path program =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    return (program / QMR_PDF_WRITER_FROM_PROGRAM).lexically_normal().string();
}

pdf_writer::pdf_writer(const std::string& path) : module_(path) {
    if (!module_.is_open()) {
        fault_ = "cannot load the PDF writer " + path + ": " + module_.error();
        return;
    }
    const auto entry_point =
        reinterpret_cast<pdf_writer_entry_point>(module_.find(pdf_writer_entry_name));
    if (entry_point == nullptr) {
        fault_ = "cannot load the PDF writer " + path + ": " + module_.error();
        return;
    }
    const pdf_writer_entry* entry = entry_point();
    if (entry == nullptr || entry->identity == nullptr ||
        std::strcmp(entry->identity, pdf_writer_build_identity()) != 0 || entry->write == nullptr) {
        fault_ = "the PDF writer " + path + " is of another build";
        return;
    }
    entry_ = entry;
}
