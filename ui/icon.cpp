#include "ui/icon.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "platform/graphics_surface.h"
#include "platform/mouse_driver.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "ui/widget_support.h"

std::string icon_folder;

namespace {

// Whether an image header says 32 x 32 (little-endian width, then height).
bool is_icon_picture(const std::uint8_t* image) {
    const int width = image[0] | image[1] << 8;
    const int height = image[2] | image[3] << 8;
    return width == icon_size_pixels && height == icon_size_pixels;
}

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_pointer = std::unique_ptr<std::FILE, file_closer>;

void put_picture(const icon& ic, const std::uint8_t* image) {
    mouse_hide();
    surface_put_image(ic.x, ic.y, std::span<const std::uint8_t>(image, icon_image_bytes));
    mouse_show();
}

}  // namespace

void open_icon(int count, icon* icons) {
    for (int i = 0; i < count; ++i) {
        icon& ic = icons[i];
        ic.normal.reset(new (std::nothrow) std::uint8_t[icon_image_bytes]());
        if (!ic.normal) toolkit_out_of_memory("open_icon: out of memory.");
        ic.pressed.reset(new (std::nothrow) std::uint8_t[icon_image_bytes]());
        if (!ic.pressed) {
            ic.normal.reset();
            toolkit_out_of_memory("open_icon: out of memory.");
        }
        read_icon_file(&ic);
    }
}

int read_icon_file(icon* ic) {
    if (ic == nullptr) return 0;
    ic->pictures_loaded = false;
    const std::size_t name_length = strnlen(ic->file_name, sizeof ic->file_name);
    if (name_length == 0 || name_length == sizeof ic->file_name) return 0;
    if (!ic->normal || !ic->pressed) return 0;
    const std::string name(ic->file_name, name_length);
    file_pointer file(std::fopen(name.c_str(), "rb"));
    if (!file && !icon_folder.empty()) file.reset(std::fopen((icon_folder + "/" + name).c_str(), "rb"));
    if (!file) return 0;
    // Read into scratch first, so a short or malformed file leaves no half
    // picture in the icon's buffers.
    std::uint8_t bytes[icon_file_bytes];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
    file.reset();
    if (got != icon_file_bytes || !is_icon_picture(bytes) ||
        !is_icon_picture(bytes + icon_image_bytes))
        return 0;
    std::memcpy(ic->normal.get(), bytes, icon_image_bytes);
    std::memcpy(ic->pressed.get(), bytes + icon_image_bytes, icon_image_bytes);
    ic->pictures_loaded = true;
    return 1;
}

void draw_icons(int count, const icon* icons) {
    mouse_hide();
    for (int i = 0; i < count; ++i)
        if (icons[i].pictures_loaded && icons[i].normal) put_picture(icons[i], icons[i].normal.get());
    mouse_show();
}

void press_icon(const icon* ic) {
    if (ic == nullptr) return;
    const bool shown = ic->pictures_loaded && ic->normal && ic->pressed;
    if (shown) put_picture(*ic, ic->pressed.get());
    // The picture stays pressed until the release; sleep between the reads
    // so that holding the button does not keep a core busy.
    while (get_event() == left_button) mouse_driver_wait_change();
    if (ic->action != nullptr) ic->action();
    if (shown) put_picture(*ic, ic->normal.get());
}

void free_icons(int count, icon* icons) {
    for (int i = 0; i < count; ++i) {
        icons[i].pressed.reset();
        icons[i].normal.reset();
        icons[i].pictures_loaded = false;
    }
}
