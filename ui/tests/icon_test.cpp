// Icons: reading the 1,032-byte files, drawing the pictures pixel for pixel,
// and the click that shows the pressed picture until the release.
#include "ui/icon.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/tests/widget_fixture.h"
#include "ui/events.h"
#include "ui/screen.h"
#include "testing/suite_test.h"

namespace {

// A 32x32 picture whose pixel (x, y) has colour (x + 2 y + seed) mod 16,
// in the image layout: width, height, then per row four planes of 4 bytes.
std::vector<std::uint8_t> picture(int seed) {
    std::vector<std::uint8_t> image = {32, 0, 32, 0};
    for (int y = 0; y < 32; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int byte = 0; byte < 4; ++byte) {
                std::uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = byte * 8 + bit;
                    if (((x + 2 * y + seed) % 16 >> plane) & 1) bits |= static_cast<std::uint8_t>(0x80 >> bit);
                }
                image.push_back(bits);
            }
        }
    }
    return image;
}

int picture_colour(int seed, int x, int y) { return (x + 2 * y + seed) % 16; }

std::vector<std::uint8_t> icon_file(int normal_seed, int pressed_seed) {
    std::vector<std::uint8_t> bytes = picture(normal_seed);
    const std::vector<std::uint8_t> pressed = picture(pressed_seed);
    bytes.insert(bytes.end(), pressed.begin(), pressed.end());
    return bytes;
}

// "" when the 32x32 square at (x0, y0) shows the picture of `seed`.
std::string picture_mismatch(int x0, int y0, int seed) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (surface_pixel(x0 + x, y0 + y) != picture_colour(seed, x, y))
                return "pixel (" + std::to_string(x0 + x) + ", " + std::to_string(y0 + y) + ") is " +
                       std::to_string(surface_pixel(x0 + x, y0 + y)) + ", not " +
                       std::to_string(picture_colour(seed, x, y));
    return {};
}

icon make_icon(const char* name, int x, int y, command action = nullptr) {
    icon ic{};
    std::snprintf(ic.file_name, sizeof ic.file_name, "%s", name);
    ic.x = static_cast<std::int16_t>(x);
    ic.y = static_cast<std::int16_t>(y);
    ic.action = action;
    return ic;
}

class icon_fixture : public widget_fixture {
protected:
    void SetUp() override {
        widget_fixture::SetUp();
        folder = std::filesystem::temp_directory_path() / ("icon_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        icon_folder.clear();
    }
    void TearDown() override {
        widget_fixture::TearDown();
        icon_folder.clear();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};

SUITE_TEST_F(icon, icon_fixture, reading_icon_files) {
    struct file_case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loaded;
    };
    std::vector<std::uint8_t> longer = icon_file(3, 9);
    longer.insert(longer.end(), 100, 0xEE);
    std::vector<std::uint8_t> short_by_one = icon_file(3, 9);
    short_by_one.pop_back();
    std::vector<std::uint8_t> wide_pressed = icon_file(3, 9);
    wide_pressed[516] = 33;
    std::vector<std::uint8_t> tall_normal = icon_file(3, 9);
    tall_normal[3] = 1;  // height 288
    const file_case cases[] = {
        {"exactly 1,032 bytes", icon_file(3, 9), true},
        {"bytes after 1,032 are ignored", longer, true},
        {"one byte short", short_by_one, false},
        {"only the normal picture", picture(3), false},
        {"an empty file", {}, false},
        {"a pressed picture 33 wide", wide_pressed, false},
        {"a normal picture 288 high", tall_normal, false},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.name);
        write("help.ico", c.bytes);
        fill_rect(0, 0, 639, 479, 7, draw_replace);
        icon ic = make_icon("help.ico", 592, 48);
        open_icon(1, &ic);
        EXPECT_EQ(ic.pictures_loaded, c.loaded);
        EXPECT_EQ(read_icon_file(&ic), c.loaded ? 1 : 0);
        draw_icons(1, &ic);
        if (c.loaded) {
            EXPECT_EQ(picture_mismatch(592, 48, 3), "");
        } else {
            EXPECT_EQ(area_mismatch(592, 48, 623, 79, 7), "") << "a broken icon draws nothing";
        }
        EXPECT_EQ(surface_pixel(591, 48), 7);
        EXPECT_EQ(surface_pixel(624, 48), 7);
        EXPECT_EQ(surface_pixel(592, 80), 7);
        free_icons(1, &ic);
        EXPECT_FALSE(ic.normal);
        EXPECT_FALSE(ic.pressed);
    }
}

