// A critical-error handler for the tests of the file and device services:
// it records the code of every device-level failure it is asked about and
// answers from a script, fail once the script has run out; on_box, when
// set, runs at each question (as the box would be shown then).  A fixture
// derives from it, installs it in SetUp and restores the handler before
// in TearDown.
#pragma once

#include <functional>
#include <vector>

#include "platform/critical_error.h"

class scripted_critical_errors {
protected:
    void install_critical_errors() {
        previous_critical_handler_ = set_critical_error_handler([this](int code) {
            codes.push_back(code);
            if (on_box) on_box();
            if (answers.empty()) return critical_action::fail;
            const critical_action next = answers.front();
            answers.erase(answers.begin());
            return next;
        });
    }
    void restore_critical_errors() { set_critical_error_handler(previous_critical_handler_); }

    std::vector<int> codes;
    std::vector<critical_action> answers;
    std::function<void()> on_box;

private:
    critical_error_handler previous_critical_handler_;
};
