// A PDF writer module as another build of qmr would make it: the same
// entry point, another build's identity.  The package command's tests put
// it where qmr looks for its own.
#include "qmr/pdf_writer_module.h"

extern "C" __attribute__((visibility("default"))) const pdf_writer_entry* quenmar_pdf_writer() {
    static constexpr pdf_writer_entry entry{"another build", nullptr};
    return &entry;
}
