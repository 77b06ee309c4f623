// Message boxes and questions.
//
// dialog shows a framed box with centred text lines and a row of push
// buttons along its bottom.  A button is chosen with its hot letter, with
// Enter on the selected button, with Left/Right and Enter, or with a click;
// the box then disappears, the screen beneath is restored, the button's
// action (if any) runs and dialog answers the button's hot letter.  There is
// no cancel key: Esc and the right button do nothing.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/item.h"

// The box's top-left cell is (top, left); its size follows from the texts:
// rows top .. top + line count + 5, columns left .. left + width + 4, where
// width is the larger of the longest line and the buttons' total width
// (each button takes its label's length + 4 columns).  A box that would
// reach off the screen is moved onto it, a line too long for one row
// (longer than the text columns - 5) is broken at its last blank that
// allows it into several, and buttons wider than the screen are not drawn
// (their keys still choose them).
std::int16_t dialog(std::int16_t top, std::int16_t left, std::int16_t button_count,
                    const item* buttons, const std::vector<std::string>& lines);

// The same with the lines as arguments: dialog(top, left, n, buttons,
// line_count, "first line", "second line", ...).  line_count must be the
// number of lines that follow.
template <typename... Lines>
    requires(std::convertible_to<const Lines&, std::string_view> && ...)
std::int16_t dialog(std::int16_t top, std::int16_t left, std::int16_t button_count,
                    const item* buttons, std::int16_t line_count, const Lines&... lines) {
    std::vector<std::string> texts{std::string(std::string_view(lines))...};
    if (line_count >= 0 && static_cast<std::size_t>(line_count) < texts.size())
        texts.resize(static_cast<std::size_t>(line_count));
    return dialog(top, left, button_count, buttons, texts);
}

// A one-line message, centred, with the single button "Okay"; answers 79.
// A text too long for one row is shown on several.
std::int16_t message_box(std::string_view text);

// A one-line question, centred, with "Okay" and "Cancel" in the question
// colours; answers 79 ('O') or 67 ('C').  The colour settings are the same
// afterwards as before.
std::int16_t question_box(std::string_view text);
