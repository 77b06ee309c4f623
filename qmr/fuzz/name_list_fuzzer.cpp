// Feeds arbitrary bytes to the name list of qmr check --files-from, whole
// and in two pieces split where the input's first byte says: both must give
// the same names or the same fault, and every name must be one a line could
// hold (not empty, no NUL, no LF, no longer than the longest).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qmr/name_list.h"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "name list fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    name_list_splitter whole;
    const bool whole_read = whole.add(bytes) && whole.finish();
    const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
    name_list_splitter pieces;
    const bool pieces_read =
        pieces.add(bytes.substr(0, split)) && pieces.add(bytes.substr(split)) && pieces.finish();
    require(whole_read == pieces_read, "the pieces are read otherwise than the whole");
    if (!whole_read) {
        require(whole.fault() == pieces.fault(), "the pieces are refused otherwise than the whole");
        require(whole.fault().rfind("line ", 0) == 0, "a fault names no line");
        return 0;
    }
    require(whole.names() == pieces.names(), "the pieces name other files than the whole");
    for (const std::string& name : whole.names()) {
        require(!name.empty(), "an empty name");
        require(name.size() <= name_list_max_line_bytes, "a name longer than a line holds");
        require(name.find('\0') == std::string::npos && name.find('\n') == std::string::npos,
                "a name holds NUL or LF");
    }
    return 0;
}
