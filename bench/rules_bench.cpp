// The client builds a short-lived rules engine for every check, even on mouse moves: building a
// standard engine and classifying a full hand must stay cheap (target: median under 5 us).

#include <benchmark/benchmark.h>

#include "rules/mavo_rules.h"

namespace {

// 25 cards of a hand: a mix of suits, pairs, trumps.
const int kHand[25] = {0,   13, 1,  14, 5,  30, 43, 56, 57, 60, 3,  55, 104,
                       105, 78, 79, 91, 92, 65, 66, 70, 8,  21, 40, 99};

void BM_BuildStandardEngine(benchmark::State& state) {
    for (auto _ : state) {
        CMavoRules rules = MakeStandardMavoRules();
        benchmark::DoNotOptimize(&rules);
    }
}
BENCHMARK(BM_BuildStandardEngine);

void BM_BuildAndClassify25(benchmark::State& state) {
    for (auto _ : state) {
        CMavoRules rules = MakeStandardMavoRules();
        benchmark::DoNotOptimize(rules.GetPlayType(kHand, 25, 2, 6));
    }
}
BENCHMARK(BM_BuildAndClassify25);

// A tractor is the costliest classification: the run is sorted and walked.
void BM_ClassifyTractor(benchmark::State& state) {
    CMavoRules rules = MakeStandardMavoRules();
    const int tractor[8] = {30, 43, 31, 44, 32, 45, 33, 46};  // "6".."9" pairs of clubs
    for (auto _ : state) benchmark::DoNotOptimize(rules.GetPlayType(tractor, 8, 3, 10));
}
BENCHMARK(BM_ClassifyTractor);

}  // namespace
