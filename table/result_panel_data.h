// The block the table view fills from a hand's result and hands to the round-result panel: 54 ints,
// the four chair names among them. The panel draws it; ints 7, 13, 14, 52 and 53 are the view's own.
#pragma once

#include <cstddef>

struct RESULT_PANEL_DATA {
    int scores[4];          // 0..3: each chair's score for the hand
    int bottomPoints;       // 4
    int bottomMultiplier;   // 5
    int nextBanker;         // 6: a chair, 0..3 when valid
    int nextBankerViewPos;  // 7
    int levels[4];          // 8..11: each chair's level after the hand
    int endReason;          // 12: 0 when no trump was called (the hand is void)
    int banker;             // 13
    int bankerViewPos;      // 14
    int completedRounds;    // 15
    int attackerPoints;     // 16: the bottom included
    int throwBalance;       // 17: failed throws
    int bankerLevelDrop;    // 18
    int attackerLevelDrop;  // 19
    char names[4][32];      // 20..51: by chair, not necessarily terminated
    int bankerSideWon;      // 52
    int ownSeatIndex;       // 53
};

static_assert(sizeof(RESULT_PANEL_DATA) == 216);
static_assert(offsetof(RESULT_PANEL_DATA, nextBanker) == 6 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, levels) == 8 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, endReason) == 12 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, completedRounds) == 15 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, attackerPoints) == 16 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, attackerLevelDrop) == 19 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, names) == 20 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, bankerSideWon) == 52 * 4);
static_assert(offsetof(RESULT_PANEL_DATA, ownSeatIndex) == 53 * 4);
