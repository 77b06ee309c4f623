// qmr package read back with the poppler tools: the page count and the
// metadata (pdfinfo), the report's lines in order (pdftotext -layout), the
// fonts embedded (pdffonts), and the drawing to scale: one dimension line
// measured on the page rendered by pdftoppm against its value and the
// stated scale.  The same for a blind flange and for designs that stop.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qmr/tests/qmr_process.h"
#include "testing/file_text.h"
#include "testing/permissions_enforced.h"
#include "testing/project_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace qmr_process;

using package_command = classic_rules_test;

struct command_output {
    int status = -1;
    std::string out;
};

// Runs a shell command line in `directory`; its standard output comes back.
command_output shell(const fs::path& directory, const std::string& command) {
    command_output result;
    FILE* pipe = ::popen(("cd '" + directory.string() + "' && " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line with its runs of blanks as one blank and none at its ends: the
// text extraction spaces words by their gaps, not by the blanks set.
std::string words_of(const std::string& line) {
    std::string words;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\t' || c == '\f' || c == '\r';
        if (blank) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += c;
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

std::string info_field(const std::string& info, const std::string& name) {
    for (const std::string& line : lines_of(info))
        if (line.rfind(name + ":", 0) == 0) return words_of(line.substr(name.size() + 1));
    return "";
}

int page_count(const std::string& info) { return std::atoi(info_field(info, "Pages").c_str()); }

// The pages of the summary: the first, and those that continue it under
// its title.
int summary_page_count(const fs::path& directory, const std::string& pdf, const std::string& title) {
    int pages = 0;
    for (;;) {
        const std::string page = shell(directory, "pdftotext -f " + std::to_string(pages + 1) + " -l " +
                                                      std::to_string(pages + 1) + " " + pdf + " -").out;
        if (page.rfind(title, 0) != 0) return pages;
        ++pages;
    }
}

// The first page whose text holds `wanted`, or 0.
int first_page_with(const fs::path& directory, const std::string& pdf, const std::string& wanted) {
    const int pages = std::atoi(words_of(shell(directory, "pdfinfo " + pdf + " | sed -n 's/^Pages://p'").out).c_str());
    for (int page = 1; page <= pages; ++page)
        if (shell(directory, "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -")
                .out.find(wanted) != std::string::npos)
            return page;
    return 0;
}

// The first page whose text starts with `wanted`, or 0.
int first_page_starting(const fs::path& directory, const std::string& pdf, const std::string& wanted) {
    const int pages = std::atoi(words_of(shell(directory, "pdfinfo " + pdf + " | sed -n 's/^Pages://p'").out).c_str());
    for (int page = 1; page <= pages; ++page)
        if (shell(directory, "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -")
                .out.rfind(wanted, 0) == 0)
            return page;
    return 0;
}

int pages_of_text(const std::string& text) {
    const std::size_t lines = lines_of(text).size();
    return static_cast<int>((lines + 55) / 56);
}

// Every non-blank line of `wanted`, in order, among the lines of `text`.
void expect_lines_in_order(const std::string& text, const std::string& wanted) {
    const std::vector<std::string> have = lines_of(text);
    std::size_t at = 0;
    for (const std::string& line : lines_of(wanted)) {
        const std::string words = words_of(line);
        if (words.empty()) continue;
        while (at < have.size() && words_of(have[at]) != words) ++at;
        ASSERT_LT(at, have.size()) << "not found in order: \"" << line << "\"";
        ++at;
    }
}

// A grey page picture: pdftoppm -gray writes a binary PGM.
struct grey_picture {
    int width = 0, height = 0;
    std::string pixels;
    bool dark(int x, int y) const {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
    }
};

grey_picture read_pgm(const std::string& bytes) {
    grey_picture picture;
    std::istringstream in(bytes);
    std::string magic;
    int max_value = 0;
    // A comment line may stand among the header's numbers (Ghostscript's).
    auto skip_comments = [&in] {
        while ((in >> std::ws).peek() == '#') in.ignore(1 << 20, '\n');
    };
    in >> magic;
    skip_comments();
    in >> picture.width;
    skip_comments();
    in >> picture.height;
    skip_comments();
    in >> max_value;
    in.get();
    if (magic != "P5" || max_value != 255) return {};
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    in.read(picture.pixels.data(), static_cast<std::streamsize>(picture.pixels.size()));
    return picture;
}

struct word_box {
    double x_min, y_min, x_max, y_max;
};

// The box of the first word `word` on page `page`, in points from the top
// left corner.
std::optional<word_box> word_on_page(const fs::path& directory, const std::string& pdf, int page,
                                     const std::string& word) {
    const std::string boxes = shell(directory, "pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                                   std::to_string(page) + " " + pdf + " -").out;
    static const std::regex element(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), element), end; it != end; ++it)
        if ((*it)[5] == word)
            return word_box{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
    return std::nullopt;
}

// The longest run of dark pixels in the rows from y_from to y_to: the
// dimension line there, from arrow tip to arrow tip.
int longest_dark_run(const grey_picture& picture, int y_from, int y_to) {
    int longest = 0;
    for (int y = std::max(0, y_from); y <= std::min(picture.height - 1, y_to); ++y) {
        int run = 0;
        for (int x = 0; x < picture.width; ++x) {
            run = picture.dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

constexpr int dpi = 144;

// Measures the horizontal dimension whose value reads "A = <value>" on
// `page`: the dimension line just under the value, on the page rendered at
// 144 dots an inch, is the value at the page's scale.
void expect_outside_diameter_to_scale(const fs::path& directory, const std::string& pdf, int page,
                                      double value_in, double denominator) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "1:%.0f", denominator);
    EXPECT_TRUE(word_on_page(directory, pdf, page, scale).has_value()) << "no scale " << scale << " on page " << page;
    const auto label = word_on_page(directory, pdf, page, "A");
    ASSERT_TRUE(label.has_value()) << "no A dimension on page " << page;
    const command_output rendered = shell(directory, "pdftoppm -gray -r " + std::to_string(dpi) + " -f " +
                                                         std::to_string(page) + " -l " + std::to_string(page) +
                                                         " " + pdf);
    ASSERT_EQ(rendered.status, 0);
    const grey_picture picture = read_pgm(rendered.out);
    ASSERT_GT(picture.width, 0);
    const double pixels_per_pt = dpi / 72.0;
    const int y_from = static_cast<int>(label->y_max * pixels_per_pt);
    const int y_to = static_cast<int>((label->y_max + 4.0) * pixels_per_pt);
    const double expected_px = value_in / denominator * dpi;
    // Within two pixels and the line's own width either way.
    EXPECT_NEAR(longest_dark_run(picture, y_from, y_to), expected_px, 3.0)
        << "A = " << value_in << " in at 1:" << denominator;
}

void expect_fonts_embedded(const fs::path& directory, const std::string& pdf) {
    const command_output fonts = shell(directory, "pdffonts " + pdf);
    ASSERT_EQ(fonts.status, 0);
    const std::vector<std::string> lines = lines_of(fonts.out);
    ASSERT_GE(lines.size(), 3u) << fonts.out;
    EXPECT_NE(fonts.out.find("DejaVuSansMono"), std::string::npos) << fonts.out;
    EXPECT_NE(fonts.out.find("DejaVuSans"), std::string::npos) << fonts.out;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        // name type [type] encoding emb sub uni object ID: emb is the
        // fourth field from the end but for the object ID's two.
        std::istringstream fields(lines[i]);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        ASSERT_GE(words.size(), 6u) << lines[i];
        EXPECT_EQ(words[words.size() - 5], "yes") << "not embedded: " << lines[i];
    }
}

TEST_F(package_command, tools_are_installed) {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
        EXPECT_EQ(shell(directory, std::string("command -v ") + tool + " >/dev/null").status, 0)
            << tool << " not found: install poppler-utils (tools/packages-test)";
}

TEST_F(package_command, raised_face_package_holds_summary_report_supplement_and_drawing) {
    const run_result made = run({"package", "raised_face_integral.qmr", "--moment", "1000", "--rigidity", "-o",
                                 "calc.pdf", "--prepared-by", "R. Engineer", "--checked-by", "C. Checker"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "");

    const run_result report = run({"report", "raised_face_integral.qmr", "--moment", "1000"});
    const run_result with_rigidity = run({"report", "raised_face_integral.qmr", "--moment", "1000", "--rigidity"});
    ASSERT_EQ(report.status, 0);
    ASSERT_EQ(with_rigidity.out.rfind(report.out, 0), 0u) << "the supplement follows the report";
    const std::string supplement = with_rigidity.out.substr(report.out.size());

    const std::string info = shell(directory, "pdfinfo calc.pdf").out;
    // The summary, the report's pages, the supplement's, and two sheets.
    // The summary, the calculation, the report's pages, the supplement's,
    // and two sheets.
    // The summary ends with its table of contents, which may take a page of
    // its own.
    const int summary_pages = summary_page_count(directory, "calc.pdf", "Flange calculation");
    EXPECT_GE(summary_pages, 1);
    EXPECT_LE(summary_pages, 2);
    EXPECT_EQ(first_page_starting(directory, "calc.pdf", "Calculation"), summary_pages + 1);
    const int report_from = first_page_with(directory, "calc.pdf", "A.S.M.E. BOILER AND PRESSURE VESSEL CODE");
    ASSERT_GT(report_from, 2);
    EXPECT_EQ(page_count(info), report_from - 1 + pages_of_text(report.out) + pages_of_text(supplement) + 2) << info;
    EXPECT_EQ(info_field(info, "Title"), "Flange calculation: Raised face flange, integral");
    EXPECT_EQ(info_field(info, "Author"), "R. Engineer");
    EXPECT_EQ(info_field(info, "Creator"), "qmr 4.01");
    EXPECT_NE(info_field(info, "Page size").find("(A4)"), std::string::npos) << info;

    const std::string text = shell(directory, "pdftotext -layout calc.pdf -").out;
    expect_lines_in_order(text, with_rigidity.out);

    const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 1 calc.pdf -").out;
    const std::string digest = shell(directory, "sha256sum raised_face_integral.qmr").out.substr(0, 64);
    for (const std::string& wanted :
         {std::string("raised_face_integral.qmr"), digest, std::string("qmr 4.01"), std::string("raised face, integral"),
          std::string("1000 in-lb"), std::string("FAIL"), std::string("R. Engineer"), std::string("C. Checker"),
          std::string("J <= 1.0 (operating)"), std::string("Page 1 of")}) {
        EXPECT_NE(summary.find(wanted), std::string::npos) << "summary lacks " << wanted << "\n" << summary;
    }
    // The gasket-seating hub stress is the failing, governing check (17088
    // psi against 1.5 Sn = 15000 psi, ratio 1.139).
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(Sh < 1\.5 Sf or 1\.5 Sn \(gasket seating\) +17088 psi +15000 psi +1\.139 +FAIL +\*)")))
        << summary;

    expect_fonts_embedded(directory, "calc.pdf");
    // The section sheet before the enlarged half-section, the last page.
    const int pages = page_count(info);
    const std::string last = shell(directory, "pdftotext -layout -f " + std::to_string(pages) + " -l " +
                                                  std::to_string(pages) + " calc.pdf -").out;
    EXPECT_TRUE(word_on_page(directory, "calc.pdf", pages, "1:1").has_value()) << last;
    for (const char* value : {"g0 = 0.500", "g1 = 1.000", "t = 2.000"})
        EXPECT_NE(last.find(value), std::string::npos) << value << "\n" << last;
    // The section's world is 37.75 x 28.32 in: at 1:2 too wide for the
    // sheet's 770 x 467 pt, at 1:5 543.6 x 407.8 pt.
    expect_outside_diameter_to_scale(directory, "calc.pdf", pages - 1, 20.0, 5.0);
}

TEST_F(package_command, every_supplement_section_of_report_follows_the_report) {
    const std::vector<std::string> options = {"raised_face_integral.qmr", "--moment", "1000", "--rigidity",
                                              "--bolt-spacing"};
    std::vector<std::string> package = {"package"};
    package.insert(package.end(), options.begin(), options.end());
    package.insert(package.end(), {"-o", "calc.pdf"});
    ASSERT_EQ(run(package).status, 0);
    std::vector<std::string> report = {"report"};
    report.insert(report.end(), options.begin(), options.end());
    const run_result printed = run(report);
    ASSERT_EQ(printed.status, 0);
    const run_result plain = run({"report", "raised_face_integral.qmr", "--moment", "1000"});
    const std::string supplement = printed.out.substr(plain.out.size());
    const std::string info = shell(directory, "pdfinfo calc.pdf").out;
    const int report_from = first_page_with(directory, "calc.pdf", "A.S.M.E. BOILER AND PRESSURE VESSEL CODE");
    EXPECT_EQ(page_count(info), report_from - 1 + pages_of_text(plain.out) + pages_of_text(supplement) + 2) << info;
    expect_lines_in_order(shell(directory, "pdftotext -layout calc.pdf -").out, printed.out);
    const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 2 calc.pdf -").out;
    for (const char* wanted : {"Bs <= Bs,max", "(gasket seating, Bsc)", "gasket_width 0.3000 is above 1/4 inch"})
        EXPECT_NE(summary.find(wanted), std::string::npos) << wanted << "\n" << summary;
}

TEST_F(package_command, blind_flange_package) {
    const run_result made = run({"package", "blind_flange.qmr", "-o", "blind.pdf", "--paper", "letter",
                                 "--title", "Cover 20 in"});
    ASSERT_EQ(made.status, 0) << made.err;
    const run_result report = run({"report", "blind_flange.qmr"});
    const std::string info = shell(directory, "pdfinfo blind.pdf").out;
    const int report_from = first_page_with(directory, "blind.pdf", "A.S.M.E. BOILER AND PRESSURE VESSEL CODE");
    EXPECT_EQ(page_count(info), report_from - 1 + pages_of_text(report.out) + 1) << info;
    EXPECT_EQ(info_field(info, "Title"), "Cover 20 in");
    EXPECT_EQ(info_field(info, "Author"), "");
    EXPECT_NE(info_field(info, "Page size").find("612 x 792"), std::string::npos) << info;
    expect_lines_in_order(shell(directory, "pdftotext -layout blind.pdf -").out, report.out);
    const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 1 blind.pdf -").out;
    EXPECT_NE(summary.find("t required at E = 1.0 <= t"), std::string::npos) << summary;
    // Both required thicknesses at the verdict's efficiency, as the report's
    // E = 1.0 line gives them to three places.
    std::smatch line, chosen;
    ASSERT_TRUE(std::regex_search(report.out, line, std::regex(R"(For E = 1\.0, +t = +([0-9.]+) inch +t = +([0-9.]+) inch)")));
    ASSERT_TRUE(std::regex_search(summary, chosen,
                                  std::regex(R"(At E = 1\.0 +operating ([0-9.]+) in, gasket seating ([0-9.]+) in)")))
        << summary;
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(std::stod(chosen[k]), std::stod(line[k]), 0.0005) << k;
    // And the table of all seven efficiencies.
    for (const char* e : {"E = 1.0", "E = 0.9", "E = 0.8", "E = 0.7", "E = 0.6", "E = 0.5", "E = 0.4"})
        EXPECT_NE(summary.find(e), std::string::npos) << e;
    expect_fonts_embedded(directory, "blind.pdf");
    // The world is 34.6 x 25.96 in: 498 x 374 pt at 1:5 within letter's
    // 720 x 484 pt.
    expect_outside_diameter_to_scale(directory, "blind.pdf", page_count(info), 20.0, 5.0);
}

TEST_F(package_command, stopped_analysis_still_gets_a_package_with_its_drawing) {
    // Less bolt area than the analysis requires: the analysis stops after
    // the geometry checks passed.
    ASSERT_EQ(run({"set", "raised_face_integral.qmr", "bolt_area=0.1"}).status, 0);
    const run_result made = run({"package", "raised_face_integral.qmr", "-o", "stop.pdf"});
    EXPECT_EQ(made.status, 2) << made.err;
    EXPECT_NE(made.err.find("The REQUIRED bolt area is greater than the available bolt area."), std::string::npos);
    const std::string info = shell(directory, "pdfinfo stop.pdf").out;
    EXPECT_EQ(page_count(info), 1 + 2) << "the summary and the two sheets, no report pages";
    const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 1 stop.pdf -").out;
    EXPECT_NE(summary.find("STOPPED"), std::string::npos) << summary;
    EXPECT_NE(summary.find("The REQUIRED bolt area is greater than the available bolt area."), std::string::npos);
    EXPECT_EQ(summary.find("Ratio"), std::string::npos) << "no checks table";
    expect_fonts_embedded(directory, "stop.pdf");
    expect_outside_diameter_to_scale(directory, "stop.pdf", 2, 20.0, 5.0);
}

TEST_F(package_command, refused_geometry_gets_a_summary_without_drawing) {
    ASSERT_EQ(run({"set", "raised_face_integral.qmr", "bolt_circle=9"}).status, 0);
    const run_result made = run({"package", "raised_face_integral.qmr", "-o", "refused.pdf"});
    EXPECT_EQ(made.status, 2) << made.err;
    const std::string info = shell(directory, "pdfinfo refused.pdf").out;
    EXPECT_EQ(page_count(info), 1);
    const std::string summary = shell(directory, "pdftotext -layout refused.pdf -").out;
    EXPECT_NE(summary.find("STOPPED"), std::string::npos);
    for (const char* message : {"Error: gasket OD extends into bolt circle.",
                                "Error: bolt-hole circle extends into flange ID."})
        EXPECT_NE(summary.find(message), std::string::npos) << message << "\n" << summary;
}

TEST_F(package_command, usage_and_file_errors_exit_1_and_write_nothing) {
    struct usage_case {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    const usage_case cases[] = {
        {"no output", {"package", "raised_face_integral.qmr"}, "--output is required"},
        {"empty output", {"package", "raised_face_integral.qmr", "-o", ""}, "the output file name is empty"},
        {"missing design", {"package", "absent.qmr", "-o", "out.pdf"}, "qmr: absent.qmr: No such file or directory"},
        {"design as output", {"package", "raised_face_integral.qmr", "-o", "raised_face_integral.qmr"},
         "it is the design file"},
        {"bad paper", {"package", "raised_face_integral.qmr", "-o", "out.pdf", "--paper", "a3"}, "a3"},
        {"bad moment", {"package", "raised_face_integral.qmr", "-o", "out.pdf", "--moment", "x"},
         "--moment: not a number: x"},
        {"modulus without rigidity",
         {"package", "raised_face_integral.qmr", "-o", "out.pdf", "--modulus", "29e6"}, "--modulus"},
    };
    const std::string design_before = contents(directory / "raised_face_integral.qmr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run(c.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(directory / "out.pdf"));
    }
    EXPECT_EQ(contents(directory / "raised_face_integral.qmr"), design_before);
}

// qmr without its PDF writer, or with another build's: package says so
// and writes nothing; the other commands do not need the writer.  The
// copied qmr finds its writer where the built one does, relative to
// itself.
TEST_F(package_command, refuses_a_missing_writer_and_another_builds) {
    const fs::path built_writer =
        fs::path(project_paths::qmr_program()).parent_path() / QMR_PDF_WRITER_FROM_PROGRAM;
    const std::string other_build =
        (fs::path(project_paths::binary_dir()) / "tests" / QMR_OTHER_BUILD_PDF_WRITER).string();
    const std::string no_module =
        (fs::path(project_paths::source_dir()) / "qmr/tests/package_command_test.cpp").string();
    const fs::path copy = directory / "copy with space" / "bin";
    fs::create_directories(copy);
    fs::copy_file(project_paths::qmr_program(), copy / "qmr");
    const fs::path writer = (copy / QMR_PDF_WRITER_FROM_PROGRAM).lexically_normal();
    const std::string copied_qmr = (copy / "qmr").string();
    struct writer_case {
        const char* name;
        const char* module;  // copied to where qmr looks; nullptr: none there
        std::string message;
    };
    const writer_case cases[] = {
        {"no writer", nullptr, "qmr package: cannot load the PDF writer " + writer.string() + ": "},
        {"not a module", no_module.c_str(),
         "qmr package: cannot load the PDF writer " + writer.string() + ": "},
        {"another build", other_build.c_str(),
         "qmr package: the PDF writer " + writer.string() + " is of another build\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(writer.parent_path());
        if (c.module != nullptr) {
            fs::create_directories(writer.parent_path());
            fs::copy_file(c.module, writer);
        }
        const run_result r =
            run_qmr(directory, {copied_qmr, "package", "raised_face_integral.qmr", "-o", "out.pdf"},
                    stdout_kind::file, copied_qmr.c_str());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(directory / "out.pdf"));
        EXPECT_EQ(run_qmr(directory, {copied_qmr, "fields"}, stdout_kind::file, copied_qmr.c_str())
                      .status,
                  0);
    }
    // With this build's writer beside it the copy writes the package.
    fs::remove_all(writer.parent_path());
    fs::create_directories(writer.parent_path());
    fs::copy_file(built_writer, writer);
    EXPECT_EQ(
        run_qmr(directory, {copied_qmr, "package", "raised_face_integral.qmr", "-o", "out.pdf"},
                stdout_kind::file, copied_qmr.c_str())
            .status,
        0);
    EXPECT_EQ(contents(directory / "out.pdf").rfind("%PDF-", 0), 0u);
}

// The writer's libraries come with it: qmr itself needs none of them, so
// that its other commands neither load nor map them.
TEST_F(package_command, qmr_itself_needs_no_library_of_the_writer) {
    const run_result r =
        run_qmr(directory, {"readelf", "--dynamic", "--wide", project_paths::qmr_program()},
                stdout_kind::file, "/usr/bin/readelf");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> needed;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("(NEEDED)") != std::string::npos) needed.push_back(line);
    ASSERT_FALSE(needed.empty()) << r.out;
    for (const std::string& line : needed)
        for (const char* library : {"cairo", "pango", "glib", "gobject", "harfbuzz", "fontconfig",
                                    "freetype", "pixman", "X11", "xcb"})
            EXPECT_EQ(line.find(library), std::string::npos) << line;
}

TEST_F(package_command, output_is_replaced_only_by_a_whole_document) {
    ASSERT_EQ(run({"package", "blind_flange.qmr", "-o", "out.pdf"}).status, 0);
    const std::string first = contents(directory / "out.pdf");
    ASSERT_EQ(first.rfind("%PDF-", 0), 0u);
    // A directory where the replacement would be created: the write fails
    // and the previous document stays.
    fs::create_directories(directory / "sub");
    fs::copy_file(directory / "out.pdf", directory / "sub" / "out.pdf");
    fs::permissions(directory / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    const run_result refused = run_qmr(directory, {"package", "raised_face_integral.qmr", "-o", "sub/out.pdf"},
                                       stdout_kind::file, nullptr, [] {
                                           if (!permissions_bind_programs_run_from_here()) ::_exit(125);
                                       });
    fs::permissions(directory / "sub", fs::perms::owner_all);
    if (refused.status == 125) GTEST_SKIP() << "file permissions could not be made to bind qmr";
    {
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("sub/out.pdf: cannot write"), std::string::npos) << refused.err;
        EXPECT_EQ(contents(directory / "sub" / "out.pdf"), first);
    }
}

// The words of a page with their boxes, from pdftotext -bbox.
struct page_word {
    std::string text;
    word_box at;
};

std::vector<page_word> words_on_page(const fs::path& directory, const std::string& pdf, int page) {
    const std::string boxes = shell(directory, "pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                                   std::to_string(page) + " " + pdf + " -").out;
    static const std::regex element(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<page_word> words;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), element), end; it != end; ++it)
        words.push_back({(*it)[5], {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
    return words;
}

struct page_extent {
    double width, height;
};

page_extent page_size_of(const fs::path& directory, const std::string& pdf, int page) {
    const std::string info = shell(directory, "pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                                  " " + pdf).out;
    std::smatch m;
    const std::string wanted = "Page +" + std::to_string(page) + " size: +([0-9.]+) x ([0-9.]+)";
    if (!std::regex_search(info, m, std::regex(wanted))) return {0, 0};
    return {std::stod(m[1]), std::stod(m[2])};
}

// The titles of the document's outline, in the order the file holds them
// (cairo writes each entry's title as a literal string).
std::vector<std::string> outline_titles(const std::string& pdf_bytes) {
    std::vector<std::string> titles;
    static const std::regex title(R"(/Title \(([^)]*)\)\s*/Parent)");
    for (std::sregex_iterator it(pdf_bytes.begin(), pdf_bytes.end(), title), end; it != end; ++it)
        titles.push_back((*it)[1]);
    return titles;
}

TEST_F(package_command, every_page_carries_the_job_document_number_and_revision) {
    const run_result made = run({"package", "raised_face_integral.qmr", "-o", "calc.pdf", "--job", "J-2041",
                                 "--document-number", "CALC-0042", "--revision", "B", "--approved-by", "A. Approver",
                                 "--edition", "2023"});
    ASSERT_EQ(made.status, 0) << made.err;
    const int pages = page_count(shell(directory, "pdfinfo calc.pdf").out);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = shell(directory, "pdftotext -f " + std::to_string(page) + " -l " +
                                                      std::to_string(page) + " calc.pdf -").out;
        for (const char* wanted : {"J-2041", "CALC-0042", "B"}) EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
        EXPECT_NE(text.find(std::to_string(page) + " of " + std::to_string(pages)), std::string::npos) << text;
    }
    const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 1 calc.pdf -").out;
    // The revision block's row and the third signature.
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(Issued for review +B +\d{4}-\d\d-\d\d +A\. Approver)")))
        << summary;
    EXPECT_NE(summary.find("Approved by"), std::string::npos);
    EXPECT_TRUE(std::regex_search(summary, std::regex(R"(Code edition +2023)"))) << summary;
    // Each sheet's title block: the sheet among the sheets, scale and units.
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const std::string text = shell(directory, "pdftotext -f " + std::to_string(pages - 2 + sheet) + " -l " +
                                                      std::to_string(pages - 2 + sheet) + " calc.pdf -").out;
        for (const std::string& wanted : {std::to_string(sheet) + " of 2", std::string("Scale"), std::string("inches"),
                                         std::string("Document number"), std::string("Revision")})
            EXPECT_NE(text.find(wanted), std::string::npos) << "sheet " << sheet << " lacks " << wanted;
    }
}

TEST_F(package_command, the_outline_names_the_summary_the_sections_and_every_sheet) {
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "--rigidity", "-o", "calc.pdf"}).status, 0);
    const std::vector<std::string> want = {"Summary", "Calculation", "Report", "Supplementary checks",
                                           "Sheet 1 of 2: Front view and section",
                                           "Sheet 2 of 2: Half-section of the ring and hub"};
    EXPECT_EQ(outline_titles(contents(directory / "calc.pdf")), want);
}

TEST_F(package_command, the_contents_give_every_part_its_page) {
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "--rigidity", "--bolt-spacing", "-o", "calc.pdf"}).status, 0);
    const int summary = summary_page_count(directory, "calc.pdf", "Flange calculation");
    const std::string text =
        shell(directory, "pdftotext -layout -f 1 -l " + std::to_string(summary) + " calc.pdf -").out;
    const std::size_t from = text.find("\nContents\n");
    ASSERT_NE(from, std::string::npos) << text;
    std::vector<std::pair<std::string, int>> rows;
    static const std::regex row(R"(^(\S.*?) +([0-9]+)$)");
    for (const std::string& line : lines_of(text.substr(from))) {
        std::smatch match;
        // Not the heading, nor a running footer ("... Page 2 of 11").
        if (line.rfind("Part", 0) == 0 || line.find("Page ") != std::string::npos ||
            !std::regex_match(line, match, row))
            continue;
        rows.push_back({match[1].str(), std::stoi(match[2].str())});
    }
    // The outline's entries, each with the page it leads to.
    std::vector<std::string> titles;
    for (const auto& [title, page] : rows) titles.push_back(title);
    EXPECT_EQ(titles, outline_titles(contents(directory / "calc.pdf")));
    for (const auto& [title, page] : rows) {
        const std::string on_page =
            shell(directory, "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " calc.pdf -").out;
        if (title == "Summary")
            EXPECT_EQ(page, 1);
        else if (title.rfind("Sheet", 0) == 0)
            EXPECT_NE(on_page.find(title.substr(title.find(": ") + 2)), std::string::npos) << title;
        else
            EXPECT_EQ(on_page.rfind(title, 0), 0u) << title << " on page " << page << ":\n" << on_page;
    }
}

TEST_F(package_command, long_and_chinese_texts_stay_inside_their_boxes) {
    const std::string title(
        "Flange calculation of the reactor feed nozzle N1 at the north end of process unit three, with a title "
        "long enough to need three lines");
    const std::string long_name = "Maximilian Alexander Konstantin von Habsburg-Lothringen";
    const run_result made = run({"package", "raised_face_integral.qmr", "-o", "calc.pdf", "--title", title,
                                 "--prepared-by", long_name, "--checked-by", "张伟明"});
    ASSERT_EQ(made.status, 0) << made.err;
    const int pages = page_count(shell(directory, "pdfinfo calc.pdf").out);
    // Nothing on any page crosses its edge.
    for (int page = 1; page <= pages; ++page) {
        const page_extent size = page_size_of(directory, "calc.pdf", page);
        ASSERT_GT(size.width, 0.0);
        for (const page_word& w : words_on_page(directory, "calc.pdf", page))
            EXPECT_TRUE(w.at.x_min >= 0 && w.at.y_min >= 0 && w.at.x_max <= size.width && w.at.y_max <= size.height)
                << "\"" << w.text << "\" crosses the edge of page " << page;
    }
    // On the summary every word of the title and of the signatures keeps
    // within the margins, and a name on its line stops short of the Date
    // beside it.
    const std::vector<page_word> words = words_on_page(directory, "calc.pdf", 1);
    const page_extent size = page_size_of(directory, "calc.pdf", 1);
    for (const page_word& w : words) EXPECT_LE(w.at.x_max, size.width - 50.0) << w.text;
    // A name word beside a Date label (within two lines of it) ends before it.
    const int summary = summary_page_count(directory, "calc.pdf", "Flange calculation of the reactor");
    ASSERT_GE(summary, 1);
    int beside = 0;
    for (int page = 1; page <= summary; ++page) {
        const std::vector<page_word> on_page = words_on_page(directory, "calc.pdf", page);
        for (const page_word& w : on_page) {
            if (long_name.find(w.text) == std::string::npos || w.text.size() < 4) continue;
            for (const page_word& date : on_page)
                if (date.text == "Date" && date.at.x_max > w.at.x_min && std::fabs(date.at.y_max - w.at.y_max) < 14.0) {
                    ++beside;
                    EXPECT_LT(w.at.x_max, date.at.x_min) << w.text << " runs over Date on page " << page;
                }
        }
    }
    EXPECT_GT(beside, 0) << "the Prepared by line";
    // The Chinese name is drawn in a face that has it.
    const std::string summary_text = shell(directory, "pdftotext -f 1 -l " + std::to_string(summary) + " calc.pdf -").out;
    EXPECT_NE(summary_text.find("张伟明"), std::string::npos) << summary_text;
    const std::string fonts = shell(directory, "pdffonts calc.pdf").out;
    EXPECT_NE(fonts.find("CJK"), std::string::npos) << "no face for the Chinese name (fonts-noto-cjk):\n" << fonts;
}

// An option's name is copied from the page as one word: no line of the
// package ends within one ("(--" above "moment)").
TEST_F(package_command, an_options_name_is_never_broken_across_lines) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--moment", "1000"}, std::vector<std::string>{"--efficiency", "0.9"}}) {
        std::vector<std::string> arguments{"package", "raised_face_integral.qmr", "-o", "options.pdf"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const run_result made = run(arguments);
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string text = shell(directory, "pdftotext -layout options.pdf -").out;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            const bool ends_in_dashes = line.size() >= 2 && line.compare(line.size() - 2, 2, "--") == 0 &&
                                        (line.size() == 2 || line[line.size() - 3] != '-');
            EXPECT_FALSE(ends_in_dashes) << options[0] << ": " << line;
        }
    }
}

