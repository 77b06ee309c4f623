// Fuzzes the line reader: the block-wise reader must split and convert any
// input exactly as a plain byte-at-a-time reading of the rules does, for any
// block size, any way the source hands out its bytes and each way of
// converting runs of text.  The whole conversion is then run on the same
// input to a memory sink, and the document must be the one the page rules
// give for the model's lines.
//
// Input layout: byte 0 picks the reader's block size, byte 1 the largest
// piece the source hands out per read (bit 7: the source fails at the end
// instead of reporting the end); the rest is the text.
#include "kettro.h"
#include "tests/document_model.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kettro_model::model_line;
using kettro_model::model_reader;

class memory_source final : public kettro::byte_source {
public:
    memory_source(const std::uint8_t* data, std::size_t size, std::size_t piece, bool fail_at_end)
        : data_(data), size_(size), piece_(piece), fail_at_end_(fail_at_end) {}

    long read(unsigned char* buffer, std::size_t size, int& error_number) override {
        if (position_ == size_) {
            if (fail_at_end_) {
                error_number = EIO;
                return -1;
            }
            return 0;
        }
        std::size_t count = size_ - position_;
        if (count > size) count = size;
        if (count > piece_) count = piece_;
        std::memcpy(buffer, data_ + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t piece_;
    bool fail_at_end_;
    std::size_t position_ = 0;
};

class memory_sink final : public kettro::byte_sink {
public:
    bool write(const char* data, std::size_t size, int&) override {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

[[noreturn]] void mismatch(const char* what, std::size_t line_number) {
    std::fprintf(stderr, "line reader differs from the model: %s at line %zu\n", what, line_number);
    std::abort();
}

// Reads the whole text with one run method and compares every line with
// the model's.
void check_reader(model_reader model, const std::uint8_t* text, std::size_t text_size, std::size_t block_size,
                  std::size_t piece, bool fail_at_end, kettro::run_method method) {
    memory_source source(text, text_size, piece, fail_at_end);
    kettro::line_reader reader(source, block_size, method);
    std::vector<char> storage(kettro::line_buffer_bytes);
    kettro::text_line line;
    line.text = storage.data();
    std::size_t line_number = 0;
    while (!model.at_end) {
        if (reader.at_end()) mismatch("early end", line_number);
        const model_line expected = model.read_line();
        reader.read_line(line);
        ++line_number;
        if (line.length > kettro::line_capacity) mismatch("buffer overrun", line_number);
        if (line.view() != expected.text) mismatch("text", line_number);
        if (line.columns != expected.columns) mismatch("columns", line_number);
        if ((line.end == kettro::line_end::form_feed) != expected.form_feed) mismatch("form feed", line_number);
        if (reader.at_end() != model.at_end) mismatch("end of input", line_number);
    }
    if (reader.failed() != fail_at_end) mismatch("failure report", line_number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t block_size = 1 + data[0] % 64;
    const std::size_t piece = 1 + (data[1] & 0x7f);
    const bool fail_at_end = (data[1] & 0x80) != 0;
    const std::uint8_t* text = data + 2;
    const std::size_t text_size = size - 2;

    const model_reader model = kettro_model::model_of(text, text_size);

    const kettro::run_method methods[] = {kettro::run_method::bytewise, kettro::run_method::sse2,
                                          kettro::run_method::ssse3};
    for (const kettro::run_method method : methods)
        if (kettro::run_method_available(method))
            check_reader(model, text, text_size, block_size, piece, fail_at_end, method);

    // The whole conversion, with the blocks written in turn and by the
    // writer's own thread.
    for (const bool background : {false, true}) {
        memory_source again(text, text_size, piece, fail_at_end);
        kettro::line_reader whole_reader(again, block_size);
        memory_sink sink;
        kettro::ps_writer writer(sink, block_size, background);
        const kettro::convert_status status = kettro::convert(whole_reader, writer, nullptr);
        const kettro::convert_status expected_status =
            fail_at_end ? kettro::convert_status::read_failed : kettro::convert_status::complete;
        if (status != expected_status) mismatch("conversion status", 0);
        if (status == kettro::convert_status::complete && sink.bytes != kettro_model::model_document(model))
            mismatch("document", 0);
    }
    return 0;
}
