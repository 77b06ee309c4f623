// The Debian package as a user gets it: `cpack -G DEB` from the build tree
// makes one .deb, which lintian passes without an error or a warning, whose
// control fields name what it needs, and which, unpacked into a scratch root
// with `dpkg -x`, runs: the installed qmr writes the worked design's report,
// the installed quenmar (without a window) opens a design and shows its
// help file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/file_text.h"
#include "testing/project_paths.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command with its standard output and error in `log`;
// answers its exit status.
int run(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " > " + quoted(log) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class debian_package : public ::testing::Test {
protected:
    // One package for every case: making it and running lintian take
    // seconds.
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("debian_package_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        made_ = run(std::string("'") + QUENMAR_CPACK_COMMAND + "' -G DEB --config '" + project_paths::binary_dir() +
                        "/CPackConfig.cmake' -B " + quoted(root_ / "out"),
                    root_ / "cpack.log") == 0;
        for (const auto& entry : fs::directory_iterator(root_ / "out"))
            if (entry.path().extension() == ".deb") debs_.push_back(entry.path());
        if (debs_.size() == 1)
            unpacked_ = run("dpkg -x " + quoted(debs_[0]) + " " + quoted(root_ / "root"), root_ / "dpkg.log") == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }
    void SetUp() override {
        ASSERT_TRUE(made_) << contents(root_ / "cpack.log");
        ASSERT_EQ(debs_.size(), 1u) << "one package";
    }
    static const fs::path& deb() { return debs_[0]; }
    static std::string field(const std::string& name) {
        run("dpkg-deb -f " + quoted(deb()) + " " + name, root_ / "field.log");
        std::string value = contents(root_ / "field.log");
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    static fs::path root_;
    static bool made_;
    static bool unpacked_;
    static std::vector<fs::path> debs_;
};

fs::path debian_package::root_;
bool debian_package::made_ = false;
bool debian_package::unpacked_ = false;
std::vector<fs::path> debian_package::debs_;

TEST_F(debian_package, control_fields_name_what_it_needs) {
    EXPECT_EQ(deb().filename().string().rfind("quenmar_4.01_", 0), 0u) << deb();
    EXPECT_EQ(field("Package"), "quenmar");
    EXPECT_EQ(field("Version"), "4.01");
    EXPECT_EQ(field("Section"), "science");
    EXPECT_EQ(field("Recommends"), "cups-client, bash-completion")
        << "lp, the default printer command, and what loads the completion";
    // Worked out from the programs by dpkg-shlibdeps, and the type faces
    // qmr package embeds.
    const std::string depends = field("Depends");
    for (const char* library : {"libc6 ", "libstdc++6 ", "libsdl2-2.0-0 ", "libpng16-16 ", "libcairo2 ",
                                "fonts-dejavu-core"}) {
        SCOPED_TRACE(library);
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
}

TEST_F(debian_package, lintian_finds_no_error_and_no_warning) {
    const fs::path log = root_ / "lintian.log";
    const int status = run("lintian --no-cfg --fail-on error,warning " + quoted(deb()), log);
    std::vector<std::string> complaints;
    for (const std::string& line : lines_of(contents(log)))
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) complaints.push_back(line);
    EXPECT_EQ(complaints, std::vector<std::string>{});
    EXPECT_EQ(status, 0) << contents(log);
}

TEST_F(debian_package, its_programs_carry_the_hardening_flags) {
    // Even lintian's informational and pedantic tags name no missing
    // hardening (bind now, fortified functions, read-only relocations, PIE,
    // stack protector).
    if (!QUENMAR_HARDENED) GTEST_SKIP() << "this build leaves the hardening flags out (sanitizers, or no dpkg-buildflags)";
    const fs::path log = root_ / "lintian-hardening.log";
    run("lintian --no-cfg --pedantic -I " + quoted(deb()), log);
    std::vector<std::string> complaints;
    for (const std::string& line : lines_of(contents(log)))
        if (line.find("hardening-") != std::string::npos) complaints.push_back(line);
    EXPECT_EQ(complaints, std::vector<std::string>{});
}

TEST_F(debian_package, holds_the_copyright_the_documentation_and_the_desktop_files) {
    ASSERT_TRUE(unpacked_) << contents(root_ / "dpkg.log");
    const fs::path usr = root_ / "root" / "usr";
    for (const char* file :
         {"bin/quenmar", "bin/qmr", "bin/kettro", "share/doc/quenmar/copyright", "share/doc/quenmar/changelog.gz",
          "share/doc/quenmar/LICENSE", "share/doc/quenmar/FONT-NOTICE", "share/doc/quenmar/README.md",
          "share/doc/quenmar/examples/blind_flange.qmr", "share/man/man1/quenmar.1.gz", "share/man/man1/qmr.1.gz",
          "share/man/man1/kettro.1.gz", "share/applications/quenmar.desktop", "share/mime/packages/quenmar.xml",
          "share/metainfo/org.quenmar.Quenmar.metainfo.xml", "share/icons/hicolor/48x48/apps/quenmar.png",
          "share/icons/hicolor/256x256/apps/quenmar.png", "share/quenmar/help.ico", "share/quenmar/quenmar.hlp",
          "share/bash-completion/completions/qmr",
          "share/bash-completion/completions/quenmar", "share/bash-completion/completions/kettro"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(usr / file));
    }
    EXPECT_EQ(lines_of(contents(usr / "share/doc/quenmar/copyright")).at(0),
              "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
}

TEST_F(debian_package, the_unpacked_qmr_writes_the_worked_designs_report) {
    ASSERT_TRUE(unpacked_) << contents(root_ / "dpkg.log");
    const fs::path usr = root_ / "root" / "usr";
    const fs::path out = root_ / "report.txt";
    ASSERT_EQ(run(quoted(usr / "bin" / "qmr") + " report " +
                      quoted(usr / "share/doc/quenmar/examples/raised_face_integral.qmr") + " --moment 1000 -o " +
                      quoted(out),
                  root_ / "qmr.log"),
              0)
        << contents(root_ / "qmr.log");
    // The report file is DOS text; the golden report has LF line ends.
    std::string report = contents(out);
    std::string lf;
    for (std::size_t i = 0; i < report.size(); ++i)
        if (!(report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n')) lf += report[i];
    EXPECT_EQ(lf, contents(fs::path(project_paths::source_dir()) / "documents/tests/golden/raised_face_integral.txt"));
    ASSERT_EQ(run(quoted(usr / "bin" / "kettro") + " --version", root_ / "kettro.log"), 0);
    EXPECT_EQ(lines_of(contents(root_ / "kettro.log")).at(0), "kettro 4.01");
}

// qmr package loads the PDF writer the package holds, a private module
// beside the shared libraries (where ldconfig does not look).
TEST_F(debian_package, the_unpacked_qmr_makes_a_package_with_its_pdf_writer) {
    ASSERT_TRUE(unpacked_) << contents(root_ / "dpkg.log");
    const fs::path usr = root_ / "root" / "usr";
    std::vector<std::string> writers;
    for (const auto& entry : fs::recursive_directory_iterator(usr / "lib"))
        if (entry.path().filename() == "pdf_writer.so")
            writers.push_back(fs::relative(entry.path(), usr).string());
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        writers[0], std::regex("lib/[a-z0-9_]+-linux-gnu[a-z0-9_]*/quenmar/pdf_writer\\.so")))
        << writers[0];
    const fs::path out = root_ / "package.pdf";
    ASSERT_EQ(
        run(quoted(usr / "bin" / "qmr") + " package " +
                quoted(usr / "share/doc/quenmar/examples/blind_flange.qmr") + " -o " + quoted(out),
            root_ / "qmr-package.log"),
        0)
        << contents(root_ / "qmr-package.log");
    EXPECT_EQ(contents(out).rfind("%PDF-", 0), 0u);
}

TEST_F(debian_package, the_unpacked_quenmar_opens_a_design_and_finds_its_help) {
    ASSERT_TRUE(unpacked_) << contents(root_ / "dpkg.log");
    const fs::path usr = root_ / "root" / "usr";
    const fs::path designs = root_ / "designs";
    fs::create_directories(designs);
    fs::copy_file(usr / "share/doc/quenmar/examples/blind_flange.qmr", designs / "cover.qmr",
                  fs::copy_options::overwrite_existing);
    const fs::path script = root_ / "steps.txt";
    const fs::path desktop = root_ / "desktop.txt";
    const fs::path help = root_ / "help.txt";
    std::ofstream(script) << "cells " << desktop.string() << "\nkey f1\ncells " << help.string()
                          << "\nkey esc\nkey alt+x\nkey enter\n";
    ASSERT_EQ(run("cd " + quoted(root_) + " && env -u XDG_DATA_DIRS -u XDG_DATA_HOME HOME=" + quoted(root_) +
                      " QUENMAR_VIDEO=headless QUENMAR_SCRIPT=" + quoted(script) + " " +
                      quoted(usr / "bin" / "quenmar") + " designs/cover.qmr",
                  root_ / "quenmar.log"),
              0)
        << contents(root_ / "quenmar.log");
    const std::vector<std::string> desktop_rows = lines_of(contents(desktop));
    ASSERT_EQ(desktop_rows.size(), 30u);
    // The preview of the design opened shows its heading.
    bool heading = false;
    for (const std::string& row : desktop_rows) heading = heading || row.substr(0, 80).find("Blind flange cover") != std::string::npos;
    EXPECT_TRUE(heading) << contents(desktop);
    // The viewer's first text row (row 5) shows the help file's first line
    // from column 4.
    const std::string first_help_line = lines_of(contents(usr / "share/quenmar/quenmar.hlp")).at(0);
    const std::vector<std::string> help_rows = lines_of(contents(help));
    ASSERT_EQ(help_rows.size(), 30u);
    EXPECT_EQ(help_rows[4].substr(3, first_help_line.size()), first_help_line);
}

}  // namespace
