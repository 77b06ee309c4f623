// Speed of the flange factors and of each analysis on the worked examples.
// Target: a full raised-face analysis (factors and Appendix 2) under 200 ns.
#include <benchmark/benchmark.h>

#include "analysis/analysis_run.h"
#include "analysis/flange_design.h"
#include "analysis/prompt.h"

namespace {

// The worked examples never show anything; the head factor stays 0.3.
class silent_prompt final : public prompt_interface {
public:
    void message_box(bell, const std::string&) override {}
    char question_box(bell, const std::string&) override { return 'O'; }
    char dialog(bell, int, int, const std::vector<std::string>&,
                const std::vector<prompt_button>&) override {
        return 'I';
    }
    double ask_head_factor(double current) override { return current; }
};

silent_prompt quiet;

void load_common() {
    clear_inputs();
    clear_results();
    set_prompt(&quiet);
    flange_design_record& d = flange_design;
    d.flange_category = 1;
    d.flange_od = 20.0;
    d.flange_id = 10.0;
    d.bolt_circle = 17.0;
    d.bolt_hole_diameter = 1.0;
    d.flange_thickness = 2.0;
    d.g0 = 0.5;
    d.g1 = 1.0;
    d.hub_length = 2.0;
    d.gasket_od = 12.5;
    d.gasket_id = 11.0;
    d.gasket_width = 0.3;
    d.gasket_m = 3.0;
    d.gasket_y = 10000.0;
    d.bolt_allowable_ambient = 25000.0;
    d.bolt_allowable_design = 20000.0;
    d.pressure = 300.0;
    external_moment = 1000.0;
    design_defined = 1;
}

void load_raised_face() {
    load_common();
    flange_design.flange_type = 2;
    flange_design.bolt_count = 12;
    flange_design.bolt_area = 0.419;
}

void load_flat_face() {
    load_common();
    flange_design_record& d = flange_design;
    d.flange_type = 1;
    d.spacer_thickness = 0.25;
    d.contact_distance = 1.25;
    d.bolt_count = 16;
    d.threaded_ends = 2;
    d.bolt_diameter = 0.875;
    d.bolt_area = 1.5;
    d.flange_modulus = 2.9e7;
    d.bolt_modulus = 3.0e7;
}

void load_blind_flange() {
    load_common();
    flange_design_record& d = flange_design;
    d.flange_type = 0;
    d.flange_category = 0;
    d.g0 = 0.0;
    d.g1 = 0.0;
    d.hub_length = 0.0;
    d.bolt_count = 12;
    d.bolt_area = 3.0;
    d.flange_allowable = 17500.0;
    head_factor = 0.3;
}

void flange_factors_integral(benchmark::State& state) {
    load_raised_face();
    for (auto _ : state) {
        clear_results();
        compute_flange_factors();
        benchmark::DoNotOptimize(analysis_results);
    }
}
BENCHMARK(flange_factors_integral);

void flange_factors_loose(benchmark::State& state) {
    load_raised_face();
    flange_design.flange_category = 2;
    for (auto _ : state) {
        clear_results();
        compute_flange_factors();
        benchmark::DoNotOptimize(analysis_results);
    }
}
BENCHMARK(flange_factors_loose);

// Factors computed once; the analysis alone.
void appendix_2_only(benchmark::State& state) {
    load_raised_face();
    compute_flange_factors();
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyze_appendix_2());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(appendix_2_only);

// What Analyze computes for a raised-face flange: clearing, factors, analysis.
void raised_face_full(benchmark::State& state) {
    load_raised_face();
    for (auto _ : state) {
        clear_results();
        compute_flange_factors();
        benchmark::DoNotOptimize(analyze_appendix_2());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(raised_face_full);

void flat_face_full(benchmark::State& state) {
    load_flat_face();
    for (auto _ : state) {
        clear_results();
        compute_flange_factors();
        benchmark::DoNotOptimize(analyze_appendix_y());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(flat_face_full);

void appendix_y_only(benchmark::State& state) {
    load_flat_face();
    compute_flange_factors();
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyze_appendix_y());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(appendix_y_only);

void ug34(benchmark::State& state) {
    load_blind_flange();
    for (auto _ : state) {
        clear_results();
        benchmark::DoNotOptimize(analyze_ug34());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ug34);

// The whole screenless run: checks, clearing, factors, analysis, mark.
void raised_face_run(benchmark::State& state) {
    load_raised_face();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_analysis_steps());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(raised_face_run);

}  // namespace
