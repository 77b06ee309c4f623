// build_icon: turns an icon's text source into its 1,032-byte icon file.
//
//   build_icon SOURCE OUTPUT
//
// The source holds two 32x32 pictures, the normal one and then the pressed
// one: 64 lines of 32 hexadecimal digits, one digit per pixel (the colour
// index 0-15).  Blank lines and lines starting with '#' are comments.
//
// The icon file is the two pictures one after the other, each in the
// program's saved-image layout (516 bytes): width and height as 16-bit
// little-endian numbers, then for every row from the top the four bit planes
// (plane 0 first) of 4 bytes each, the leftmost pixel in the most
// significant bit of a plane's first byte.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int icon_side_px = 32;
constexpr int picture_count = 2;
constexpr int plane_count = 4;
constexpr int plane_bytes = icon_side_px / 8;
constexpr std::size_t image_bytes = 4 + icon_side_px * plane_count * plane_bytes;  // 516

using picture = std::array<std::array<std::uint8_t, icon_side_px>, icon_side_px>;

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

bool read_source(const std::string& path, std::vector<picture>& pictures) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot open\n";
        return false;
    }
    std::string line;
    int line_number = 0;
    int rows_read = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (rows_read == picture_count * icon_side_px) {
            std::cerr << path << ":" << line_number << ": more than "
                      << picture_count * icon_side_px << " picture rows\n";
            return false;
        }
        if (line.size() != icon_side_px) {
            std::cerr << path << ":" << line_number << ": a row needs " << icon_side_px
                      << " digits, this one has " << line.size() << "\n";
            return false;
        }
        if (rows_read % icon_side_px == 0) pictures.emplace_back();
        auto& row = pictures.back()[rows_read % icon_side_px];
        for (int x = 0; x < icon_side_px; ++x) {
            const int colour = hex_value(line[x]);
            if (colour < 0) {
                std::cerr << path << ":" << line_number << ":" << x + 1
                          << ": not a hexadecimal digit\n";
                return false;
            }
            row[x] = static_cast<std::uint8_t>(colour);
        }
        ++rows_read;
    }
    if (rows_read != picture_count * icon_side_px) {
        std::cerr << path << ": " << rows_read << " picture rows, "
                  << picture_count * icon_side_px << " needed\n";
        return false;
    }
    return true;
}

void append_image(const picture& pic, std::vector<std::uint8_t>& out) {
    const auto put16 = [&out](unsigned value) {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    put16(icon_side_px);
    put16(icon_side_px);
    for (const auto& row : pic) {
        for (int plane = 0; plane < plane_count; ++plane) {
            for (int byte = 0; byte < plane_bytes; ++byte) {
                std::uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int colour = row[byte * 8 + bit];
                    if (colour & (1 << plane)) bits |= static_cast<std::uint8_t>(0x80 >> bit);
                }
                out.push_back(bits);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: build_icon SOURCE OUTPUT\n";
        return 2;
    }
    std::vector<picture> pictures;
    if (!read_source(argv[1], pictures)) return 1;

    std::vector<std::uint8_t> bytes;
    for (const auto& pic : pictures) append_image(pic, bytes);
    if (bytes.size() != picture_count * image_bytes) {
        std::cerr << "build_icon: internal error, " << bytes.size() << " bytes\n";
        return 1;
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot write\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
