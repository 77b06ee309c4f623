// The file commands on a real temporary directory: the Save As dialog, the
// state each command leaves (file name, defined flag, file written, title,
// marks), and what a cancel keeps.
#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/flange_design.h"
#include "app/desktop.h"
#include "app/globals.h"
#include "app/preview.h"
#include "app/shell.h"
#include "app/analyze_command.h"
#include "files/design_file.h"
#include "testing/probe_backend.h"
#include "testing/screen_cells.h"
#include "testing/scripted_prompt.h"
#include "testing/worked_designs.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string title_row() {
    std::string text = cells_text(1, 1, 80);
    const auto first = text.find_first_not_of('\xB1');
    const auto last = text.find_last_not_of('\xB1');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string screen_text() {
    std::string text;
    for (int row = 1; row <= 30; ++row) text += cells_text(row, 1, 80) + "\n";
    return text;
}
bool on_screen(const std::string& text) { return screen_text().find(text) != std::string::npos; }

// The marks as a string: the three type marks, the three category marks,
// the analysis mark and the preview mark ('-' blank, '*' bullet).
std::string marks() {
    std::string text;
    for (const char* mark : {&type_mark[0], &type_mark[1], &type_mark[2], &category_mark[0],
                             &category_mark[1], &category_mark[2], &analysis_mark, &preview_mark})
        text += *mark == mark_bullet ? '*' : *mark == mark_blank ? '-' : '?';
    return text;
}

// Goes through the data screens keeping every value: Enter on each field,
// y on each screen's question, until the Save As dialog asks for a name;
// then `at_the_name` gives the steps that follow.  Records the screens'
// titles in `titles`.  It must be the last step given.
void keep_every_value(probe_backend& p, std::vector<std::string>& titles,
                      std::function<void(probe_backend&)> at_the_name) {
    p.check([&p, &titles, at_the_name] {
        if (on_screen("Enter name of file:")) {
            at_the_name(p);
            return;
        }
        if (on_screen("(y/n)")) {
            p.type("y");
        } else {
            for (const char* title : {"CURRENT FLANGE DATA", "CURRENT BOLT DATA", "CURRENT GASKET DATA",
                                      "MATERIAL", "PRESSURE", "EXTERNAL MOMENT"}) {
                if (on_screen(title) && (titles.empty() || titles.back() != title)) titles.push_back(title);
            }
            p.enter();
        }
        keep_every_value(p, titles, at_the_name);
    });
}

class file_commands_test : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        root = fs::temp_directory_path() /
               ("file_commands_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        root = fs::canonical(root);
        fs::current_path(root);
        ASSERT_EQ(allocate_globals(), 1);
        probe = &start_probe_screen();
        clear_inputs();
        clear_results();
        std::snprintf(title_text, title_text_size, "%s", " QUENMAR v4.01 ");
        draw_desktop();
        desktop = screen_pixels();
    }
    void TearDown() override {
        EXPECT_EQ(probe->hidden_waits(), 0) << "waited for input with the pointer hidden";
        EXPECT_EQ(probe->steps_left(), 0u);
        release_globals();
        fs::current_path(previous);
        fs::remove_all(root);
    }
    // The screen below the title row is as it was before the command.
    void expect_desktop_below_the_title() const {
        const std::vector<std::uint8_t> now = screen_pixels();
        const std::size_t title_bytes = 640 * 16;
        EXPECT_EQ(screen_difference({desktop.begin() + title_bytes, desktop.end()},
                                    {now.begin() + title_bytes, now.end()}),
                  "");
    }

    probe_backend* probe = nullptr;
    scripted_prompt boxes;
    fs::path previous;
    fs::path root;
    std::vector<std::uint8_t> desktop;
};