TEST_F(package_command, a_summary_too_long_for_one_page_continues_on_the_next) {
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "--rigidity", "--bolt-spacing", "-o", "calc.pdf", "--title",
                   "Nozzle N1", "--approved-by", "A. Approver"})
                  .status,
              0);
    const int pages = summary_page_count(directory, "calc.pdf", "Nozzle N1");
    ASSERT_GE(pages, 2);
    const std::string second = shell(directory, "pdftotext -f 2 -l 2 calc.pdf -").out;
    EXPECT_EQ(second.rfind("Nozzle N1 (continued)", 0), 0u) << second;
    const std::string text = shell(directory, "pdftotext -f 1 -l " + std::to_string(pages) + " calc.pdf -").out;
    for (const char* wanted : {"Revisions", "Prepared by", "Checked by", "Approved by", "A. Approver"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    // The body stops above the footer's rule on every page.
    for (int page = 1; page <= pages; ++page) {
        const page_extent size = page_size_of(directory, "calc.pdf", page);
        for (const page_word& w : words_on_page(directory, "calc.pdf", page))
            EXPECT_TRUE(w.at.y_max <= size.height - 38.0 || w.at.y_min >= size.height - 34.0)
                << "\"" << w.text << "\" on the footer's rule of page " << page;
    }
}

// The calculation's text, page breaks and all, as one string of lines.
std::string calculation_text(const fs::path& directory, const std::string& pdf) {
    const int from = first_page_starting(directory, pdf, "Calculation");
    const int to = first_page_with(directory, pdf, "A.S.M.E. BOILER AND PRESSURE VESSEL CODE") - 1;
    return shell(directory, "pdftotext -layout -f " + std::to_string(from) + " -l " + std::to_string(to) + " " + pdf +
                                " -").out;
}

TEST_F(package_command, the_calculation_is_worked_through_with_units_and_paragraphs) {
    // The worked example of the raised-face analysis: integral, 1000 in-lb.
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "--moment", "1000", "-o", "us.pdf"}).status, 0);
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "--moment", "1000", "--units", "si", "-o", "si.pdf"}).status,
              0);
    struct line_case {
        const char* what;
        const char* us;  // a regular expression over a line of the US text
        const char* si;  // and of the SI text
    };
    const line_case cases[] = {
        {"an input from the design", R"(Flange outside diameter +A +20\.000 +in +design file)",
         R"(Flange outside diameter +A +508\.00 +mm +design file)"},
        {"an allowable", R"(Allowable stress, hub +Sn +10000 +psi +design file)",
         R"(Allowable stress, hub +Sn +68\.948 +MPa +design file)"},
        {"an input from an option", R"(External moment +Me +1000 +in·lb +--moment)",
         R"(External moment +Me +112985 +N·mm +--moment)"},
        // H = 0.785 x 11.75^2 x 300 = 32513.7 lb = 144628 N
        {"H", R"(0\.785 · G² · P +0\.785 · 11\.750² · 300 +32514 lb +VIII-1 2-3)",
         R"(0\.785 · G² · P +0\.785 · 298\.45² · 2\.068 +144628 N +VIII-1 2-3)"},
        {"Wm1", R"(H \+ Hp +32514 \+ 19923 +52437 lb +VIII-1 2-5\(c\)\(1\))",
         R"(H \+ Hp +144628 \+ 88623 +233251 N +VIII-1 2-5\(c\)\(1\))"},
        {"Am", R"(max\(2\.6219, 4\.4274\) +4\.4274 in² +VIII-1 2-5\(d\))",
         R"(max\(1691\.5, 2856\.4\) +2856\.4 mm² +VIII-1 2-5\(d\))"},
        {"MD", R"(HD · hD +23550 · 3\.000 +70650 in·lb +VIII-1 2-6)", R"(HD · hD +104756 · 76\.20 +7982378 N·mm +VIII-1 2-6)"},
        // SH in gasket seating 17087.6 psi = 117.815 MPa
        {"SH", R"(17088 psi +VIII-1 2-7, Table)", R"(117\.815 MPa +VIII-1 2-7, Table)"},
    };
    const std::string us = calculation_text(directory, "us.pdf"), si = calculation_text(directory, "si.pdf");
    for (const line_case& c : cases) {
        EXPECT_TRUE(std::regex_search(us, std::regex(c.us))) << c.what << " (US)\n" << us;
        EXPECT_TRUE(std::regex_search(si, std::regex(c.si))) << c.what << " (SI)";
    }
    // Every check of the verdict with its paragraph.
    for (const char* check : {R"(Sh < 1\.5 Sf or 1\.5 Sn \(operating\) .* VIII-1 2-8\(a\)\(1\))",
                              R"(Sr < Sf \(gasket seating\) .* VIII-1 2-8\(a\)\(2\))",
                              R"(St \+ Sh < 2\.0 \* Sf \(operating\) .* VIII-1 2-8\(a\)\(4\))",
                              R"(Sbolt < Sa @ambient temp \(gasket seating\) .* VIII-1 2-5\(d\))"})
        EXPECT_TRUE(std::regex_search(us, std::regex(check))) << check;
    // The basis says what is not covered.
    for (const char* wanted : {"Not checked", "B16.5", "UG-44(b)", "PCC-1", "hydrostatic test", "EN 1591-1", "ASSUMED"})
        EXPECT_NE(us.find(wanted), std::string::npos) << wanted;
    // The SI drawing: its dimensions in millimetres.
    const int pages = page_count(shell(directory, "pdfinfo si.pdf").out);
    const std::string sheet = shell(directory, "pdftotext -f " + std::to_string(pages - 1) + " -l " +
                                                   std::to_string(pages - 1) + " si.pdf -").out;
    EXPECT_NE(sheet.find("millimetres"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("508.0"), std::string::npos) << sheet;
}

