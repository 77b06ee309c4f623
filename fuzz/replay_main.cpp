// Replay driver for fuzz targets built without libFuzzer.
//
// Feeds the target every file named on the command line (a directory stands
// for every regular file in it), then a fixed, seeded series of mutations of
// those inputs and of random buffers.  The series is the same on every run,
// so a failure found here is reproducible; real coverage-guided fuzzing is
// the QUENMAR_FUZZ build with clang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int mutation_rounds = 4000;
constexpr std::size_t max_random_bytes = 2048;

std::vector<std::uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const std::vector<std::uint8_t>& input) {
    // An empty vector's data() may be null; give the target a valid pointer.
    static const std::uint8_t empty = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &empty : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<std::uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) corpus.push_back(read_all(entry.path()));
        } else {
            corpus.push_back(read_all(arg));
        }
    }
    for (const auto& input : corpus) run(input);

    std::mt19937 rng(20261223u);
    for (int round = 0; round < mutation_rounds; ++round) {
        std::vector<std::uint8_t> input;
        if (!corpus.empty() && round % 4 != 0) {
            input = corpus[rng() % corpus.size()];
            const int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits; ++e) {
                switch (rng() % 4) {
                case 0:  // flip a byte
                    if (!input.empty()) input[rng() % input.size()] = static_cast<std::uint8_t>(rng());
                    break;
                case 1:  // cut short
                    if (!input.empty()) input.resize(rng() % input.size());
                    break;
                case 2:  // insert a byte
                    input.insert(input.begin() + static_cast<long>(rng() % (input.size() + 1)),
                                 static_cast<std::uint8_t>(rng()));
                    break;
                default:  // write an extreme 8-byte pattern (NaN, infinity, huge, zero)
                    if (input.size() >= 8) {
                        static const std::uint64_t patterns[] = {
                            0x7ff8000000000000ull, 0x7ff0000000000000ull, 0xfff0000000000000ull,
                            0x7fefffffffffffffull, 0x0000000000000001ull, 0x0000000000000000ull,
                            0x8000000000000000ull, 0xffffffffffffffffull};
                        const std::uint64_t p = patterns[rng() % 8];
                        const std::size_t at = rng() % (input.size() - 7);
                        for (int b = 0; b < 8; ++b)
                            input[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(p >> (8 * b));
                    }
                    break;
                }
            }
        } else {
            input.resize(rng() % max_random_bytes);
            for (auto& byte : input) byte = static_cast<std::uint8_t>(rng());
        }
        run(input);
    }
    std::printf("replayed %zu corpus inputs and %d mutations\n", corpus.size(), mutation_rounds);
    return 0;
}
