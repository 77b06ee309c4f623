#include "platform/graphics_surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <map>

#include "platform/font_cp437.h"
#include "platform/video_backend.h"

const std::uint32_t surface_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int plane_count = 4;
constexpr std::size_t image_header_bytes = 4;

std::array<std::uint8_t, surface_width * surface_height> framebuffer{};
int current_colour = 15;
write_mode current_mode = write_mode::replace;
bool graphics_mode = false;
std::uint64_t generation = 0;
constexpr surface_area whole_screen{0, 0, surface_width - 1, surface_height - 1, false};
surface_area viewport = whole_screen;

// The glyph last written at each cell-aligned position: a hint that tells
// the glyph apart from look-alikes (blank, its inverse) when the cell is
// read back; it is trusted only while the pixels still match it.
struct cell_hint {
    bool set;
    std::uint8_t ch;
    std::uint8_t fg;
    std::uint8_t bg;
};
std::array<cell_hint, surface_text_rows * surface_text_columns> cell_hints{};

struct clipped_rect {
    int x1, y1, x2, y2;
    bool empty;
};

// The rectangle's part inside `area` (the screen unless said otherwise).
clipped_rect clip(int x1, int y1, int x2, int y2, const surface_area& area = whole_screen) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    clipped_rect r{std::max(x1, area.x1), std::max(y1, area.y1), std::min(x2, area.x2),
                   std::min(y2, area.y2), area.empty};
    r.empty = r.empty || r.x1 > r.x2 || r.y1 > r.y2;
    return r;
}

void touch() { ++generation; }

// Drawing operations only: clipped to the viewport.
inline void plot(int x, int y, std::uint8_t colour) {
    if (viewport.empty || x < viewport.x1 || y < viewport.y1 || x > viewport.x2 || y > viewport.y2)
        return;
    std::uint8_t& p = framebuffer[static_cast<std::size_t>(y) * surface_width + x];
    p = current_mode == write_mode::exclusive_or ? static_cast<std::uint8_t>((p ^ colour) & 15)
                                                 : colour;
}

void span(int x1, int x2, int y, std::uint8_t colour) {
    const clipped_rect r = clip(x1, y, x2, y, viewport);
    if (r.empty) return;
    std::uint8_t* row = framebuffer.data() + static_cast<std::size_t>(r.y1) * surface_width;
    if (current_mode == write_mode::replace) {
        std::fill(row + r.x1, row + r.x2 + 1, colour);
    } else {
        for (int x = r.x1; x <= r.x2; ++x) row[x] = static_cast<std::uint8_t>((row[x] ^ colour) & 15);
    }
}

std::size_t plane_bytes(int width) { return static_cast<std::size_t>((width + 7) / 8); }

// spread[b]: eight bytes, byte i holding bit 7 - i of b (pixel i of a plane
// byte, leftmost first), so that eight pixels are handled at once.
constexpr std::array<std::uint64_t, 256> spread = [] {
    std::array<std::uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t[b] |= std::uint64_t{1} << (8 * i);
    return t;
}();

// Eight pixels as one number, the leftmost in the low byte.
std::uint64_t load8(const std::uint8_t* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    }
    return v;
}