TEST_F(package_command, by_todays_code_the_calculation_is_the_body_and_the_report_an_appendix) {
    // Without --rules classic: the Code's rules, pi itself, the paragraphs
    // of the edition asked for.
    ASSERT_EQ(run_qmr(directory, {"package", "raised_face_integral.qmr", "-o", "2025.pdf"}).status, 0);
    ASSERT_EQ(run_qmr(directory, {"package", "raised_face_integral.qmr", "--edition", "2023", "-o", "2023.pdf"}).status,
              0);
    const std::string text = shell(directory, "pdftotext -layout 2025.pdf -").out;
    const std::string older = shell(directory, "pdftotext -layout 2023.pdf -").out;
    // H = pi/4 x 11.75^2 x 300 = 32530.4 lb
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(π/4 · G² · P +π/4 · 11\.750² · 300 +32530 lb +VIII-2 4\.16\.6)")))
        << text;
    EXPECT_TRUE(std::regex_search(older, std::regex(R"(32530 lb +VIII-1 2-3)"))) << older;
    EXPECT_TRUE(std::regex_search(older, std::regex(R"(Am <= Ab .* VIII-1 2-5\(d\))"))) << older;
    EXPECT_NE(text.find("today's Code (--rules code)"), std::string::npos);
    const std::vector<std::string> outline = outline_titles(contents(directory / "2025.pdf"));
    ASSERT_GE(outline.size(), 3u);
    EXPECT_EQ(outline[1], "Calculation");
    EXPECT_EQ(outline[2].rfind("Appendix A: the classic report", 0), 0u) << outline[2];
}

