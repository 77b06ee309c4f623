// The package's PDF writer (package_pdf) as a module of its own, loaded by
// qmr package when it runs: the writer alone links cairo, Pango and what
// they need, so that qmr's other commands neither load nor map them.
//
// The module lies at a place relative to the running program (in the
// build tree as in an installation), never found along the library search
// path: a qmr loads its own build's writer and never another
// installation's.  A module of another build is refused before use, as its
// package_contents may be laid out otherwise.
#pragma once

#include <optional>
#include <string>

#include "platform/loadable_module.h"
#include "qmr/package_pdf.h"

// What the module's one entry point hands out.  `identity` is first, and
// stays first in every build: it is read before anything else, and the
// rest is used only when it is this build's.
struct pdf_writer_entry {
    const char* identity;
    std::optional<std::string> (*write)(const package_contents& contents, std::string& error);
};
// The entry point: extern "C" const pdf_writer_entry* quenmar_pdf_writer().
inline constexpr const char* pdf_writer_entry_name = "quenmar_pdf_writer";
using pdf_writer_entry_point = const pdf_writer_entry* (*)();

// This build's identity: its version, compiler and flags, and the bytes of
// the headers that define package_contents.
const char* pdf_writer_build_identity();

// Where this qmr's writer lies: beside the running program, at the place
// the build and the installation give it.
std::string pdf_writer_path();

// The writer at `path`, loaded (and unloaded when this is destroyed).
class pdf_writer {
public:
    explicit pdf_writer(const std::string& path);
    // Empty when the writer is ready; else what qmr says ("cannot load the
    // PDF writer PATH: REASON", "the PDF writer PATH is of another build").
    const std::string& fault() const { return fault_; }
    // package_pdf's answer; only when fault() is empty.
    std::optional<std::string> write(const package_contents& contents, std::string& error) const {
        return entry_->write(contents, error);
    }

private:
    loadable_module module_;
    const pdf_writer_entry* entry_ = nullptr;
    std::string fault_;
};
