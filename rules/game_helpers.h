#pragma once
// Card code, kinds, and the small stateless helpers of the rules engine.
//
// A card is 0..107: suit = code / 26 (0 diamonds, 1 clubs, 2 hearts, 3 spades, 4 jokers from 104),
// face = code % 13 + 1 (1 = "2" .. 13 = "A"; jokers 1 small, 2 big). -1 (or anything outside 0..107)
// is "no card" and never indexes a kind array. Kind = suit * 14 + face.

#include <cstddef>

#include "platform/base/collections.h"
#include "platform/base/types.h"

// Card-list and kind-vector sizes.
constexpr int CARD_COUNT = 108;
constexpr int KIND_VECTOR_SIZE = 64;
constexpr int PLAY_LIST_SIZE = 64;
constexpr int HAND_LIST_SIZE = 33;
constexpr int BOTTOM_LIST_SIZE = 8;
constexpr int MAX_CHAIRS = 8;

typedef int KIND_VECTOR[KIND_VECTOR_SIZE];

// Play types: a play has exactly one.
constexpr int PT_SINGLE = 1;
constexpr int PT_PAIR = 2;
constexpr int PT_TRIPLE = 4;
constexpr int PT_TRACTOR = 16;
constexpr int PT_TRIPLE_TRACTOR = 32;
constexpr int PT_FIVE_TEN_KING = 64;
constexpr int PT_THROW = 256;

// Option word bits.
constexpr int OPT_CALL_JOKERS = 0x1;
constexpr int OPT_COUNTER_BY_SUIT = 0x2;
constexpr int OPT_SELF_COUNTER = 0x4;
constexpr int OPT_REINFORCE = 0x8;
constexpr int OPT_FIRST_CALL_STANDS = 0x10;
constexpr int OPT_FOLLOW_PATTERN = 0x20;
constexpr int OPT_THROW = 0x40;
constexpr int OPT_THROW_SIMPLE = 0x80;
constexpr int OPT_THROW_BY_KIND = 0x100;
constexpr int OPT_FORCE_LARGEST = 0x200;
constexpr int OPT_FORCE_LOWEST = 0x400;
constexpr int OPT_LEVEL_ORDER = 0x800;
constexpr int OPT_LEVEL_RUN = 0x1000;
constexpr int OPT_WRAP_TRACTOR = 0x2000;
constexpr int OPT_ROUND_RESET = 0x4000;
constexpr int OPT_NO_GAP_RUN = 0x8000;
constexpr int OPT_THROW_OTHERS_ONLY = 0x10000;
constexpr int OPT_FORCE_BY_COMBO = 0x20000;
constexpr int OPT_BID_ALL = 0x100000;
constexpr int OPT_BID_LOW_WINS = 0x200000;
constexpr int OPT_NO_DEPOSIT_CHECK = 0x400000;
constexpr int OPT_USER_FLAG_ON = 0x1000000;
constexpr int OPT_MAX_VALUE = 0x2000000;
constexpr int OPT_DEFICIT_BASE = 0x4000000;

// Status word bits.
constexpr int TS_PLAYING = 0x1;
constexpr int TS_BIDDING = 0x2;
constexpr int TS_CALLING = 0x4;
constexpr int TS_BURYING = 0x8;
constexpr int TS_TRICKS = 0x100;
constexpr int TS_TRICK_OPEN = 0x200;
constexpr int TS_EXTRA = 0x1000;
constexpr int TS_COUNTER_CALL = 0x10000;

// Chair state word bits.
constexpr int CHAIR_READY = 0x2;
constexpr int CHAIR_PASSED = 0x4;

// Card status in the card table.
constexpr int CS_NONE = 0;
constexpr int CS_IN_HAND = 1;
constexpr int CS_BURIED = 2;
constexpr int CS_PLAYED = -1;
constexpr int CS_TAKEN = -2;

// One physical card of the hand being played, in deck order.
struct CARD_ENTRY {
    int card;
    int suit;
    int face;
    int status;
    int owner;
    int spare1;  // -1 from a shuffle, 0 from a test deal
    int spare2;
};
static_assert(sizeof(CARD_ENTRY) == 28);

typedef CArray<CARD_ENTRY, const CARD_ENTRY&> CCardTable;

// The host's score-level titles: 36-byte records keyed by score level.
struct LEVEL_TITLE {
    int key;
    char title[32];  // GBK, may lack a terminator
};
static_assert(sizeof(LEVEL_TITLE) == 36);

typedef CMap<int, int, LEVEL_TITLE, const LEVEL_TITLE&> CLevelTitleMap;

inline bool IsCardCode(int card) {
    return card >= 0 && card < CARD_COUNT;
}

int CardSuit(int card);
int CardFace(int card);

// Card lists.
int ClearCardList(int* list, int n);
int CountCardIds(const int* list, int n);
int FirstCard(const int* list, int n);
int HasNoDuplicates(const int* list, int n);
int ContainsCard(const int* list, int n, int card);

// Integer arrays and kind vectors (entry 0 of a kind vector is never looked at).
int FirstNonZeroIndex(const int* ints, int n);
int SumInts(const int* ints, int n);
int CoversKinds(const int* a, const int* b, int n);
int SubtractKinds(int* a, const int* b, int n);
int AddKinds(int* a, const int* b, int n);
int MoveKinds(int* from, int* to, int limit, int step, int n);

int CopyCardTable(CCardTable& destination, const CCardTable& source);

// Randomness, all through the rules generator (rules_random.h). The seed arguments that spread
// tables apart are kept for the callers' sake; one well-seeded generator already does that.
int RandomBelow(int n);
int RollTwoDice(int* out1, int* out2, int seed);
int RandomPermutation(CDWordArray& out, int n, int seed);

int ElapsedSince(DWORD start, int* seconds, int* minutes, int cap);

// Score levels and settlement factors.
int ScoreLevel(int score, int unit);
int BaseByMinScore(const int* scores, int n, int unit);
int StakeFactor(const int* values, int b, int n);
// Copies the title of a score level into out (outSize bytes, always terminated, never splitting a
// double-byte character); 1 when found, 0 (out untouched) when absent.
int FindLevelTitle(const CLevelTitleMap& titles, int level, char* out, size_t outSize);

// Word arrays.
int AllHaveBits(const int* words, int n, int mask);
int AnyHasBits(const int* words, int n, int mask);
int AllHaveBit2(const int* words, int n);
int AllHaveBit4(const int* words, int n);
int AllHaveBit4000(const int* words, int n);
