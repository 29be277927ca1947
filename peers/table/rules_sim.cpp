// Plays whole matches of four automatic players over many seeds and checks the table after
// every step: rules_sim --seeds 1-500 --hands 40 [--no-check] [--quiet] [--verbose]

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peers/table/table_host.h"
#include "rules/rules_random.h"

namespace {

// Reads "7" as 7 to 7 and "1-500" as 1 to 500. Text with no leading number, a missing end ("1-"),
// trailing characters or a falling range ("5-3") gives false, though `first` and `last` may
// already have been overwritten.
bool ParseRange(const char* text, long* first, long* last) {
    char* end = nullptr;
    *first = std::strtol(text, &end, 10);
    if (end == text) return false;
    if (*end == '\0') {
        *last = *first;
        return true;
    }
    // strtol takes a leading minus as a sign, so "-3-5" reads as -3 to 5: the dash tested here is
    // the one after the first number.
    if (*end != '-') return false;
    const char* rest = end + 1;
    *last = std::strtol(rest, &end, 10);
    return end != rest && *end == '\0' && *last >= *first;
}

// Seconds from an arbitrary origin, so just the difference of two readings means something. The
// monotonic clock keeps the rate below right when the wall clock is set during a run.
double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Returns 2 for main to hand on, apart from the 1 of a failed hand.
int Usage() {
    std::fprintf(stderr,
                 "usage: rules_sim [--seeds FIRST-LAST] [--hands N] [--no-check] [--quiet] [--verbose]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long firstSeed = 1, lastSeed = 50, hands = 20;
    bool checking = true, quiet = false, verbose = false;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value falls through the whole chain to Usage.
        if (!std::strcmp(argv[i], "--seeds") && i + 1 < argc) {
            if (!ParseRange(argv[++i], &firstSeed, &lastSeed)) return Usage();
        } else if (!std::strcmp(argv[i], "--hands") && i + 1 < argc) {
            char* end = nullptr;
            hands = std::strtol(argv[++i], &end, 10);
            if (*end || hands < 1) return Usage();
        } else if (!std::strcmp(argv[i], "--no-check")) {
            checking = false;
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet = true;
        } else if (!std::strcmp(argv[i], "--verbose")) {
            verbose = true;
        } else {
            return Usage();
        }
    }

    long played = 0;
    double start = Now();
    for (long seed = firstSeed; seed <= lastSeed; ++seed) {
        // The generator is declared before the host, so it outlives it, and is installed before
        // the host is built. A seed therefore plays the same match whichever range it is part of.
        CSeededRulesRandom random(static_cast<uint64_t>(seed));
        IRulesRandom* previous = SetRulesRandom(&random);
        // Seed 250 plays at table 50.
        CTableHost host(static_cast<int>(seed % 100));
        host.SeatPlayers();
        host.SetChecking(checking);
        for (long hand = 0; hand < hands; ++hand) {
            if (!host.PlayHand()) {
                std::fprintf(stderr, "seed %ld, hand %ld: %s\n", seed, hand + 1, host.Error().c_str());
                // `random` lives on this stack frame, so the earlier generator goes back before
                // the return as well as at the loop's end.
                SetRulesRandom(previous);
                return 1;
            }
            ++played;
            if (verbose) {
                const HAND_RESULT& r = host.LastResult();
                std::printf(
                    "  bout %d banker %d trump %d: attackers %d points, next banker %d, deltas %d %d %d %d,"
                    " levels %d %d %d %d, rounds %d, lost %d/%d\n",
                    r.boutNumber, r.bankerChair, host.Rules().GetTrumpSuit(), r.attackerPoints, r.nextBanker,
                    r.scoreDeltas[0], r.scoreDeltas[1], r.scoreDeltas[2], r.scoreDeltas[3], r.chairLevels[0],
                    r.chairLevels[1], r.chairLevels[2], r.chairLevels[3], r.roundsCompleted,
                    r.bankerLevelsLost, r.attackerLevelsLost);
            }
        }
        SetRulesRandom(previous);
        if (!quiet)
            std::printf("seed %ld: %d hands, levels %d %d %d %d\n", seed, host.HandsPlayed(),
                        host.Rules().GetChairLevel(0), host.Rules().GetChairLevel(1),
                        host.Rules().GetChairLevel(2), host.Rules().GetChairLevel(3));
    }
    double seconds = Now() - start;
    std::printf("%ld hands in %.2f s (%.0f hands/s)%s\n", played, seconds,
                seconds > 0 ? played / seconds : 0.0, checking ? ", checked after every step" : "");
    return 0;
}
