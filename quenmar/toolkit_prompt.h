// The analyses' messages and questions shown with the toolkit's boxes.
//
// message_box, question_box and dialog ring the bell (BEL, 0x07) on the
// stream asked for and then show the box.  ask_head_factor needs the data
// entry screens of the program, so it is left to the program: derive from
// toolkit_prompt and override it, or pass a routine to the constructor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/prompt.h"

class toolkit_prompt : public prompt_interface {
public:
    using head_factor_routine = std::function<double(double current)>;

    // Without a routine, ask_head_factor answers `current` unchanged.
    explicit toolkit_prompt(head_factor_routine ask = {});

    void message_box(bell ring, const std::string& text) override;
    char question_box(bell ring, const std::string& text) override;
    char dialog(bell ring, int row, int column, const std::vector<std::string>& lines,
                const std::vector<prompt_button>& buttons) override;
    double ask_head_factor(double current) override;

private:
    head_factor_routine ask_;
};

// Writes BEL to standard output or standard error (nothing for bell::none)
// and flushes it, so the bell sounds before the box waits for input.
void ring_bell(bell ring);