TEST_F(file_commands_test, save_as_dialog_writes_the_named_file) {
    load_raised_face_example();
    probe->check([] {
             EXPECT_EQ(text_mismatch(7, 6, "Save Flange Description", 0, 7, true), "");
             EXPECT_EQ(text_mismatch(9, 7, "Enter name of file:", 15, 3), "");
             EXPECT_EQ(text_mismatch(11, 7, "8 chars max (.QMR extension will be added)", 11, 3), "");
             EXPECT_EQ(cell_mismatch(9, 27, 0x11, field_text, field_fill), "") << "the name field's cursor";
         })
        .type("RFINT")
        .enter()
        .check([] {
            EXPECT_EQ(text_mismatch(9, 27, "RFINT.qmr", 15, 3), "") << "the name as it will be saved";
            EXPECT_EQ(text_mismatch(12, 10, "Enter a description for this file (65 chars max)", 1, 11), "");
            EXPECT_EQ(cell_mismatch(14, 10, 0x11, field_text, field_fill), "");
        })
        .type("Worked example")
        .enter();
    save_as_command();
    EXPECT_STREQ(design_file_name, "RFINT.qmr");
    EXPECT_STREQ(description, "Worked example");
    EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::none, "File RFINT.qmr successfully saved!")});
    const std::string bytes = contents("RFINT.qmr");
    ASSERT_EQ(bytes.size(), design_file_size);
    EXPECT_EQ(bytes.substr(19, 15), std::string("Worked example\0", 15));
    EXPECT_EQ(title_row(), " QUENMAR v4.01 - RFINT.qmr ");
    expect_desktop_below_the_title();
}

TEST_F(file_commands_test, save_as_keeps_the_typed_name_and_cuts_it_at_eight) {
    struct case_ {
        const char* typed;
        const char* saved_as;
    };
    for (const case_& c : {case_{"TEST", "TEST.qmr"}, case_{"ABCDEFGHIJ", "ABCDEFGH.qmr"},
                           case_{"my name", "my name.qmr"}}) {
        SCOPED_TRACE(c.typed);
        boxes.log.clear();
        probe->type(c.typed).enter().type("d").enter();
        save_as_command();
        EXPECT_STREQ(design_file_name, c.saved_as);
        EXPECT_TRUE(fs::exists(c.saved_as));
        EXPECT_EQ(boxes.log,
                  std::vector<shown>{message(bell::none, std::string("File ") + c.saved_as +
                                                             " successfully saved!")});
    }
}

TEST_F(file_commands_test, save_as_cancelled_at_the_name_forgets_the_name) {
    std::snprintf(design_file_name, design_file_name_size, "%s", "OLD.qmr");
    std::snprintf(title_text, title_text_size, "%s", " QUENMAR v4.01 - OLD.qmr ");
    draw_title_row();
    desktop = screen_pixels();
    design_defined = 1;
    for (const auto& cancel : std::vector<std::function<void(probe_backend&)>>{
             [](probe_backend& p) { p.type("NEW").esc(); },
             [](probe_backend& p) { p.enter(); },
             [](probe_backend& p) { p.type("NEW").click(25, 5); },
         }) {
        std::snprintf(design_file_name, design_file_name_size, "%s", "OLD.qmr");
        cancel(*probe);
        save_as_command();
        EXPECT_STREQ(design_file_name, "");
        EXPECT_EQ(design_defined, 1);
        EXPECT_EQ(screen_difference(desktop, screen_pixels()), "");
    }
    EXPECT_TRUE(boxes.log.empty());
    EXPECT_TRUE(fs::is_empty(root)) << "nothing written";

    // The next Save asks for a name again.
    probe->check([] { EXPECT_EQ(text_mismatch(9, 7, "Enter name of file:", 15, 3), ""); }).esc();
    save_command();
}

