// The analyses' prompts shown with the toolkit's boxes: the bell on the
// asked-for stream, the answers, and the head factor left to the program.
#include "quenmar/toolkit_prompt.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/probe_backend.h"
#include "ui/screen.h"
#include "testing/suite_test.h"

namespace {

class toolkit_prompt_fixture : public ::testing::Test {
protected:
    void SetUp() override { probe = &start_probe_screen(); }
    void TearDown() override { EXPECT_EQ(probe->hidden_waits(), 0) << "waited for input with the pointer hidden"; }
    probe_backend* probe = nullptr;
};

SUITE_TEST_F(toolkit_prompt, toolkit_prompt_fixture, message_box_rings_the_bell_on_the_asked_for_stream) {
    toolkit_prompt prompt;
    struct bell_case {
        const char* name;
        bell ring;
        const char* out;
        const char* err;
    };
    const bell_case cases[] = {
        {"standard error", bell::standard_error, "", "\a"},
        {"standard output", bell::standard_output, "\a", ""},
        {"no bell", bell::none, "", ""},
    };
    for (const bell_case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->check([] { EXPECT_EQ(text_mismatch(13, 36, "0123456789", 8, 15), ""); }).enter();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        prompt.message_box(c.ring, "0123456789");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    }
}

SUITE_TEST_F(toolkit_prompt, toolkit_prompt_fixture, question_and_dialog_answers) {
    toolkit_prompt prompt;
    probe->type("c");
    EXPECT_EQ(prompt.question_box(bell::none, "Quit?"), 'C');
    probe->enter();
    EXPECT_EQ(prompt.question_box(bell::none, "Quit?"), 'O');

    const std::vector<std::string> lines = {"Gasket width is too small", "Continue?"};
    const std::vector<prompt_button> buttons = {{"Ignore", 'I'}, {"Stop", 'S'}, {"save As", 'A'}};
    probe->type("s");
    EXPECT_EQ(prompt.dialog(bell::none, 5, 10, lines, buttons), 'S');
    probe->enter();
    EXPECT_EQ(prompt.dialog(bell::none, 5, 10, lines, buttons), 'I');
    // The hot letter stands where the label has it: "save As" at index 5.
    // Buttons width 10 + 8 + 11 = 29; the box rows 5-12 and columns
    // 10-43; the third button from column 31, its label in row 10 from 32.
    probe->check([] {
             EXPECT_EQ(text_mismatch(10, 32, "save ", 8, 11), "");
             EXPECT_EQ(cell_mismatch(10, 37, 'A', 12, 11), "");
         })
        .type("a");
    EXPECT_EQ(prompt.dialog(bell::none, 5, 10, lines, buttons), 'A');
}

TEST(toolkit_prompt_head_factor, left_to_the_program) {
    toolkit_prompt plain;
    EXPECT_EQ(plain.ask_head_factor(0.3), 0.3);
    toolkit_prompt asking([](double current) { return current + 0.03; });
    EXPECT_EQ(asking.ask_head_factor(0.3), 0.3 + 0.03);
    struct program_prompt : toolkit_prompt {
        double ask_head_factor(double) override { return 0.17; }
    } program;
    prompt_interface& as_interface = program;
    EXPECT_EQ(as_interface.ask_head_factor(0.3), 0.17);
}

}  // namespace