void store8(std::uint8_t* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// The plane-k byte of eight pixels: bit 7 - i is bit k of pixel i.  The
// multiplication gathers the eight low bits into the top byte without carries.
std::uint8_t gather_plane(std::uint64_t pixels, int k) {
    return static_cast<std::uint8_t>((((pixels >> k) & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
}

// The code of the first glyph with this bitmap, preferring printable
// characters, so that a blank reads as a space and not as NUL.
const std::map<std::array<std::uint8_t, surface_glyph_height>, std::uint8_t>& glyph_index() {
    static const auto index = [] {
        std::map<std::array<std::uint8_t, surface_glyph_height>, std::uint8_t> m;
        auto add = [&m](int ch) {
            std::array<std::uint8_t, surface_glyph_height> rows{};
            std::copy_n(font_cp437 + ch * surface_glyph_height, surface_glyph_height, rows.begin());
            m.emplace(rows, static_cast<std::uint8_t>(ch));
        };
        for (int ch = 32; ch < 256; ++ch) add(ch);
        for (int ch = 0; ch < 32; ++ch) add(ch);
        return m;
    }();
    return index;
}

bool cell_shows(int px, int py, std::uint8_t ch, int fg, int bg) {
    for (int r = 0; r < surface_glyph_height; ++r) {
        const std::uint8_t bits = font_cp437[ch * surface_glyph_height + r];
        const std::uint8_t* row = framebuffer.data() + static_cast<std::size_t>(py + r) * surface_width + px;
        for (int i = 0; i < surface_glyph_width; ++i) {
            const int want = (bits & (0x80 >> i)) ? fg : bg;
            if (row[i] != want) return false;
        }
    }
    return true;
}

}  // namespace

bool surface_set_mode(std::string& why) {
    if (current_video_backend() == nullptr) {
        auto backend = create_video_backend(why);
        if (!backend) return false;
        install_video_backend(std::move(backend));
    }
    framebuffer.fill(0);
    cell_hints.fill(cell_hint{});
    current_colour = 15;
    current_mode = write_mode::replace;
    viewport = whole_screen;
    touch();
    if (!current_video_backend()->open(why)) return false;
    graphics_mode = true;
    return true;
}

void surface_leave_mode() {
    if (!graphics_mode) return;
    graphics_mode = false;
    if (video_backend* backend = current_video_backend()) backend->close();
}

bool surface_mode_set() { return graphics_mode; }

surface_config surface_get_config() {
    return {surface_adapter_vga, surface_width, surface_height, surface_text_rows,
            surface_text_columns};
}

void surface_set_colour(int colour) { current_colour = colour & 15; }
int surface_colour() { return current_colour; }
void surface_set_write_mode(write_mode mode) { current_mode = mode; }
write_mode surface_get_write_mode() { return current_mode; }

void surface_set_viewport(int x1, int y1, int x2, int y2) {
    const clipped_rect r = clip(x1, y1, x2, y2);
    viewport = surface_area{r.x1, r.y1, r.x2, r.y2, r.empty};
}

void surface_reset_viewport() { viewport = whole_screen; }

surface_area surface_viewport() { return viewport; }

void surface_plot(int x, int y) {
    plot(x, y, static_cast<std::uint8_t>(current_colour));
    touch();
}

void surface_rectangle(int x1, int y1, int x2, int y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const auto c = static_cast<std::uint8_t>(current_colour);
    // Each pixel of the outline is drawn once, so exclusive-or outlines have
    // no doubled corners.
    span(x1, x2, y1, c);
    if (y2 != y1) span(x1, x2, y2, c);
    for (int y = std::max(y1 + 1, viewport.y1); y <= std::min(y2 - 1, viewport.y2); ++y) {
        plot(x1, y, c);
        if (x2 != x1) plot(x2, y, c);
    }
    touch();
}

void surface_bar(int x1, int y1, int x2, int y2) {
    const clipped_rect r = clip(x1, y1, x2, y2, viewport);
    if (r.empty) return;
    for (int y = r.y1; y <= r.y2; ++y) span(r.x1, r.x2, y, static_cast<std::uint8_t>(current_colour));
    touch();
}

void surface_clear() {
    framebuffer.fill(0);
    touch();
}

std::size_t surface_image_size(int x1, int y1, int x2, int y2) {
    const int width = std::abs(x2 - x1) + 1;
    const int height = std::abs(y2 - y1) + 1;
    return image_header_bytes + static_cast<std::size_t>(height) * plane_count * plane_bytes(width);
}

bool surface_get_image(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    if (width > 0xFFFF || height > 0xFFFF) return false;
    const std::size_t size = surface_image_size(x1, y1, x2, y2);
    if (image.size() < size) return false;
    image[0] = static_cast<std::uint8_t>(width & 0xFF);
    image[1] = static_cast<std::uint8_t>(width >> 8);
    image[2] = static_cast<std::uint8_t>(height & 0xFF);
    image[3] = static_cast<std::uint8_t>(height >> 8);
    std::fill(image.begin() + image_header_bytes, image.begin() + static_cast<std::ptrdiff_t>(size), 0);
    const std::size_t stride = plane_bytes(width);
    std::uint8_t* out = image.data() + image_header_bytes;
    for (int r = 0; r < height; ++r, out += plane_count * stride) {
        const int y = y1 + r;
        if (y < 0 || y >= surface_height) continue;
        const std::uint8_t* row = framebuffer.data() + static_cast<std::size_t>(y) * surface_width;
        for (std::size_t b = 0; b < stride; ++b) {
            const int i0 = static_cast<int>(8 * b);
            if (x1 + i0 >= 0 && x1 + i0 + 8 <= surface_width && i0 + 8 <= width) {
                const std::uint64_t pixels = load8(row + x1 + i0);
                for (int k = 0; k < plane_count; ++k) out[k * stride + b] = gather_plane(pixels, k);
                continue;
            }
            for (int i = i0; i < i0 + 8 && i < width; ++i) {
                if (x1 + i < 0 || x1 + i >= surface_width) continue;
                const std::uint8_t colour = row[x1 + i];
                const auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
                for (int k = 0; k < plane_count; ++k)
                    if (colour & (1 << k)) out[k * stride + b] |= bit;
            }
        }
    }
    return true;
}

bool surface_put_image(int x, int y, std::span<const std::uint8_t> image) {
    if (image.size() < image_header_bytes) return false;
    const int width = image[0] | image[1] << 8;
    const int height = image[2] | image[3] << 8;
    const std::size_t stride = plane_bytes(width);
    if (image.size() < image_header_bytes + static_cast<std::size_t>(height) * plane_count * stride)
        return false;
    const std::uint8_t* in = image.data() + image_header_bytes;
    for (int r = 0; r < height; ++r, in += plane_count * stride) {
        const int py = y + r;
        if (py < 0 || py >= surface_height) continue;
        std::uint8_t* row = framebuffer.data() + static_cast<std::size_t>(py) * surface_width;
        for (std::size_t b = 0; b < stride; ++b) {
            const int i0 = static_cast<int>(8 * b);
            if (x + i0 >= 0 && x + i0 + 8 <= surface_width && i0 + 8 <= width) {
                std::uint64_t pixels = 0;
                for (int k = 0; k < plane_count; ++k) pixels |= spread[in[k * stride + b]] << k;
                store8(row + x + i0, pixels);
                continue;
            }
            for (int i = i0; i < i0 + 8 && i < width; ++i) {
                if (x + i < 0 || x + i >= surface_width) continue;
                const auto bit = static_cast<std::uint8_t>(0x80 >> (i & 7));
                std::uint8_t colour = 0;
                for (int k = 0; k < plane_count; ++k)
                    if (in[k * stride + b] & bit) colour |= static_cast<std::uint8_t>(1 << k);
                row[x + i] = colour;
            }
        }
    }
    touch();
    return true;
}

void surface_put_glyph(std::uint8_t ch, int x, int y, int fg, int bg) {
    const auto ink = static_cast<std::uint8_t>(fg & 15);
    const auto paper = static_cast<std::uint8_t>(bg & 15);
    const std::uint8_t* glyph = font_cp437 + ch * surface_glyph_height;
    const bool inside = x >= 0 && y >= 0 && x + surface_glyph_width <= surface_width &&
                        y + surface_glyph_height <= surface_height;
    if (inside) {
        std::uint8_t* row = framebuffer.data() + static_cast<std::size_t>(y) * surface_width + x;
        for (int r = 0; r < surface_glyph_height; ++r, row += surface_width) {
            const std::uint8_t bits = glyph[r];
            store8(row, spread[bits] * ink | spread[static_cast<std::uint8_t>(~bits)] * paper);
        }
        if (x % surface_glyph_width == 0 && y % surface_glyph_height == 0)
            cell_hints[(y / surface_glyph_height) * surface_text_columns + x / surface_glyph_width] =
                cell_hint{true, ch, ink, paper};
    } else {
        for (int r = 0; r < surface_glyph_height; ++r) {
            const int py = y + r;
            if (py < 0 || py >= surface_height) continue;
            for (int i = 0; i < surface_glyph_width; ++i) {
                const int px = x + i;
                if (px < 0 || px >= surface_width) continue;
                framebuffer[static_cast<std::size_t>(py) * surface_width + px] =
                    (glyph[r] & (0x80 >> i)) ? ink : paper;
            }
        }
    }
    touch();
}

void surface_scroll_rows(int top, int left, int bottom, int right, int lines, bool up,
                         int colour) {
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, surface_text_rows - 1);
    right = std::min(right, surface_text_columns - 1);
    if (bottom < top || right < left) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = 0;  // clears the whole rectangle
    const int x1 = left * surface_glyph_width;
    const auto row_bytes = static_cast<std::size_t>((right - left + 1) * surface_glyph_width);
    const int moved = lines == 0 ? 0 : height - lines;
    auto pixel_row = [](int y) { return framebuffer.data() + static_cast<std::size_t>(y) * surface_width; };
    const int moved_pixels = moved * surface_glyph_height;
    const int shift = lines * surface_glyph_height;
    const int y_top = top * surface_glyph_height;
    if (up) {
        for (int r = 0; r < moved_pixels; ++r)
            std::copy_n(pixel_row(y_top + shift + r) + x1, row_bytes, pixel_row(y_top + r) + x1);
        for (int c = 0; c < moved; ++c)
            for (int col = left; col <= right; ++col)
                cell_hints[(top + c) * surface_text_columns + col] =
                    cell_hints[(top + c + lines) * surface_text_columns + col];
    } else {
        for (int r = moved_pixels - 1; r >= 0; --r)
            std::copy_n(pixel_row(y_top + r) + x1, row_bytes, pixel_row(y_top + shift + r) + x1);
        for (int c = moved - 1; c >= 0; --c)
            for (int col = left; col <= right; ++col)
                cell_hints[(top + c + lines) * surface_text_columns + col] =
                    cell_hints[(top + c) * surface_text_columns + col];
    }
    const int blank_first = up ? top + moved : top;
    const int blank_rows = height - moved;
    const auto fill = static_cast<std::uint8_t>(colour & 15);
    for (int r = 0; r < blank_rows * surface_glyph_height; ++r) {
        std::uint8_t* row = pixel_row((blank_first)*surface_glyph_height + r) + x1;
        std::fill(row, row + row_bytes, fill);
    }
    touch();
}

std::span<const std::uint8_t> surface_pixels() { return framebuffer; }

int surface_pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= surface_width || y >= surface_height) return -1;
    return framebuffer[static_cast<std::size_t>(y) * surface_width + x];
}

