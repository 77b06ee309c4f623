// How the analyses speak to the user.
//
// The analysis library declares this interface and never implements it: the
// interactive program answers with its dialog boxes, qmr from its command-line
// options, and the tests with scripted answers that record every message.
// The current implementation is installed once with set_prompt before an
// analysis runs.  Until then (and after set_prompt(nullptr)) prompt() answers
// with a quiet stand-in that shows nothing and takes the stopping choice
// everywhere: Cancel, the last button of a dialog, the unchanged head factor.
#pragma once

#include <string>
#include <vector>

// Whether the BEL character (0x07) precedes a message, and on which stream.
enum class bell { none, standard_output, standard_error };

struct prompt_button {
    std::string label;  // e.g. "Ignore"
    char hot;           // its hot-key letter, e.g. 'I'; what dialog answers
};

class prompt_interface {
public:
    virtual ~prompt_interface() = default;
    // A one-line message with a single "Okay" button.
    virtual void message_box(bell ring, const std::string& text) = 0;
    // A one-line question with "Okay" and "Cancel"; answers 'O' or 'C'.
    virtual char question_box(bell ring, const std::string& text) = 0;
    // A box whose top-left text cell is (row, column), 1-based, showing the
    // lines and the buttons; answers the chosen button's hot letter.
    virtual char dialog(bell ring, int row, int column, const std::vector<std::string>& lines,
                        const std::vector<prompt_button>& buttons) = 0;
    // The UG-34 head attachment factor C: shows `current` and answers the
    // value the user settled on (`current` when nothing was typed).
    virtual double ask_head_factor(double current) = 0;
};

// Installs `implementation` (null: the quiet stand-in) and answers the one
// it replaces, so that a caller can put that back.
prompt_interface* set_prompt(prompt_interface* implementation);
prompt_interface& prompt();
