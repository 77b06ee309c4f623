#include "qmr/package_command.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "analysis/flange_design.h"
#include "analysis/joint_efficiency.h"
#include "documents/design_file.h"
#include "documents/version_notice.h"
#include "platform/code_page_437.h"
#include "qmr/command_output.h"
#include "qmr/design_verdict.h"
#include "qmr/drawing_scale.h"
#include "qmr/pdf_writer_module.h"
#include "qmr/rigidity_section.h"
#include "qmr/sha256.h"
#include "qmr/worked_calculation.h"
#include "qmr/figure_units.h"
#include "documents/document_fields.h"
#include "documents/units.h"
#include "qmr/design_source.h"

namespace {

// The bytes a regular design file holds, as far as a design goes (296
// bytes), for its digest; nothing for anything else, which is never read
// twice (a FIFO's bytes are the analysis's).
std::optional<std::string> design_bytes(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes(design_file_size, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// What a check compares: a thickness or spacing, a bolt area, an index, or
// a stress.
dimension check_dimension(const design_check& check) {
    if (check.label.rfind("J ", 0) == 0) return dimension::none;
    if (check.label.rfind("Am ", 0) == 0) return dimension::area;
    if (check.label.rfind("t required", 0) == 0 || check.label.rfind("Bs", 0) == 0 ||
        check.label.rfind("d < Bs", 0) == 0)
        return dimension::length;
    return dimension::stress;
}

// A check's figures as the summary writes them: in US units stresses in
// whole psi, thicknesses and the bolt spacing to four places; the
// rigidity index and ratios to three; every figure with its unit.

summary_check summary_row(const design_check& check, bool governing, unit_system units) {
    const dimension what = check_dimension(check);
    auto figure = [&](double value) {
        if (what == dimension::none) return fixed(value, 3);
        if (what == dimension::length && units == unit_system::us) return fixed(value, 4) + " in";
        return figure_with_unit(value, what, units);
    };
    return {cp437_to_utf8(check_name(check)), check.rule, figure(check.value), figure(check.allowable),
            fixed(check.ratio, 3), check.pass, governing};
}

// A modulus in plain digits (29000000, not 2.9e+07).
std::string modulus_text(double psi) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", psi);
    return text;
}

// The options that bear on the design, in words: the external moment of a
// flat or raised face, the head factor and joint efficiency of a blind
// flange, the hub answer of a loose raised face (the one that is asked), the
// bolt-area answer, and the rigidity and bolt-spacing rules where they
// apply.
std::vector<std::pair<std::string, std::string>> option_rows(const flange_design_record& design,
                                                             const analysis_answers& answers,
                                                             const verdict_options& verdict,
                                                             const judged_design* judged, unit_system units) {
    const flange_type_code type = type_of(design);
    std::vector<std::pair<std::string, std::string>> rows;
    const bool us = units == unit_system::us;
    if (is_flanged(type))
        rows.push_back({"External moment", us ? shortest_digits(answers.moment_in_lb) + " in-lb"
                                              : figure_with_unit(answers.moment_in_lb, dimension::moment, units)});
    if (type == flange_type_code::blind) {
        rows.push_back({"Head factor C", shortest_digits(answers.head_factor) + " (UG-34)"});
        rows.push_back({"Joint efficiency E", fixed(verdict.joint_efficiency, 1) + " (cover thickness)"});
    }
    if (type == flange_type_code::raised_face && category_of(design) == flange_category_code::loose)
        rows.push_back({"Hub considered", answers.hub});
    rows.push_back({"Bolt area short", answers.bolt_area == "stop" ? "stop the analysis" : "ignore"});
    if (!rigidity_applies(design)) return rows;
    if (judged != nullptr && judged->rigidity)
        rows.push_back({"Rigidity index J",
                        us ? "E = " + modulus_text(judged->rigidity->operating.modulus_psi) + " psi (operating), " +
                                 modulus_text(judged->rigidity->seating.modulus_psi) + " psi (gasket seating)"
                           : "E = " +
                                 figure_with_unit(judged->rigidity->operating.modulus_psi, dimension::stress, units) +
                                 " (operating), " +
                                 figure_with_unit(judged->rigidity->seating.modulus_psi, dimension::stress, units) +
                                 " (gasket seating)"});
    else if (verdict.rigidity == rigidity_rule::left_out)
        rows.push_back({"Rigidity index J", "left out"});
    else if (judged != nullptr && judged->rigidity_unchecked)
        rows.push_back({"Rigidity index J", "not checked: no modulus of elasticity"});
    if (judged != nullptr && judged->bolt_spacing)
        rows.push_back({"Bolt spacing", "Bsc = " + fixed(judged->bolt_spacing->spacing.Bsc, 4) +
                                            " on the moments (corrected checks in the table)"});
    return rows;
}

// The sheet of one view, when its world has a size and a scale fits it.
std::optional<drawing_sheet> sheet_of(const std::string& caption, const std::function<void(drawing_interface&)>& figures,
                                      std::vector<dimension_mark> dimensions, paper_size paper,
                                      const std::string& design) {
    sheet_collector collector;
    figures(collector);
    // The scale and the placing hold everything drawn, not only the world
    // the view names.
    double x_low = HUGE_VAL, x_high = -HUGE_VAL, y_low = HUGE_VAL, y_high = -HUGE_VAL;
    for (const sheet_figure& f : collector.figures) {
        for (const double x : {f.x1_in, f.x2_in}) {
            if (!std::isfinite(x)) continue;
            x_low = std::fmin(x_low, x);
            x_high = std::fmax(x_high, x);
        }
        for (const double y : {f.y1_in, f.y2_in}) {
            if (!std::isfinite(y)) continue;
            y_low = std::fmin(y_low, y);
            y_high = std::fmax(y_high, y);
        }
    }
    const drawing_world w = world_holding(collector.world_in, x_low, x_high, y_low, y_high);
    const sheet_area area = drawing_area(paper);
    const std::optional<double> denominator =
        largest_fitting_scale(std::fabs(w.x_to - w.x_from), std::fabs(w.y_to - w.y_from), area.width_pt,
                              area.height_pt);
    if (!denominator) {
        say("qmr package: " + design + ": the " + caption + " has no size that a scale fits on the page");
        return std::nullopt;
    }
    return drawing_sheet{caption, w, std::move(collector.figures), std::move(collector.cuts), std::move(dimensions),
                         *denominator};
}

// Whether the flange is drawn with its hub: not a lap joint's ring, nor a
// loose flange calculated as a ring (--hub no).
bool hub_drawn(const flange_design_record& flange_design, const analysis_answers& answers) {
    const flange_category_code category = category_of(flange_design);
    if (category == flange_category_code::lap_joint) return false;
    return !(category == flange_category_code::loose && answers.hub == "no");
}

std::vector<drawing_sheet> drawing_sheets(const flange_design_record& flange_design, paper_size paper,
                                          const std::string& design, bool hub) {
    std::vector<drawing_sheet> sheets;
    auto add = [&](std::optional<drawing_sheet> sheet) {
        if (sheet) sheets.push_back(std::move(*sheet));
    };
    const flange_type_code type = type_of(flange_design);
    if (type == flange_type_code::blind) {
        add(sheet_of("Front view and side view", [&](drawing_interface& out) { blind_flange_figures(flange_design, out); },
                     blind_flange_dimensions(flange_design), paper, design));
    } else if (is_flanged(type)) {
        // The design may also leave the hub out: no thickness at either end.
        const bool with_hub = hub && !(flange_design.g0 == 0.0 && flange_design.g1 == 0.0);
        add(sheet_of(
            "Front view and section", [&](drawing_interface& out) { drafted_section_figures(flange_design, out, with_hub); },
            section_view_dimensions(flange_design, with_hub), paper, design));
        add(sheet_of(with_hub ? "Half-section of the ring and hub" : "Half-section of the ring",
                     [&](drawing_interface& out) { drafted_detail_figures(flange_design, out, with_hub); },
                     detail_view_dimensions(flange_design, with_hub), paper, design));
    }
    return sheets;
}

// The calculation worked through, from the figures of the completed
// analysis and the checks the verdict made.
worked_calculation calculation_of(const package_option_text& options, const analysis_answers& answers,
                                  const report_composition& composed, const verdict_options& verdict,
                                  const design_extras& extras, const judged_design& judged, unit_system units) {
    const flange_design_record& d = composed.design;
    const flange_type_code type = type_of(d);
    calculation_figures figures = classic_figures(d, composed.results, composed.hub_considered, answers.moment_in_lb,
                                                  answers.head_factor, verdict.joint_efficiency);
    figures.rigidity = judged.rigidity;
    const bool by_code = judged.code.has_value();
    const rule_options& rules = verdict.code_rules;
    if (by_code) {
        // Today's Code: its own figures, pi itself, each paragraph of the
        // edition chosen.
        const code_analysis_results& k = judged.code->code;
        figures.classic = false;
        figures.edition = rules.edition;
        figures.results = k.results;
        figures.b_in = k.b_in;
        figures.G_in = k.G_in;
        figures.P_psi = k.pressure_psi;
        figures.Hp_lb = k.Hp_lb;
        figures.Wm1_lb = k.Wm1_lb;
        figures.Wm2_lb = k.Wm2_lb;
        figures.Am_in2 = k.Am_in2;
        figures.Ab_in2 = k.Ab_in2;
        if (type == flange_type_code::blind) {
            // The cover's end load on G, and the gasket's share of Wm1.
            figures.results.H = 3.141592653589793 / 4 * k.G_in * k.G_in * k.pressure_psi;
            figures.Hp_lb = k.Wm1_lb - figures.results.H;
        }
        if (rules.external_loads == external_load_method::equivalent_pressure) figures.external_moment_in_lb = 0.0;
        figures.seating_full = rules.seating_load == seating_bolt_load::full;
        figures.cover_seating_allowable_psi = extras.flange_allowable_ambient_psi.value_or(d.flange_allowable);
        if (extras.facing != nullptr && extras.column) {
            // b and G as the verdict took them from the facing.
            const double contact_od = extras.contact_od_in > 0.0 ? extras.contact_od_in : d.gasket_od;
            figures.facing = facing_figures{extras.facing,          *extras.column,
                                            extras.contact_width_in, extras.raised_face_width_in,
                                            extras.gasket_thickness_in, contact_od,
                                            gasket_seating_width(*extras.facing, *extras.column,
                                                                 extras.contact_width_in, extras.raised_face_width_in,
                                                                 extras.gasket_thickness_in, contact_od)};
        }
    }
    // The external loads as the analysis took them: under the classic rules
    // (and for a flat face) the moment added, the axial force left out.
    if (is_flanged(type))
        figures.external = external_load_figures{
            by_code ? rules.external_loads : external_load_method::added_to_moment, extras.external_moment_in_lb,
            extras.axial_force_lb, by_code && rules.credit_compression, d.pressure,
            options.analysis.moment.empty() ? "the design document" : "--moment"};
    if (judged.bolt_spacing)
        figures.spacing = spacing_figures{judged.bolt_spacing->spacing, judged.bolt_spacing->minimum.wrench,
                                          judged.bolt_spacing->corrected};
    std::vector<worked_check> worked;
    for (const design_check& check : judged.checks)
        worked.push_back({cp437_to_utf8(check_name(check)), check.rule, check.value, check.allowable,
                          check_dimension(check), check.pass});

    worked_calculation c;
    const char* code = type == flange_type_code::raised_face ? "ASME BPVC Section VIII, Division 1, Appendix 2"
                       : type == flange_type_code::flat_face ? "ASME BPVC Section VIII, Division 1, Appendix Y"
                                                             : "ASME BPVC Section VIII, Division 1, UG-34";
    const std::string edition = options.supplements.rules.edition;
    c.basis = {{"Code", code},
               {"Edition", edition + (by_code ? std::string(": the paragraphs of ") + edition_source(rules.edition)
                                              : std::string(" (the classic rules name VIII-1 Appendix 2's)"))},
               {"Paragraph map", "VIII-1 Appendix 2 for the editions before 2025; from 2025 VIII-2 4.16, to "
                                 "which VIII-1 Appendix 2 then refers (UG-34 stays in VIII-1)"},
               {"Rules", by_code ? "today's Code (--rules code): pi itself in the loads, the 2-8 limits of each "
                                   "condition against its own allowables, the required against the actual bolt area"
                         : type == flange_type_code::flat_face
                             ? "the program's Appendix Y analysis and checks, under either rule set: its constants "
                               "(0.785 and 3.14 for pi/4 and pi in the loads, 3.141593 for pi, written π, in the "
                               "terms); the hub stress against 1.5 Sf and 1.5 Sn; the sums of two stresses against 2 Sf"
                             : "classic (--rules classic): the program's own checks and constants (0.785, 3.14 "
                               "and 6.28 for pi/4, pi and 2 pi; the hub stress against 1.5 Sf and 1.5 Sn; the "
                               "sums of two stresses against 2 Sf)"},
               {"Units", units == unit_system::si ? "SI (mm, N, MPa), converted from the inch, lb and psi the "
                                                    "analysis computes in"
                                                  : "US customary (inch, lb, psi)"}};
    if (is_flanged(type))
        c.basis.push_back(
            {"External loads", by_code && rules.external_loads == external_load_method::equivalent_pressure
                                   ? "as the equivalent pressure Pe = P + 16 M / (pi G^3) + 4 F / (pi G^2) in place of P"
                                   : type == flange_type_code::flat_face
                                       ? "the moment Me added to the total moment of the pressure loads, Mp"
                                       : "the moment Me added to the total moment of both conditions"});
    if (by_code && type != flange_type_code::flat_face)
        c.basis.push_back({"Gasket-seating bolt load", rules.seating_load == seating_bolt_load::full
                                                           ? "W = Ab Sa (--bolt-load full)"
                                                           : "W = (Am + Ab) Sa / 2 (--bolt-load mean)"});
    for (const std::string& note : judged.notes) c.assumed.push_back(note);
    if (!by_code)
        c.assumed.push_back("Sf and Sn: the design's one allowable of each used for both conditions (no separate "
                            "ambient and design-temperature values)");
    if (!by_code)
        c.assumed.push_back("b: the design's effective gasket width, not derived from a facing sketch; G at the "
                            "mean gasket diameter");
    const bool moment_option = !options.analysis.moment.empty();
    const char* moment_source = moment_option ? "--moment" : "design document";
    // A moment the document gives is one of its inputs; one the command
    // line gives is the user's assumption beside the design.
    if (answers.moment_in_lb != 0.0 && moment_option)
        c.assumed.push_back("Me = " + figure_with_unit(answers.moment_in_lb, dimension::moment, units) +
                            ", the external moment given on the command line (--moment)");
    if (is_flanged(type) && extras.axial_force_lb != 0.0 &&
        (!by_code || rules.external_loads == external_load_method::added_to_moment))
        c.assumed.push_back("F = " + figure_with_unit(extras.axial_force_lb, dimension::force, units) +
                            ", the design's axial force, is not taken: " +
                            (by_code ? "the moment method adds only the moment (--external-loads "
                                       "equivalent-pressure takes it)"
                                     : "the analysis takes the external moment only"));
    if (type == flange_type_code::blind) {
        c.assumed.push_back("C = " + shortest_digits(answers.head_factor) + ", the head attachment factor" +
                            (options.analysis.head_factor == "0.3" ? " by default (--head-factor)" : " of --head-factor"));
        if (options.efficiency == "1.0")
            c.assumed.push_back("E = 1.0, the joint efficiency the verdict holds the cover to, by default (--efficiency)");
    }
    if (judged.rigidity && judged.rigidity->seating.modulus_psi == judged.rigidity->operating.modulus_psi)
        c.assumed.push_back("E at ambient temperature taken as the design-temperature modulus for the gasket-seating "
                            "rigidity index");
    c.not_checked = {"the flange's pressure-temperature rating (ASME B16.5, B16.47)",
                     "external loads on standard flanges, UG-44(b)",
                     "bolt-up and assembly, ASME PCC-1",
                     "the hydrostatic test condition",
                     "leak tightness by EN 1591-1"};
    if (type == flange_type_code::raised_face && !judged.rigidity)
        c.not_checked.push_back("the flange rigidity index J (2-14): no modulus given");
    if (type == flange_type_code::raised_face && !judged.bolt_spacing)
        c.not_checked.push_back("the bolt spacing (--bolt-spacing)");

    std::vector<option_input> given;
    if (is_flanged(type) && answers.moment_in_lb != 0.0)
        given.push_back({"External moment", "Me", answers.moment_in_lb, dimension::moment, moment_source});
    if (is_flanged(type) && extras.axial_force_lb != 0.0)
        given.push_back({"External axial force, tension positive", "F", extras.axial_force_lb, dimension::force,
                         "design document"});
    if (type == flange_type_code::blind)
        given.push_back({"Head attachment factor C (UG-34)", "c", answers.head_factor, dimension::none,
                         options.analysis.head_factor == "0.3" ? "ASSUMED: default" : "--head-factor"});
    if (judged.rigidity) {
        const char* source = !options.supplements.modulus.empty() ? "--modulus"
                             : composed.source.is_document    ? "design document"
                                                              : "design file";
        given.push_back({"Modulus at design temperature", "E", judged.rigidity->operating.modulus_psi,
                         dimension::stress, source});
        given.push_back({"Modulus at ambient temperature", "E", judged.rigidity->seating.modulus_psi,
                         dimension::stress, source});
    }
    if (type == flange_type_code::blind)
        given.push_back({"Joint efficiency", "E", verdict.joint_efficiency, dimension::none,
                         options.efficiency == "1.0" ? "ASSUMED: default" : "--efficiency"});
    const bool document = composed.source.is_document;
    c.inputs = calculation_inputs(d, given, units, document ? "design document" : "design file");
    if (document) {
        // What a design document gives beyond a design file's fields, where
        // the calculation takes it.
        const extended_design_record& x = composed.source.document.record.extended;
        if (x.design_temperature_degF) {
            const unit* temperature = system_unit(quantity::temperature, units);
            c.inputs.insert(c.inputs.begin(),
                            {"Design temperature", "", fixed(from_us_units(*x.design_temperature_degF, *temperature), 1),
                             temperature->spelling, "design document"});
        }
        const auto add = [&](const char* field, const char* symbol, double value, dimension what) {
            c.inputs.push_back({field, symbol, figure_text(value, what, units), unit_symbol(what, units),
                                "design document"});
        };
        if (by_code && extras.flange_allowable_ambient_psi)
            add("Allowable stress, flange, at ambient temperature", "Sfa", *extras.flange_allowable_ambient_psi,
                dimension::stress);
        if (by_code && type == flange_type_code::raised_face && extras.hub_allowable_ambient_psi)
            add("Allowable stress, hub, at ambient temperature", "Sna", *extras.hub_allowable_ambient_psi,
                dimension::stress);
        if (figures.facing) {
            const facing_figures& k = *figures.facing;
            c.inputs.push_back({"Gasket facing sketch and column (Table 2-5.2)", "",
                                std::string(k.sketch->name) + ", " + (k.column == facing_column::I ? "I" : "II"), "",
                                "design document"});
            add("Gasket contact width", "N", k.N_in, dimension::length);
            if (sketch_uses_w(*k.sketch)) add("Width of the raised face or nubbin", "w", k.w_in, dimension::length);
            if (sketch_uses_t(*k.sketch)) add("Gasket thickness", "T", k.T_in, dimension::length);
            add("Outside diameter of the gasket contact face", "Gc", k.contact_od_in, dimension::length);
        }
    }
    c.steps = worked_steps(figures, worked, units);
    return c;
}

// Whether the geometry checks passed: the analysis went past them.
bool geometry_passed(analysis_outcome outcome) {
    return outcome == analysis_outcome::completed || outcome == analysis_outcome::stopped;
}

}  // namespace

int run_package(const package_option_text& options) {
    analysis_answers answers;
    if (!parse_analysis_options("package", options.analysis, answers)) return exit_failure;
    supplement_options supplements;
    if (!parse_supplement_options("package", options.supplements, supplements)) return exit_failure;
    verdict_options verdict = verdict_options_of(supplements);
    if (options.no_rigidity) verdict.rigidity = rigidity_rule::left_out;
    if (!parse_number_option("package", "--efficiency", options.efficiency, verdict.joint_efficiency))
        return exit_failure;
    if (!is_joint_efficiency(verdict.joint_efficiency)) {
        say("qmr package: --efficiency: one of 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4");
        return exit_failure;
    }
    if (options.design.empty()) {
        say("qmr package: the design file name is empty");
        return exit_failure;
    }
    if (options.output.empty()) {
        say("qmr package: the output file name is empty");
        return exit_failure;
    }
    // A PDF document is no text for a terminal.
    if (options.output == standard_output_name && ::isatty(STDOUT_FILENO)) {
        say("qmr package: -o -: standard output is a terminal; redirect it to a file or a pipe");
        return exit_failure;
    }
    if (!output_spares_design("package", options.design, options.output)) return exit_failure;
    // The writer first: without it nothing is composed, nothing written.
    const pdf_writer writer(pdf_writer_path());
    if (!writer.fault().empty()) {
        say("qmr package: " + writer.fault());
        return exit_failure;
    }

    const std::optional<std::string> bytes = design_bytes(options.design);
    // The rigidity section comes with the verdict's J, below.
    supplement_options sections = supplements;
    sections.rigidity = false;
    const report_composition composed = compose_report_sections("package", options.design, answers, sections);
    if (composed.status == exit_failure) return exit_failure;
    int status = composed.status;
    std::optional<judged_design> judged;
    const design_extras extras = design_extras_of(composed.source, answers_for_design(answers, composed.source));
    if (composed.outcome == analysis_outcome::completed)
        judged = judge_design(composed.design, composed.results, composed.hub_considered,
                              verdict_options_for_design(verdict, composed.source), extras);

    // A design document gives its units, its job's data and its external
    // moment where the command line does not.
    const design_source& source = composed.source;
    const extended_design_record* job = source.is_document ? &source.document.record.extended : nullptr;
    const analysis_answers given = answers_for_design(answers, source);
    const unit_system units = options.units == "si"   ? unit_system::si
                              : options.units == "us" ? unit_system::us
                              : source.is_document    ? source.document.units
                                                      : unit_system::us;
    package_contents contents;
    if (units == unit_system::si) contents.units = {"millimetres", 25.4, 1};
    contents.paper = options.paper == "letter" ? paper_size::letter : paper_size::a4;
    contents.description = cp437_to_utf8(current_description(composed.session));
    contents.title = !options.title.empty()         ? options.title
                     : !contents.description.empty() ? "Flange calculation: " + contents.description
                                                     : "Flange calculation: " + options.design;
    const auto option_or_job = [job](const std::string& option, std::string extended_design_record::*field) {
        return !option.empty() || job == nullptr ? option : job->*field;
    };
    contents.identity = {option_or_job(options.job, &extended_design_record::job),
                         option_or_job(options.document_number, &extended_design_record::document_number),
                         option_or_job(options.revision, &extended_design_record::revision),
                         options.revision_note,
                         options.prepared_by,
                         options.checked_by,
                         options.approved_by,
                         options.supplements.rules.edition};
    if (job != nullptr) {
        if (job->design_temperature_degF) {
            const unit* temperature = system_unit(quantity::temperature, units);
            contents.design_rows.push_back(
                {"Design temperature",
                 fixed(from_us_units(*job->design_temperature_degF, *temperature), 1) + " " + temperature->spelling});
        }
        const std::pair<const char*, const std::string*> materials[] = {
            {"Flange material", &job->flange_material},
            {"Hub material", &job->hub_material},
            {"Bolt material", &job->bolt_material},
            {"Gasket material", &job->gasket_material},
        };
        for (const auto& [label, text] : materials)
            if (!text->empty()) contents.design_rows.push_back({label, *text});
    }
    contents.creator = std::string("qmr ") + program_version;
    contents.date = today();
    contents.file_name = options.design;
    if (bytes) contents.file_sha256 = sha256_hex(*bytes);
    contents.kind = flange_kind_text(composed.design);
    contents.options = option_rows(composed.design, given, verdict, judged ? &*judged : nullptr, units);
    // The faults alone: the hub question's answer is among the options.
    for (const std::string& message : composed.faults) contents.messages.push_back(cp437_to_utf8(message));
    if (composed.supplements.gasket && judged && gasket_note_of(composed.design, *judged, extras))
        contents.messages.push_back(gasket_note_message(*composed.supplements.gasket));
    std::string supplement = composed.supplement;

    if (judged && !judged->stop.empty()) {
        contents.verdict = "STOPPED";
        contents.messages.push_back(cp437_to_utf8(judged->stop));
        say("qmr package: " + options.design + ": " + judged->stop);
        status = exit_refused;
    } else if (judged) {
        for (std::size_t i = 0; i < judged->checks.size(); ++i)
            contents.checks.push_back(summary_row(judged->checks[i], judged->governing == i, units));
        const flange_design_record& d = composed.design;
        if (type_of(d) == flange_type_code::blind) {
            const int chosen = joint_efficiency_index(verdict.joint_efficiency);
            contents.actual_thickness = figure_with_unit(d.flange_thickness, dimension::length, units);
            // The thicknesses the verdict judged: by today's Code its own.
            const analysis_results_record& t = judged->code ? judged->code->results : composed.results;
            for (int i = 0; i < analysis_results_record::joint_efficiency_count; ++i)
                contents.covers.push_back({fixed(joint_efficiencies[i], 1),
                                           figure_with_unit(t.t_required_op[i], dimension::length, units),
                                           figure_with_unit(t.t_required_gs[i], dimension::length, units),
                                           i == chosen});
        }
        contents.calculation = calculation_of(options, given, composed, verdict, extras, *judged, units);
        contents.verdict = judged->pass ? "PASS" : "FAIL";
        // The sections after the report hold the figures of every added row.
        report_supplements figures = composed.supplements;
        figures.rigidity = judged->rigidity;
        figures.bolt_spacing = judged->bolt_spacing;
        supplement = supplement_text(figures);
        if (judged->rigidity_unchecked) say(rigidity_unchecked_note("package"));
    } else {
        contents.verdict = "STOPPED";
    }
    // Under today's Code the calculation is the body and the classic report
    // an appendix; under the classic rules the report is the body.
    const bool by_code = judged && judged->code.has_value();
    if (!composed.report.empty())
        contents.sections.push_back({by_code ? "Appendix A: the classic report, for comparison only; the verdict "
                                               "is the calculation's"
                                             : "Report",
                                     composed.report});
    if (!supplement.empty()) contents.sections.push_back({"Supplementary checks", supplement});
    if (geometry_passed(composed.outcome))
        contents.sheets = drawing_sheets(composed.design, contents.paper, options.design, hub_drawn(composed.design, answers));

    std::string error;
    const std::optional<std::string> pdf = writer.write(contents, error);
    if (!pdf) {
        say("qmr package: " + options.output + ": cannot compose the document: " + error);
        return exit_failure;
    }
    if (!write_output(options.output, *pdf, file_mode::binary)) return exit_failure;
    return status;
}

void add_package_command(CLI::App& app, int& exit_status) {
    auto package = std::make_shared<package_option_text>();
    CLI::App* command = app.add_subcommand(
        "package", "Write a design's calculation package as one PDF: summary, report and drawing to scale");
    command->add_option("design", package->design, "Design file (.qmr) or design document (.json)")->required();
    command->add_option("-o,--output", package->output, "The PDF document to write (- standard output)")
        ->option_text("FILE")
        ->required();
    add_analysis_options(command, package->analysis);
    add_supplement_options(command, package->supplements);
    command->add_flag("--no-rigidity", package->no_rigidity, "Leave the rigidity index J out of the checks")
        ->excludes("--rigidity");
    command->add_option("--efficiency", package->efficiency,
                        "Blind flange: joint efficiency E, 1.0 0.9 ... 0.4 (default 1.0)")
        ->option_text(efficiency_option_text());
    command->add_option("--title", package->title,
                        "The document's title (default from the job description)")
        ->option_text("T");
    command->add_option("--job", package->job, "The job's name or number (default the job description)")
        ->option_text("TEXT");
    command->add_option("--document-number", package->document_number, "The document's number")
        ->option_text("TEXT");
    command->add_option("--revision", package->revision, "The document's revision")->option_text("REV");
    command->add_option("--revision-note", package->revision_note,
                        "What this revision is (default \"Issued for review\")")
        ->option_text("TEXT");
    command->add_option("--prepared-by", package->prepared_by, "Name on the Prepared by line; the author")
        ->option_text("NAME");
    command->add_option("--checked-by", package->checked_by, "Name on the Checked by line")
        ->option_text("NAME");
    command->add_option("--approved-by", package->approved_by, "Name on the Approved by line")
        ->option_text("NAME");
    command->add_option("--units", package->units,
                        "Units of the calculation and the drawing: us or si (default: a design document's, else us)")
        ->check(CLI::IsMember({"us", "si"}));
    command->add_option("--paper", package->paper, "Paper size: a4 (default) or letter")
        ->check(CLI::IsMember({"a4", "letter"}));
    command->callback([package, &exit_status] { exit_status = run_package(*package); });
}
