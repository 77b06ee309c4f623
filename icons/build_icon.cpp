// build_icon: turns an icon's text source into its 1,032-byte icon file,
// or the application's picture into a PNG file for desktop menus.
//
//   build_icon SOURCE OUTPUT
//   build_icon --png SOURCE OUTPUT.png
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
//
// With --png the source holds one 32x32 picture in which '.' marks a
// transparent pixel; the PNG shows it in the default 16-colour palette.
#include <algorithm>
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

constexpr std::uint8_t transparent = 16;  // '.' in an application picture

bool read_source(const std::string& path, int wanted_pictures, bool allow_transparent,
                 std::vector<picture>& pictures) {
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
        if (rows_read == wanted_pictures * icon_side_px) {
            std::cerr << path << ":" << line_number << ": more than "
                      << wanted_pictures * icon_side_px << " picture rows\n";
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
            const int colour =
                allow_transparent && line[x] == '.' ? transparent : hex_value(line[x]);
            if (colour < 0) {
                std::cerr << path << ":" << line_number << ":" << x + 1
                          << ": not a hexadecimal digit\n";
                return false;
            }
            row[x] = static_cast<std::uint8_t>(colour);
        }
        ++rows_read;
    }
    if (rows_read != wanted_pictures * icon_side_px) {
        std::cerr << path << ": " << rows_read << " picture rows, "
                  << wanted_pictures * icon_side_px << " needed\n";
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


// --- PNG: 8-bit RGBA, the image data in stored (uncompressed) deflate blocks

constexpr std::uint32_t palette_rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put32_be(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append_chunk(std::vector<std::uint8_t>& out, const char* kind, const std::vector<std::uint8_t>& body) {
    put32_be(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(kind, kind + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32_be(out, crc32(typed.data(), typed.size()));
}

std::vector<std::uint8_t> png_bytes(const picture& pic) {
    std::vector<std::uint8_t> raw;  // filter byte 0, then RGBA per pixel
    for (const auto& row : pic) {
        raw.push_back(0);
        for (const std::uint8_t colour : row) {
            const std::uint32_t rgb = colour == transparent ? 0 : palette_rgb[colour];
            raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
            raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
            raw.push_back(static_cast<std::uint8_t>(rgb));
            raw.push_back(colour == transparent ? 0 : 255);
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length & 0xFF));
        zlib.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    put32_be(zlib, adler32(raw));

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32_be(header, icon_side_px);
    put32_be(header, icon_side_px);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    append_chunk(out, "IHDR", header);
    append_chunk(out, "IDAT", zlib);
    append_chunk(out, "IEND", {});
    return out;
}

bool write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << path << ": cannot write\n";
        std::remove(path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<picture> pictures;
    if (argc == 4 && std::string(argv[1]) == "--png") {
        if (!read_source(argv[2], 1, true, pictures)) return 1;
        return write_file(argv[3], png_bytes(pictures[0])) ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: build_icon SOURCE OUTPUT\n       build_icon --png SOURCE OUTPUT.png\n";
        return 2;
    }
    if (!read_source(argv[1], picture_count, false, pictures)) return 1;

    std::vector<std::uint8_t> bytes;
    for (const auto& pic : pictures) append_image(pic, bytes);
    if (bytes.size() != picture_count * image_bytes) {
        std::cerr << "build_icon: internal error, " << bytes.size() << " bytes\n";
        return 1;
    }
    return write_file(argv[2], bytes) ? 0 : 1;
}
