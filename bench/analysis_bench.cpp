// Speed of the flange factors and of each analysis on the worked examples.
// Target: a full raised-face analysis (factors and Appendix 2) under 200 ns.
#include <benchmark/benchmark.h>

#include "analysis/analysis_run.h"
#include "analysis/flange_design.h"
#include "analysis/prompt.h"
#include "testing/worked_designs.h"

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

// The worked examples.  The flat face here also carries the raised face's
// gasket factor m = 3.0 and the blind flange an external moment of 1000
// in-lb, as these benchmarks always have; neither enters those results.
void load_raised_face() {
    load_raised_face_example();
    set_prompt(&quiet);
}

void load_flat_face() {
    load_flat_face_example();
    flange_design.gasket_m = 3.0;
    set_prompt(&quiet);
}

void load_blind_flange() {
    load_blind_flange_example();
    external_moment = 1000.0;
    set_prompt(&quiet);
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