// The stroke-only picture of a page: Ghostscript leaves the text out.
grey_picture strokes_of_page(const fs::path& directory, const std::string& pdf, int page) {
    const command_output rendered =
        shell(directory, "gs -q -dSAFER -dBATCH -dNOPAUSE -dFILTERTEXT -sDEVICE=pgmraw -r" + std::to_string(dpi) +
                             " -dFirstPage=" + std::to_string(page) + " -dLastPage=" + std::to_string(page) +
                             " -sOutputFile=- " + pdf);
    return read_pgm(rendered.out);
}

TEST_F(package_command, no_line_crosses_a_dimension_value) {
    struct sheet_case {
        const char* design;
        std::vector<std::string> options;
    };
    const sheet_case cases[] = {
        {"raised_face_integral.qmr", {}},       {"raised_face_integral_large.qmr", {}},
        {"raised_face_lap_joint.qmr", {}},      {"raised_face_loose.qmr", {}},
        {"flat_face_integral.qmr", {}},         {"flat_face_lap_joint.qmr", {}},
        {"blind_flange.qmr", {}},               {"raised_face_integral.qmr", {"--paper", "letter"}},
    };
    ASSERT_EQ(shell(directory, "command -v gs >/dev/null").status, 0) << "install ghostscript (tools/packages-test)";
    static const std::regex value(R"([0-9]+\.[0-9]+)");
    for (const sheet_case& c : cases) {
        SCOPED_TRACE(c.design + std::string(c.options.empty() ? "" : " letter"));
        std::vector<std::string> arguments = {"package", c.design, "-o", "sheets.pdf"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const run_result made = run(arguments);
        ASSERT_NE(made.status, 1) << made.err;
        const int pages = page_count(shell(directory, "pdfinfo sheets.pdf").out);
        int values = 0;
        for (int page = 1; page <= pages; ++page) {
            const page_extent size = page_size_of(directory, "sheets.pdf", page);
            if (size.width < size.height) continue;  // the sheets are landscape
            const grey_picture strokes = strokes_of_page(directory, "sheets.pdf", page);
            ASSERT_GT(strokes.width, 0);
            const double px = dpi / 72.0;
            for (const page_word& w : words_on_page(directory, "sheets.pdf", page)) {
                // A dimension's value, above the title block.
                if (!std::regex_match(w.text, value) || w.at.y_max > size.height - 28.0 - 56.0) continue;
                ++values;
                int dark = 0;
                for (int y = static_cast<int>((w.at.y_min + 0.3) * px); y < (w.at.y_max - 0.3) * px; ++y)
                    for (int x = static_cast<int>((w.at.x_min + 0.3) * px); x < (w.at.x_max - 0.3) * px; ++x)
                        dark += strokes.dark(x, y) ? 1 : 0;
                EXPECT_EQ(dark, 0) << "a line crosses \"" << w.text << "\" on page " << page;
            }
        }
        EXPECT_GE(values, 3) << "dimension values found";
    }
}

// The front view's vertical centre line: down the middle of the flange,
// under the middle of the A dimension's value, a chain of dashes (not only
// the few circles a plain view crosses there).
TEST_F(package_command, the_front_view_has_its_centre_lines) {
    ASSERT_EQ(run({"package", "raised_face_integral.qmr", "-o", "calc.pdf"}).status, 0);
    const int sheet = page_count(shell(directory, "pdfinfo calc.pdf").out) - 1;
    const auto a = word_on_page(directory, "calc.pdf", sheet, "A");
    const auto value = word_on_page(directory, "calc.pdf", sheet, "20.000");
    ASSERT_TRUE(a.has_value() && value.has_value());
    const grey_picture strokes = strokes_of_page(directory, "calc.pdf", sheet);
    ASSERT_GT(strokes.width, 0);
    const double px = dpi / 72.0;
    const int x = static_cast<int>((a->x_min + value->x_max) / 2 * px);
    // The flange is 20 in across at 1:5: 4 in on the page.
    const int from = static_cast<int>((value->y_max + 12.0) * px), to = from + static_cast<int>(4.0 * 0.8 * dpi);
    int dark = 0;
    for (int y = from; y < to; ++y)
        if (strokes.dark(x - 1, y) || strokes.dark(x, y) || strokes.dark(x + 1, y)) ++dark;
    EXPECT_GT(dark, (to - from) / 2) << dark << " of " << (to - from) << " pixels dark at x " << x;
}

TEST_F(package_command, a_ring_without_hub_is_drawn_and_titled_as_a_ring) {
    const run_result made = run({"package", "raised_face_loose.qmr", "--hub", "no", "-o", "ring.pdf"});
    ASSERT_EQ(made.status, 0) << made.err;
    const int pages = page_count(shell(directory, "pdfinfo ring.pdf").out);
    const std::string sheets = shell(directory, "pdftotext -f " + std::to_string(pages - 1) + " -l " +
                                                    std::to_string(pages) + " ring.pdf -").out;
    EXPECT_NE(sheets.find("Half-section of the ring"), std::string::npos) << sheets;
    EXPECT_EQ(sheets.find("ring and hub"), std::string::npos) << sheets;
    for (int page : {pages - 1, pages})
        for (const page_word& w : words_on_page(directory, "ring.pdf", page))
            EXPECT_TRUE(w.text != "g0" && w.text != "g1" && w.text != "h") << "a hub dimension: " << w.text;
    // With its hub the same flange shows them.
    ASSERT_EQ(run({"package", "raised_face_loose.qmr", "-o", "hub.pdf"}).status, 0);
    const int hub_pages = page_count(shell(directory, "pdfinfo hub.pdf").out);
    const std::string with_hub = shell(directory, "pdftotext -f " + std::to_string(hub_pages - 1) + " -l " +
                                                      std::to_string(hub_pages) + " hub.pdf -").out;
    for (const char* symbol : {"g0", "g1", "h"}) EXPECT_NE(with_hub.find(std::string(symbol) + " ="), std::string::npos) << symbol;
}

TEST_F(package_command, a_dash_writes_the_document_to_standard_output) {
    const run_result made = run({"package", "blind_flange.qmr", "-o", "-"});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(made.out.rfind("%PDF-", 0), 0u);
    ASSERT_EQ(run({"package", "blind_flange.qmr", "-o", "file.pdf"}).status, 0);
    // The same document but for its creation time.
    EXPECT_EQ(made.out.size(), contents(directory / "file.pdf").size());
    const run_result closed = run_qmr(directory, {"package", "blind_flange.qmr", "-o", "-"}, stdout_kind::closed_pipe);
    EXPECT_EQ(closed.status, 1) << closed.err;
}

}  // namespace