TEST_F(file_commands_test, an_empty_description_names_the_design_without_writing_it) {
    std::snprintf(description, description_size, "%s", "the old description");
    probe->type("LATER").enter().enter();
    save_as_command();
    EXPECT_STREQ(design_file_name, "LATER.qmr");
    EXPECT_STREQ(description, "") << "the description field starts empty";
    EXPECT_FALSE(fs::exists("LATER.qmr"));
    EXPECT_TRUE(boxes.log.empty());
    EXPECT_EQ(title_row(), " QUENMAR v4.01 - LATER.qmr ");
    expect_desktop_below_the_title();

    // Save writes it, without a dialog, with the empty description.
    save_command();
    const std::string bytes = contents("LATER.qmr");
    ASSERT_EQ(bytes.size(), design_file_size);
    EXPECT_EQ(bytes[19], '\0');
    EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::none, "File LATER.qmr successfully saved!")});
    EXPECT_EQ(title_row(), " QUENMAR v4.01 - LATER.qmr ");
}

TEST_F(file_commands_test, save_with_a_name_replaces_the_file_and_changes_nothing_else) {
    std::ofstream("KEEP.qmr") << "an older file of the same name";
    std::snprintf(design_file_name, design_file_name_size, "%s", "KEEP.qmr");
    std::snprintf(description, description_size, "%s", "kept");
    load_blind_flange_example();
    design_defined = 0;
    save_command();
    EXPECT_STREQ(design_file_name, "KEEP.qmr");
    EXPECT_EQ(design_defined, 0);
    EXPECT_EQ(contents("KEEP.qmr").size(), design_file_size);
    EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::none, "File KEEP.qmr successfully saved!")});
    EXPECT_EQ(screen_difference(desktop, screen_pixels()), "") << "no dialog, the title unchanged";
}

TEST_F(file_commands_test, a_name_the_file_system_refuses_shows_the_save_error) {
    probe->type("no/dir").enter().type("d").enter();
    save_as_command();
    EXPECT_STREQ(design_file_name, "no/dir.qmr");
    EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::none, "save_file: Error on save!")});
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(file_commands_test, file_menu_and_save_icon_run_the_commands) {
    const auto save_as_shown = [] {
        EXPECT_EQ(text_mismatch(9, 7, "Enter name of file:", 15, 3), "");
    };
    struct case_ {
        const char* what;
        std::function<void(probe_backend&)> choose;
    };
    for (const case_& c : std::vector<case_>{
             {"File, Save file without a name", [](probe_backend& p) { p.alt('F').type("s"); }},
             {"File, save As...", [](probe_backend& p) { p.alt('F').type("a"); }},
             {"the save icon", [](probe_backend& p) { p.click(8, 76); }},
         }) {
        SCOPED_TRACE(c.what);
        design_file_name[0] = '\0';
        c.choose(*probe);
        probe->check(save_as_shown).type("X").enter().type("d").enter();
        main_loop_step();
        EXPECT_STREQ(design_file_name, "X.qmr");
        EXPECT_TRUE(fs::remove("X.qmr"));
    }
}

// --- New -------------------------------------------------------------------

TEST_F(file_commands_test, new_cancelled_at_the_flange_type_leaves_an_empty_design) {
    load_raised_face_example();
    std::snprintf(design_file_name, design_file_name_size, "%s", "OLD.qmr");
    set_flange_type(2);
    set_flange_category(1);
    analysis_mark = mark_bullet;
    probe->check([] {
             EXPECT_EQ(text_mismatch(12, 35, "Flange Type", list_fill, list_border, true), "");
             EXPECT_EQ(title_row(), " QUENMAR v4.01 ") << "the title is reset before the list";
         })
        .esc();
    new_command();
    EXPECT_STREQ(design_file_name, "");
    EXPECT_EQ(title_row(), " QUENMAR v4.01 ");
    EXPECT_EQ(marks(), "--------");
    EXPECT_EQ(design_defined, 0);
    EXPECT_EQ(flange_design.flange_od, 0.0);
    EXPECT_EQ(flange_design.flange_type, 0);
    expect_desktop_below_the_title();

    run_analysis();
    EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::standard_output,
                                                    "ERROR: cannot proceed with analysis. Invalid data.")});
}

