// A video backend for the widget tests: it shows nothing and feeds the
// program a list of input steps, with checks of the screen in between.
//
// The program sees the platform's real framebuffer, key queue and mouse
// driver; only the source of the input is this list.  Keys, moves, presses
// and checks are taken when the program blocks for input (wait), so a check
// sees the screen exactly as the widget left it before it waits.  A release
// is taken while the program polls the held button (the hold loops of
// flush_event and press_icon), after `hold_reads` more reads.  Running out
// of steps while the program waits is a test failure: it throws.
#pragma once

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video_backend.h"
#include "testing/screen_cells.h"
#include "ui/screen.h"

struct input_exhausted : std::runtime_error {
    input_exhausted() : std::runtime_error("the widget waits for input after the last step") {}
};

class probe_backend : public video_backend {
public:
    struct step {
        enum kind { key, move, press, release, check } what = key;
        bios_key pair{};
        int x = 0;
        int y = 0;
        unsigned button = 0;
        int hold_reads = 0;
        std::function<void()> run{};
    };

    bool open(std::string&) override { return true; }
    void close() override {
        if (!report_close) return;
        const auto pixels = surface_pixels();
        const bool black = std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
        std::fprintf(stderr, "probe: display closed, screen %s, pointer %s\n", black ? "black" : "not black",
                     mouse_driver_visible() ? "shown" : "hidden");
    }

    // Whether close() says so on standard error (for tests of an end of the
    // program in a child process).
    bool report_close = false;

    // How often the program slept waiting for a change of the input; a loop
    // that waits for a held button's release must sleep between its reads.
    void wait_for_change() override { ++sleeps; }
    int sleeps = 0;

    void pump() override {
        // Only a pending release is taken here, once the press has been
        // reported and the program has polled the held button hold_reads
        // more times.
        if (steps_.empty() || steps_.front().what != step::release) return;
        if (mouse_driver_read_buttons_ == 0 || !mouse_driver_change_allowed()) return;
        step& next = steps_.front();
        if (next.hold_reads > 0) {
            --next.hold_reads;
            return;
        }
        take_release();
    }

    void wait() override {
        // A widget that waits for input with the pointer hidden has lost a
        // mouse_show somewhere.
        if (mouse_driver_present() && !mouse_driver_visible()) ++hidden_waits_;
        for (;;) {
            if (keyboard_queued() > 0) return;
            if (steps_.empty()) {
                ADD_FAILURE() << "the widget waits for input after the last step";
                throw input_exhausted();
            }
            step& next = steps_.front();
            switch (next.what) {
            case step::key:
                keyboard_push_key(next.pair);
                steps_.pop_front();
                return;
            case step::move:
                mouse_driver_input_motion(next.x, next.y);
                steps_.pop_front();
                break;
            case step::press:
                if (!mouse_driver_change_allowed()) return;
                mouse_driver_input_motion(next.x, next.y);
                mouse_driver_input_button(next.button, true);
                mouse_driver_read_buttons_ |= next.button;
                steps_.pop_front();
                return;
            case step::release:
                if (!mouse_driver_change_allowed()) return;
                take_release();
                return;
            case step::check: {
                auto run = std::move(next.run);
                steps_.pop_front();
                run();
                break;
            }
            }
        }
    }

    // --- building the input ------------------------------------------------
    probe_backend& key(std::uint8_t character, std::uint8_t scan) {
        steps_.push_back({step::key, {character, scan}});
        return *this;
    }
    probe_backend& type(const std::string& text) {
        for (const char c : text) key(static_cast<std::uint8_t>(c), 0x1E);
        return *this;
    }
    probe_backend& enter() { return key(13, 28); }
    probe_backend& esc() { return key(27, 1); }
    probe_backend& backspace() { return key(8, 14); }
    probe_backend& f1() { return key(0, 59); }
    probe_backend& up() { return key(0, 72); }
    probe_backend& down() { return key(0, 80); }
    probe_backend& left() { return key(0, 75); }
    probe_backend& right() { return key(0, 77); }
    // Alt with a capital letter, as the US keyboard's scan code.
    probe_backend& alt(char letter) {
        static const std::string rows = "QWERTYUIOPASDFGHJKLZXCVBNM";
        const int i = static_cast<int>(rows.find(letter));
        const int scan = i < 10 ? 16 + i : i < 19 ? 30 + (i - 10) : 44 + (i - 19);
        return key(0, static_cast<std::uint8_t>(scan));
    }
    // The pointer to the centre of text cell (row, col).
    probe_backend& move(int row, int col) { return move_pixel(8 * (col - 1) + 4, 16 * (row - 1) + 8); }
    probe_backend& move_pixel(int x, int y) {
        step s{step::move};
        s.x = x;
        s.y = y;
        steps_.push_back(std::move(s));
        return *this;
    }
    probe_backend& press(int row, int col, unsigned button = mouse_button_left) {
        return press_pixel(8 * (col - 1) + 4, 16 * (row - 1) + 8, button);
    }
    probe_backend& press_pixel(int x, int y, unsigned button = mouse_button_left) {
        step s{step::press};
        s.x = x;
        s.y = y;
        s.button = button;
        steps_.push_back(std::move(s));
        return *this;
    }
    // Releases every held button at the pointer's position (or at cell
    // (row, col) when given), after `hold_reads` polls of the held button;
    // `before` runs just before the release.
    probe_backend& release(int hold_reads = 0, std::function<void()> before = {}, int row = 0,
                           int col = 0) {
        step s{step::release};
        s.hold_reads = hold_reads;
        s.run = std::move(before);
        s.x = row > 0 ? 8 * (col - 1) + 4 : -1;
        s.y = row > 0 ? 16 * (row - 1) + 8 : -1;
        steps_.push_back(std::move(s));
        return *this;
    }
    probe_backend& click(int row, int col, unsigned button = mouse_button_left) {
        press(row, col, button);
        return release();
    }
    probe_backend& click_pixel(int x, int y, unsigned button = mouse_button_left) {
        press_pixel(x, y, button);
        return release();
    }
    probe_backend& check(std::function<void()> run) {
        step s{step::check};
        s.run = std::move(run);
        steps_.push_back(std::move(s));
        return *this;
    }

    bool released() const { return released_; }
    // How often the program waited for input with the pointer hidden.
    int hidden_waits() const { return hidden_waits_; }
    std::size_t steps_left() const { return steps_.size(); }

private:
    void take_release() {
        step next = std::move(steps_.front());
        steps_.pop_front();
        if (next.run) next.run();
        if (next.x >= 0) mouse_driver_input_motion(next.x, next.y);
        for (const unsigned b : {mouse_button_left, mouse_button_right})
            if (mouse_driver_read_buttons_ & b) mouse_driver_input_button(b, false);
        mouse_driver_read_buttons_ = 0;
        released_ = true;
    }

    std::deque<step> steps_;
    unsigned mouse_driver_read_buttons_ = 0;  // the buttons this script holds down
    bool released_ = false;
    int hidden_waits_ = 0;
};

// Installs a fresh probe backend and starts the screen on it; answers the
// backend to add steps to.
inline probe_backend& start_probe_screen() {
    auto backend = std::make_unique<probe_backend>();
    probe_backend& probe = *backend;
    install_video_backend(std::move(backend));
    reset_colour_settings();
    graphics_init();
    return probe;
}