namespace {

// What a package's summary page says: the verdict, the rows of its table
// (the check's name and verdict) and the governing row's name.
struct summary_verdict {
    std::string verdict;
    std::vector<std::string> rows;  // "<name> <PASS|FAIL>"
    std::string governing;
};

summary_verdict summary_of(const std::string& page) {
    summary_verdict summary;
    bool in_table = false;
    const std::regex row(R"(^(.+?) +\S+( psi| in)? +\S+( psi| in)? +\S+ +(PASS|FAIL)( \*)?$)");
    bool verdict_next = false;
    for (const std::string& line : lines_of(page)) {
        const std::string words = words_of(line);
        // The verdict in large type on the line under its heading.
        if (verdict_next && !words.empty()) {
            summary.verdict = words.substr(0, words.find(' '));
            verdict_next = false;
        }
        if (words == "Verdict" && summary.verdict.empty()) verdict_next = true;
        if (words.rfind("Check Stress", 0) == 0) {
            in_table = true;
            continue;
        }
        if (words.rfind("* governing", 0) == 0) in_table = false;
        std::smatch match;
        if (!in_table || !std::regex_match(words, match, row)) continue;
        summary.rows.push_back(match[1].str() + " " + match[4].str());
        if (match[5].matched) summary.governing = match[1].str();
    }
    return summary;
}

}  // namespace