TEST_F(file_commands_test, new_for_each_type_asks_the_category_only_for_flanges) {
    struct case_ {
        const char* what;
        const char* type_key;
        std::int16_t type;
        std::int16_t category;
        const char* marks_after;
    };
    for (const case_& c : std::vector<case_>{
             {"blind flange", "b", 0, 0, "*-------"},
             {"raised face, lap joint", "r", 2, 3, "--*--*--"},
             {"flat face, integral", "f", 1, 1, "-*-*----"},
         }) {
        SCOPED_TRACE(c.what);
        boxes.log.clear();
        std::vector<std::string> titles;
        probe->type(c.type_key);
        if (c.type != 0) {
            probe->check([] { EXPECT_TRUE(on_screen("Flange Category")); })
                .type(std::to_string(c.category));
        }
        probe->check([] { EXPECT_FALSE(on_screen("Flange Category")); });
        keep_every_value(*probe, titles,
                         [](probe_backend& p) { p.type("NEW").enter().type("a new design").enter(); });
        new_command();
        EXPECT_EQ(titles, (std::vector<std::string>{"CURRENT FLANGE DATA", "CURRENT BOLT DATA",
                                                    "CURRENT GASKET DATA", "MATERIAL", "PRESSURE",
                                                    "EXTERNAL MOMENT"}));
        EXPECT_EQ(flange_design.flange_type, c.type);
        EXPECT_EQ(flange_design.flange_category, c.category);
        EXPECT_EQ(marks(), c.marks_after);
        EXPECT_STREQ(design_file_name, "NEW.qmr");
        EXPECT_EQ(design_defined, 1);
        EXPECT_EQ(title_row(), " QUENMAR v4.01 - NEW.qmr ");
        EXPECT_EQ(boxes.log, std::vector<shown>{message(bell::none, "File NEW.qmr successfully saved!")});
        design_image image{};
        ASSERT_EQ(read_design_image("NEW.qmr", image), design_read_status::loaded);
        EXPECT_EQ(image[84], c.type);
        EXPECT_EQ(image[86], c.category);
        expect_desktop_below_the_title();
    }
}

TEST_F(file_commands_test, new_ends_where_it_is_cancelled) {
    struct case_ {
        const char* what;
        std::function<void(probe_backend&, std::vector<std::string>&)> input;
        const char* name_after;
        std::int16_t defined_after;
        bool written;
    };
    const std::vector<case_> cases = {
        {"Esc at the category",
         [](probe_backend& p, std::vector<std::string>&) { p.type("r").esc(); }, "", 0, false},
        {"a click outside the category list",
         [](probe_backend& p, std::vector<std::string>&) { p.type("f").click(25, 5); }, "", 0, false},
        {"Esc at the name",
         [](probe_backend& p, std::vector<std::string>& t) {
             p.type("b");
             keep_every_value(p, t, [](probe_backend& q) { q.type("N").esc(); });
         },
         "", 0, false},
        {"an empty description",
         [](probe_backend& p, std::vector<std::string>& t) {
             p.type("b");
             keep_every_value(p, t, [](probe_backend& q) { q.type("N").enter().enter(); });
         },
         "N.qmr", 1, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        std::snprintf(design_file_name, design_file_name_size, "%s", "OLD.qmr");
        design_defined = 1;
        std::vector<std::string> titles;
        c.input(*probe, titles);
        new_command();
        EXPECT_STREQ(design_file_name, c.name_after);
        EXPECT_EQ(design_defined, c.defined_after);
        EXPECT_EQ(fs::exists("N.qmr"), c.written);
        EXPECT_EQ(title_row(), c.name_after[0] == '\0' ? std::string(" QUENMAR v4.01 ")
                                                       : std::string(" QUENMAR v4.01 - ") + c.name_after + " ");
        EXPECT_TRUE(boxes.log.empty());
        expect_desktop_below_the_title();
    }
}

}  // namespace
