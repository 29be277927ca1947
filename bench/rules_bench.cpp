// The client builds a short-lived rules engine for every check, even on mouse moves: building a
// standard engine and classifying a full hand must stay cheap (target: median under 5 us).

#include <benchmark/benchmark.h>

#include <algorithm>

#include "peers/table/table_host.h"
#include "rules/mavo_rules.h"
#include "rules/rules_random.h"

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

namespace {

// A hint for a full hand against a four-card lead (a tractor of spades with hearts trump).
void BM_PickFollowCards25(benchmark::State& state) {
    CMavoRules rules = MakeStandardMavoRules();
    int hand[HAND_LIST_SIZE];
    ClearCardList(hand, HAND_LIST_SIZE);
    std::copy(kHand, kHand + 25, hand);
    int lead[HAND_LIST_SIZE];
    ClearCardList(lead, HAND_LIST_SIZE);
    const int tractor[4] = {82, 95, 83, 96};  // "6"-"6"-"7"-"7" of spades
    std::copy(tractor, tractor + 4, lead);
    int out[HAND_LIST_SIZE];
    for (auto _ : state) {
        rules.PickFollowCards(hand, HAND_LIST_SIZE, out, 3, 4, lead, 2, 9);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PickFollowCards25);

}  // namespace

namespace {

// Whole hands of four automatic players (deal, calls, bury, counter-calls, 25 tricks with every
// play validated, the result), one table on one core; items per second = hands per second.
void BM_SimulatedHand(benchmark::State& state) {
    CSeededRulesRandom random(7);
    IRulesRandom* previous = SetRulesRandom(&random);
    CTableHost host(1);
    host.SeatPlayers();
    for (auto _ : state) {
        if (!host.PlayHand()) {
            state.SkipWithError(host.Error().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    SetRulesRandom(previous);
}
BENCHMARK(BM_SimulatedHand)->Unit(benchmark::kMicrosecond);

}  // namespace