std::uint64_t surface_generation() { return generation; }

surface_cell surface_cell_at(int row, int column) {
    if (row < 0 || column < 0 || row >= surface_text_rows || column >= surface_text_columns)
        return {false, 0, 0, 0};
    const int px = column * surface_glyph_width;
    const int py = row * surface_glyph_height;
    const cell_hint& hint = cell_hints[row * surface_text_columns + column];
    if (hint.set && cell_shows(px, py, hint.ch, hint.fg, hint.bg)) return {true, hint.ch, hint.fg, hint.bg};

    int colours[2] = {-1, -1};
    for (int r = 0; r < surface_glyph_height; ++r) {
        const std::uint8_t* p = framebuffer.data() + static_cast<std::size_t>(py + r) * surface_width + px;
        for (int i = 0; i < surface_glyph_width; ++i) {
            if (p[i] == colours[0] || p[i] == colours[1]) continue;
            if (colours[0] < 0) colours[0] = p[i];
            else if (colours[1] < 0) colours[1] = p[i];
            else return {false, 0, 0, 0};
        }
    }
    if (colours[1] < 0) return {true, ' ', colours[0], colours[0]};
    // The ink is tried first in the colour with fewer pixels, as text is
    // mostly paper; the other way round finds inverse glyphs (half blocks).
    int count0 = 0;
    for (int r = 0; r < surface_glyph_height; ++r)
        count0 += static_cast<int>(std::count(
            framebuffer.data() + static_cast<std::size_t>(py + r) * surface_width + px,
            framebuffer.data() + static_cast<std::size_t>(py + r) * surface_width + px + surface_glyph_width,
            colours[0]));
    if (count0 > surface_glyph_width * surface_glyph_height / 2) std::swap(colours[0], colours[1]);
    const auto& index = glyph_index();
    for (int k = 0; k < 2; ++k) {
        const int ink = colours[k];
        std::array<std::uint8_t, surface_glyph_height> rows{};
        for (int r = 0; r < surface_glyph_height; ++r) {
            const std::uint8_t* p = framebuffer.data() + static_cast<std::size_t>(py + r) * surface_width + px;
            for (int i = 0; i < surface_glyph_width; ++i)
                if (p[i] == ink) rows[r] |= static_cast<std::uint8_t>(0x80 >> i);
        }
        if (auto it = index.find(rows); it != index.end()) return {true, it->second, ink, colours[1 - k]};
    }
    return {false, 0, 0, 0};
}
