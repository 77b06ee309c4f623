#include "analysis/prompt.h"

namespace {

// Used until a real implementation is installed: it shows nothing and
// answers so that an analysis stops rather than runs on unseen choices
// (Cancel at a question, the last button of a dialog, which is "Stop" or
// "No" in every dialog of the analyses).
class quiet_prompt final : public prompt_interface {
public:
    void message_box(bell, const std::string&) override {}
    char question_box(bell, const std::string&) override { return 'C'; }
    char dialog(bell, int, int, const std::vector<std::string>&,
                const std::vector<prompt_button>& buttons) override {
        return buttons.empty() ? 'O' : buttons.back().hot;
    }
    double ask_head_factor(double current) override { return current; }
};

quiet_prompt fallback;
prompt_interface* installed = nullptr;

}  // namespace

prompt_interface* set_prompt(prompt_interface* implementation) {
    prompt_interface* const replaced = installed;
    installed = implementation;
    return replaced;
}

prompt_interface& prompt() {
    return installed != nullptr ? *installed : fallback;
}
