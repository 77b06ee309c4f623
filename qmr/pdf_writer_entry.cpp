// The PDF writer module's one exported function (see pdf_writer_module.h).
#include "pdf_writer_build.h"
#include "qmr/pdf_writer_module.h"

extern "C" __attribute__((visibility("default"))) const pdf_writer_entry* quenmar_pdf_writer() {
    static constexpr pdf_writer_entry entry{QMR_PDF_WRITER_IDENTITY, &package_pdf};
    return &entry;
}