SUITE_TEST_F(icon, icon_fixture, records_that_cannot_be_read) {
    EXPECT_EQ(read_icon_file(nullptr), 0);
    icon unnamed = make_icon("", 592, 80);
    open_icon(1, &unnamed);
    EXPECT_EQ(read_icon_file(&unnamed), 0) << "an empty file name is skipped";
    icon missing = make_icon("none.ico", 592, 80);
    open_icon(1, &missing);
    EXPECT_EQ(read_icon_file(&missing), 0);
    icon unopened = make_icon("help.ico", 592, 80);  // no buffers yet
    write("help.ico", icon_file(1, 2));
    EXPECT_EQ(read_icon_file(&unopened), 0);
    free_icons(1, &unnamed);
    free_icons(1, &missing);
}

SUITE_TEST_F(icon, icon_fixture, a_file_not_in_the_current_directory_is_read_from_the_icon_folder) {
    std::filesystem::create_directories(folder / "share");
    write(folder / "share" / "open.ico", icon_file(5, 6));
    icon ic = make_icon("open.ico", 592, 80);
    open_icon(1, &ic);
    EXPECT_FALSE(ic.pictures_loaded) << "no icon folder yet";
    icon_folder = (folder / "share").string();
    EXPECT_EQ(read_icon_file(&ic), 1);
    // The current directory comes first.
    write("open.ico", icon_file(7, 8));
    EXPECT_EQ(read_icon_file(&ic), 1);
    draw_icons(1, &ic);
    EXPECT_EQ(picture_mismatch(592, 80, 7), "");
    free_icons(1, &ic);
}

SUITE_TEST_F(icon, icon_fixture, draw_icons_puts_every_loaded_picture) {
    write("a.ico", icon_file(1, 2));
    write("c.ico", icon_file(4, 5));
    icon icons[] = {make_icon("a.ico", 592, 48), make_icon("b.ico", 592, 80), make_icon("c.ico", 3, 447)};
    open_icon(3, icons);
    draw_icons(3, icons);
    EXPECT_EQ(picture_mismatch(592, 48, 1), "");
    EXPECT_EQ(area_mismatch(592, 80, 623, 111, 7), "") << "the missing file draws nothing";
    EXPECT_EQ(picture_mismatch(3, 447, 4), "") << "at any pixel position";
    free_icons(3, icons);
}

int presses_seen = 0;
probe_backend* current_probe = nullptr;

void exit_command() {
    ++presses_seen;
    EXPECT_TRUE(current_probe->released()) << "the command ran before the release";
    EXPECT_EQ(picture_mismatch(592, 272, 12), "") << "the pressed picture while the command runs";
}

SUITE_TEST_F(icon, icon_fixture, pressed_picture_until_the_release_then_the_command_then_the_normal_picture) {
    write("exit.ico", icon_file(11, 12));
    icon ic = make_icon("exit.ico", 592, 272, exit_command);
    open_icon(1, &ic);
    draw_icons(1, &ic);
    ASSERT_EQ(picture_mismatch(592, 272, 11), "");
    presses_seen = 0;
    current_probe = probe;
    // Pressed on the icon and held for a while before the release.
    probe->press_pixel(600, 280).release(20, [] {
        EXPECT_EQ(picture_mismatch(592, 272, 12), "") << "the pressed picture while the button is held";
        EXPECT_EQ(presses_seen, 0) << "the command ran while the button was held";
    });
    wait_event();
    ASSERT_EQ(get_event(), left_button);
    const int sleeps_before = probe->sleeps;
    press_icon(&ic);
    EXPECT_EQ(presses_seen, 1);
    EXPECT_TRUE(probe->released());
    EXPECT_GT(probe->sleeps, sleeps_before) << "the hold loop spins instead of sleeping between reads";
    EXPECT_EQ(picture_mismatch(592, 272, 11), "") << "the normal picture afterwards";
    free_icons(1, &ic);
}

SUITE_TEST_F(icon, icon_fixture, an_icon_without_pictures_still_runs_its_command) {
    icon ic = make_icon("exit.ico", 592, 272, [] { ++presses_seen; });  // no such file
    open_icon(1, &ic);
    fill_rect(0, 0, 639, 479, 7, draw_replace);
    presses_seen = 0;
    probe->press_pixel(600, 280).release(3);
    wait_event();
    ASSERT_EQ(get_event(), left_button);
    press_icon(&ic);
    EXPECT_EQ(presses_seen, 1);
    EXPECT_EQ(area_mismatch(592, 272, 623, 303, 7), "");
    free_icons(1, &ic);
}

}  // namespace
