// The fixture the widget tests share: the probe screen, a desktop under the
// widget that a sloppy restore would lose, the check that a widget's command
// runs only once the widget has put the screen back, and the check that no
// widget waits for input with the pointer hidden.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/probe_backend.h"
#include "testing/screen_cells.h"
#include "ui/screen.h"

class widget_fixture : public ::testing::Test {
protected:
    void SetUp() override { probe = &start_probe_screen(); }
    void TearDown() override {
        stop_checking_restore();
        EXPECT_EQ(probe->hidden_waits(), 0) << "waited for input with the pointer hidden";
    }

    // Fills every text row with its own character (`first` + row % `period`),
    // ink row % 16 and background (row + `background_offset`) % 16.
    static void paint_row_pattern(char first, int period, int background_offset) {
        for (int row = 1; row <= 30; ++row)
            fill_row(static_cast<std::int16_t>(row), 1, 80, first + row % period,
                     static_cast<std::uint16_t>(row % 16),
                     static_cast<std::uint16_t>((row + background_offset) % 16));
    }
    // Every cell a different character and colour pair, so a restore that
    // is off by one pixel anywhere shows.
    static void paint_cell_pattern() {
        for (int row = 1; row <= 30; ++row)
            for (int col = 1; col <= 80; ++col)
                draw_char(static_cast<std::int16_t>(row), static_cast<std::int16_t>(col),
                          'A' + (row * 7 + col) % 26, static_cast<std::uint16_t>((row + col) % 16),
                          static_cast<std::uint16_t>((row * 3 + col + 5) % 16));
    }

    // The screen as it is now is the desktop; with `commands_check`, every
    // command that calls expect_restored must find it so.
    void keep_desktop(bool commands_check = false) {
        desktop = screen_pixels();
        if (commands_check) restored_screen = &desktop;
    }
public:
    // For the items' commands: the screen is the desktop kept, if one is
    // checked; `failure` says what went wrong otherwise.
    static void expect_restored(const std::string& failure) {
        if (restored_screen != nullptr) {
            EXPECT_EQ(screen_difference(*restored_screen, screen_pixels()), "") << failure;
        }
    }
    static void stop_checking_restore() { restored_screen = nullptr; }

protected:
    probe_backend* probe = nullptr;
    std::vector<std::uint8_t> desktop;

private:
    static inline const std::vector<std::uint8_t>* restored_screen = nullptr;
};