TEST_F(package_command, verdict_and_table_are_those_of_check_for_every_design_and_option_set) {
    std::vector<std::string> designs;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().extension() == ".qmr") designs.push_back(entry.path().filename().string());
    std::sort(designs.begin(), designs.end());
    // Designs near the limits of their checks: the examples with thickness,
    // bolting, gasket and pressure moved by a seeded random step.
    std::mt19937 random(26);
    std::uniform_real_distribution<double> scale(0.6, 1.4);
    const std::vector<std::string> examples = designs;
    for (int i = 0; i < 12; ++i) {
        const std::string source = examples[static_cast<std::size_t>(i) % examples.size()];
        const std::string name = "random_" + std::to_string(i) + ".qmr";
        fs::copy_file(directory / source, directory / name);
        const run_result shown = run({"show", name});
        std::vector<std::string> fields = {"set", name};
        for (const char* field : {"flange_thickness", "bolt_area", "pressure", "gasket_y", "g1"}) {
            const std::regex value(std::string("^") + field + "=(\\S+)$", std::regex::multiline);
            std::smatch match;
            if (!std::regex_search(shown.out, match, value)) continue;
            fields.push_back(std::string(field) + "=" + std::to_string(std::stod(match[1].str()) * scale(random)));
        }
        ASSERT_EQ(run(fields).status, 0) << name;
        designs.push_back(name);
    }
    // J of gasket seating just above its limit, all else passing.
    fs::copy_file(directory / "raised_face_integral_large.qmr", directory / "thin_large.qmr");
    ASSERT_EQ(run({"set", "thin_large.qmr", "flange_thickness=1.0625"}).status, 0);
    designs.push_back("thin_large.qmr");
    const std::vector<std::vector<std::string>> option_sets = {
        {"--moment", "1000"},
        {"--hub", "no", "--bolt-area", "ignore"},
        {"--rigidity", "--bolt-spacing"},
        {"--no-rigidity", "--efficiency", "0.7", "--head-factor", "0.25"},
    };
    for (const std::string& design : designs) {
        for (const auto& options : option_sets) {
            std::string trace = design;
            for (const auto& option : options) trace += " " + option;
            SCOPED_TRACE(trace);
            std::vector<std::string> check = {"check", design, "--json"};
            check.insert(check.end(), options.begin(), options.end());
            const auto checked = nlohmann::json::parse(run(check).out)["designs"][0];
            std::vector<std::string> report = {"report", design, "--json"};
            for (const auto& option : options)
                if (option != "--no-rigidity" && option != "--efficiency" && option != "0.7") report.push_back(option);
            std::vector<std::string> package = {"package", design, "-o", "agree.pdf"};
            package.insert(package.end(), options.begin(), options.end());
            fs::remove(directory / "agree.pdf");
            const run_result made = run(package);
            if (checked["verdict"] == "UNREADABLE") continue;
            ASSERT_TRUE(fs::exists(directory / "agree.pdf")) << made.err;
            const summary_verdict summary =
                summary_of(shell(directory, "pdftotext -layout -f 1 -l 2 agree.pdf -").out);
            EXPECT_EQ(summary.verdict, checked["verdict"].get<std::string>());
            if (checked["verdict"] == "STOPPED") {
                EXPECT_TRUE(summary.rows.empty());
                continue;
            }
            EXPECT_EQ(summary.governing, checked["governing"].get<std::string>());
            // Every row is check's: the same rows as the verdict report
            // --json gives under the same options (without the two that
            // only check and package take, the rows they change are
            // compared above).
            if (report.size() - 3 != options.size()) continue;
            const auto reported = nlohmann::json::parse(run(report).out);
            ASSERT_TRUE(reported.contains("verdict"));
            std::vector<std::string> rows;
            for (const auto& row : reported["verdict"]["checks"]) {
                std::string name = row["label"].get<std::string>();
                if (!row["condition"].get<std::string>().empty()) name += " (" + row["condition"].get<std::string>() + ")";
                rows.push_back(words_of(name + " " + row["verdict"].get<std::string>()));
            }
            EXPECT_EQ(summary.rows, rows);
        }
    }
}

