#include "quenmar/toolkit_prompt.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "ui/item.h"
#include "ui/message.h"

void ring_bell(bell ring) {
    std::FILE* stream = ring == bell::standard_output  ? stdout
                        : ring == bell::standard_error ? stderr
                                                       : nullptr;
    if (stream == nullptr) return;
    std::fputc(0x07, stream);
    std::fflush(stream);
}

toolkit_prompt::toolkit_prompt(head_factor_routine ask) : ask_(std::move(ask)) {}

void toolkit_prompt::message_box(bell ring, const std::string& text) {
    ring_bell(ring);
    ::message_box(text);
}

char toolkit_prompt::question_box(bell ring, const std::string& text) {
    ring_bell(ring);
    return static_cast<char>(::question_box(text));
}

char toolkit_prompt::dialog(bell ring, int row, int column, const std::vector<std::string>& lines,
                            const std::vector<prompt_button>& buttons) {
    // A button's hot index is where its hot letter first stands in its
    // label (in either case), else the label's first character.
    std::vector<item> items;
    items.reserve(buttons.size());
    for (const prompt_button& button : buttons) {
        std::int16_t hot = 0;
        const std::size_t exact = button.label.find(button.hot);
        if (exact != std::string::npos) {
            hot = static_cast<std::int16_t>(exact);
        } else {
            for (std::size_t i = 0; i < button.label.size(); ++i) {
                if (capital(static_cast<unsigned char>(button.label[i])) ==
                    capital(static_cast<unsigned char>(button.hot))) {
                    hot = static_cast<std::int16_t>(i);
                    break;
                }
            }
        }
        items.push_back(item{button.label.c_str(), hot});
    }
    ring_bell(ring);
    return static_cast<char>(::dialog(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                                      static_cast<std::int16_t>(items.size()), items.data(), lines));
}

double toolkit_prompt::ask_head_factor(double current) {
    return ask_ ? ask_(current) : current;
}