TEST_F(package_command, the_summary_lists_the_options_that_bear_on_the_design) {
    const struct {
        const char* design;
        std::vector<std::string> options;
        std::vector<std::string> listed;
        std::vector<std::string> absent;
    } cases[] = {
        {"raised_face_integral.qmr", {}, {"External moment", "Bolt area short", "Rigidity index J"},
         {"Head factor C", "Hub considered", "Joint efficiency"}},
        {"raised_face_loose.qmr", {"--hub", "no"}, {"Hub considered no", "External moment"},
         {"Head factor C", "strengthening effect"}},
        {"flat_face_integral.qmr", {}, {"External moment"}, {"Head factor C", "Hub considered", "Rigidity index J"}},
        {"blind_flange.qmr", {"--efficiency", "0.8"}, {"Head factor C", "Joint efficiency E 0.8"},
         {"External moment", "Hub considered", "Rigidity index J"}},
        {"raised_face_integral.qmr", {"--no-rigidity"}, {"Rigidity index J left out"}, {"J <= 1.0"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"package", c.design, "-o", "options.pdf"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(std::string(c.design) + (c.options.empty() ? "" : " " + c.options.front()));
        ASSERT_NE(run(arguments).status, 1);
        std::string summary;
        for (const std::string& line : lines_of(shell(directory, "pdftotext -layout -f 1 -l 1 options.pdf -").out))
            summary += words_of(line) + "\n";
        for (const std::string& wanted : c.listed) EXPECT_NE(summary.find(wanted), std::string::npos) << wanted << "\n" << summary;
        for (const std::string& unwanted : c.absent) EXPECT_EQ(summary.find(unwanted), std::string::npos) << unwanted << "\n" << summary;
    }
}

namespace {

using package_of_a_document = qmr_process::examples_directory_test;

// A metric design document gives its package in SI units and brings its
// job, design temperature, materials and external moment to the summary;
// options given on the command line still win.
TEST_F(package_of_a_document, is_in_the_documents_units_with_its_job) {
    fs::copy_file(fs::path(project_paths::source_dir()) / "examples" / "dn400_pn40_weld_neck.json",
                  directory / "dn400.json");
    ASSERT_EQ(run({"set", "dn400.json", "job=Plant 7, unit 3", "document_number=CALC-0042", "revision=B"}).status, 0);
    ASSERT_EQ(run({"package", "dn400.json", "-o", "si.pdf"}).status, 0);
    const std::string text = shell(directory, "pdftotext -layout si.pdf -").out;
    // Up to the appendix's heading (the contents name it first).
    const std::string body = text.substr(0, text.rfind("Appendix A"));
    for (const char* shown : {"Plant 7, unit 3", "CALC-0042", "230.0 degC", "P250GH", "25CrMo4", "20000000 N·mm", " MPa"})
        EXPECT_NE(body.find(shown), std::string::npos) << shown;
    EXPECT_FALSE(std::regex_search(body, std::regex("[0-9] (psi|in-lb|lb)\\b")))
        << "no US figure before the classic report's appendix";
    // The inputs say where each comes from, the document's ambient
    // allowables and facing among them.
    for (const char* input : {R"(Flange outside diameter +A +660\.00 +mm +design document)",
                              R"(Allowable stress, flange, at ambient temperature +Sfa +138\.000 +MPa +design document)",
                              R"(Gasket contact width +N +25\.00 +mm +design document)",
                              R"(External moment +Me +20000000 +N·mm +design document)"})
        EXPECT_TRUE(std::regex_search(body, std::regex(input))) << input;

    ASSERT_EQ(run({"package", "dn400.json", "-o", "us.pdf", "--units", "us", "--job", "Other job"}).status, 0);
    const std::string us = shell(directory, "pdftotext -layout -f 1 -l 1 us.pdf -").out;
    EXPECT_NE(us.find("Other job"), std::string::npos);
    EXPECT_EQ(us.find("Plant 7"), std::string::npos);
    EXPECT_NE(us.find(" psi"), std::string::npos);
}

// Every check of every example, under either rules, names its paragraph
// in the calculation, and every input has its unit beside it.
TEST_F(package_of_a_document, every_check_names_its_paragraph_and_every_input_its_unit) {
    for (const char* design : {"raised_face_integral.json", "raised_face_loose.json", "raised_face_lap_joint.json",
                               "flat_face_integral.json", "flat_face_lap_joint.json", "blind_flange.json",
                               "dn400_pn40_weld_neck.json"}) {
        for (const char* rules : {"code", "classic"}) {
            SCOPED_TRACE(std::string(design) + " --rules " + rules);
            ASSERT_EQ(run({"package", design, "--rules", rules, "--bolt-spacing", "-o", "p.pdf"}).status, 0);
            const std::string text = shell(directory, "pdftotext -layout p.pdf -").out;
            const std::string calculation =
                text.substr(text.find("\nBasis\n"), text.rfind("Appendix A") - text.find("\nBasis\n"));
            int checks = 0;
            for (const std::string& line : lines_of(calculation.substr(calculation.rfind("\nChecks\n")))) {
                if (line.find("PASS, ratio") == std::string::npos && line.find("FAIL, ratio") == std::string::npos)
                    continue;
                ++checks;
                EXPECT_TRUE(std::regex_search(line, std::regex("(VIII-[12]|UG-34|TEMA|geometry)"))) << line;
            }
            EXPECT_GT(checks, 0);
            // No heading stands alone at a page's foot, above the footer.
            static const std::vector<std::string> headings = {
                "Checks", "Messages", "Revisions", "Signatures", "Contents", "Basis", "Assumed", "Not checked",
                "Inputs", "Gasket", "Bolt loads", "Bolt area", "Flange design bolt load", "Flange loads",
                "Moment arms", "Moments", "Flange factors", "Stresses", "Rigidity index", "Bolt spacing"};
            const int pages = page_count(shell(directory, "pdfinfo p.pdf").out);
            for (int page = 1; page <= pages; ++page) {
                std::vector<std::string> lines;
                for (const std::string& line : lines_of(shell(directory, "pdftotext -layout -f " + std::to_string(page) +
                                                                            " -l " + std::to_string(page) + " p.pdf -")
                                                            .out))
                    if (!words_of(line).empty()) lines.push_back(words_of(line));
                if (lines.size() < 2) continue;
                const std::string& last = lines[lines.size() - 2];  // above the footer
                EXPECT_EQ(std::find(headings.begin(), headings.end(), last), headings.end())
                    << "\"" << last << "\" alone at the foot of page " << page;
            }
            // An input row: field, symbol, value, unit (none for a count or
            // a factor), source.
            const std::string inputs = calculation.substr(calculation.find("\nInputs\n"));
            static const std::regex dimensioned(
                R"((diameter|thickness|width|length|distance|area|stress|pressure|modulus|moment|force)\b.* -?[0-9.]+ +(in|mm|in²|mm²|psi|MPa|in·lb|N·mm|lb|N) +(design|--|ASSUMED))");
            for (const char* field : {"Flange outside diameter", "Flange thickness", "Root area of one bolt",
                                      "Allowable stress, flange", "Design pressure"}) {
                bool found = false;
                for (const std::string& line : lines_of(inputs))
                    if (line.rfind(field, 0) == 0) {
                        found = true;
                        EXPECT_TRUE(std::regex_search(line, dimensioned)) << line;
                        break;
                    }
                EXPECT_TRUE(found) << field;
            }
        }
    }
}

// An axial force that the method chosen does not take is said so, in the
// basis and in its step; the equivalent pressure takes it.
TEST_F(package_of_a_document, an_axial_force_left_out_is_said_so) {
    for (const char* design : {"flat_face_integral.json", "dn400_pn40_weld_neck.json"})
        ASSERT_EQ(run({"set", design, "axial_force=5000"}).status, 0) << design;
    struct force_case {
        std::vector<std::string> arguments;
        bool taken;
    };
    const force_case cases[] = {
        {{"flat_face_integral.json"}, false},
        {{"dn400_pn40_weld_neck.json"}, false},
        {{"dn400_pn40_weld_neck.json", "--rules", "classic"}, false},
        {{"dn400_pn40_weld_neck.json", "--external-loads", "equivalent-pressure"}, true},
    };
    for (const force_case& c : cases) {
        std::vector<std::string> arguments = {"package"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"-o", "force.pdf"});
        SCOPED_TRACE(words_of(std::accumulate(c.arguments.begin(), c.arguments.end(), std::string(),
                                              [](std::string all, const std::string& a) { return all + " " + a; })));
        ASSERT_EQ(run(arguments).status, 0);
        const std::string text = shell(directory, "pdftotext -layout force.pdf -").out;
        EXPECT_EQ(text.find("NOT TAKEN") != std::string::npos, !c.taken);
        EXPECT_EQ(text.find("axial force, is not taken") != std::string::npos, !c.taken);
        EXPECT_EQ(text.find("Ft, axial force taken") != std::string::npos, c.taken);
    }
}

// By today's Code a blind flange's table of thicknesses is the Code's:
// each at its joint efficiency the thickness check judged.
TEST_F(package_of_a_document, a_blind_flanges_thicknesses_are_those_the_verdict_judged) {
    for (const char* efficiency : {"1.0", "0.9", "0.6"}) {
        SCOPED_TRACE(efficiency);
        const auto checked = nlohmann::json::parse(
            run({"check", "blind_flange.json", "--efficiency", efficiency, "--json"}).out)["designs"][0];
        // The cover is 2.5 in thick; the gasket-seating thickness governs.
        const double required = checked["ratio"].get<double>() * 2.5;
        ASSERT_EQ(run({"package", "blind_flange.json", "--efficiency", efficiency, "-o", "cover.pdf"}).status, 0);
        const std::string summary = shell(directory, "pdftotext -layout -f 1 -l 1 cover.pdf -").out;
        // The table's row: "E = 0.9   1.484 in   3.691 in".
        const std::regex table_row(std::string("E = ") + efficiency + R"((?: \(the verdict's\))? +([0-9.]+) in +([0-9.]+) in)");
        std::optional<double> seating;
        for (const std::string& line : lines_of(summary)) {
            std::smatch row;
            if (std::regex_match(line, row, table_row)) seating = std::stod(row[2].str());
        }
        ASSERT_TRUE(seating.has_value()) << summary;
        EXPECT_NEAR(*seating, required, 5e-4);
    }
}

// The figure a row of the calculation gives as its result: the first line
// that starts with `quantity`, its number before the unit and the paragraph.
std::optional<double> result_of(const std::string& text, const std::string& quantity) {
    static const std::regex result(
        R"((-?[0-9][0-9.]*(?:e[+-][0-9]+)?)(?: \S+)? +(?:VIII|TEMA|geometry|the program))");
    for (const std::string& line : lines_of(text)) {
        if (line.rfind(quantity, 0) != 0) continue;
        std::smatch match;
        const std::string rest = line.substr(quantity.size());
        if (std::regex_search(rest, match, result)) return std::stod(match[1].str());
    }
    return std::nullopt;
}

// Each figure between the inputs and the results worked by its formula,
// against tools/package_check_calc.py (the Code's fractions for the hub
// factors, so the last digit may differ by the program's rounded decimals).
TEST_F(package_of_a_document, works_every_step_by_its_formula) {
    struct step_case {
        const char* quantity;
        double expected;
    };
    struct package_case {
        std::vector<std::string> arguments;
        std::vector<step_case> steps;
    };
    const package_case cases[] = {
        {{"raised_face_integral.json"},
         {{"T ", 1.5066}, {"U ", 3.2561}, {"Y ", 2.9631}, {"Z ", 1.6667}, {"A, hub taper", 1.0},
          {"C, hub length factor", 27.955}, {"C36, coefficient", 0.6384}, {"C37, coefficient", 1.1687},
          {"E4, term", 0.72289}, {"E6, term", -0.38577}, {"F, factor", 0.75357}, {"V, factor", 0.16164}}},
        {{"raised_face_loose.json"},
         {{"C18, coefficient", -0.60762}, {"C21, coefficient", -0.10591}, {"C24, coefficient", 0.1384},
          {"F (FL), factor", 0.93965}, {"V (VL), factor", 0.22111}}},
        {{"flat_face_integral.json"},
         {{"B1, diameter of the ring", 10.5}, {"F', hub and ring factor", 5.7893}, {"a, ratio", 1.7619},
          {"ρ, share", 0.29959}, {"β, ratio", 1.3095}, {"X ", 0.98266}, {"rB, bolt-hole", 0.011868},
          {"JS, factor", 0.54121}, {"JP, factor", 0.32303}, {"MS, moment on the ring", -65453},
          {"θE, rotation", 19649}, {"HC, contact force", 259358}, {"Wm1, bolt load, operating", 402556},
          {"l, strain length", 5.125}, {"rE, ratio", 0.96667}, {"σi, bolt prestress", 15972}}},
        // In SI the ratios stay as they are and the lengths are millimetres.
        {{"flat_face_integral.json", "--units", "si"},
         {{"B1, diameter of the ring", 266.70}, {"JS, factor", 0.54121}, {"JP, factor", 0.32303},
          {"l, strain length", 130.175}, {"rE, ratio", 0.96667}}},
        {{"dn400_pn40_weld_neck.json", "--bolt-spacing"},
         {{"b0, basic", 12.50}, {"b, effective", 8.91}, {"G, diameter of the", 452.18}, {"Bs, bolt spacing", 114.86},
          {"Bs,max, largest", 254.57}, {"Bsc, bolt spacing", 1.0}}},
        {{"dn400_pn40_weld_neck.json", "--external-loads", "equivalent-pressure"},
         {{"Pe, equivalent", 5.102}}},
    };
    for (const package_case& c : cases) {
        std::vector<std::string> arguments = {"package"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"-o", "steps.pdf"});
        const run_result made = run(arguments);
        ASSERT_EQ(made.status, 0) << c.arguments[0] << ": " << made.err;
        const std::string text = shell(directory, "pdftotext -layout steps.pdf -").out;
        const std::string body = text.substr(0, text.find("A.S.M.E. BOILER"));
        for (const step_case& step : c.steps) {
            const std::optional<double> shown = result_of(body, step.quantity);
            ASSERT_TRUE(shown.has_value()) << c.arguments[0] << ": no row " << step.quantity;
            EXPECT_NEAR(*shown, step.expected, 2e-4 * std::fabs(step.expected) + 1e-9)
                << c.arguments[0] << ": " << step.quantity;
        }
    }
    // The equivalent pressure the calculation shows (5.102 MPa) is the one
    // check took.
    const run_result checked = run({"check", "dn400_pn40_weld_neck.json", "--external-loads", "equivalent-pressure"});
    std::smatch pe;
    // (check's note is in the document's units.)
    ASSERT_TRUE(std::regex_search(checked.err, pe, std::regex(R"(Pe = ([0-9.]+) MPa)"))) << checked.err;
    EXPECT_NEAR(std::stod(pe[1].str()), 5.102, 5e-4);
}

}  // namespace
