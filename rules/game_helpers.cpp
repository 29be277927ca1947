/*
 * Decodes card codes, scans card lists and kind vectors, and does the arithmetic for random draws,
 * elapsed time and score levels. The functions work on caller-owned arrays whose length comes in
 * as n. The integer sum and the stake factor are built in 64 bits and clamped by Saturate.
 * BaseByMinScore chains LowestOf and ScoreLevel, whose result indexes the table of bases.
 */
#include "rules/game_helpers.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "rules/rules_random.h"

namespace {

int Saturate(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Must stay ascending and as long as kLevelBases: ScoreLevel scans it from the end, and the index
// it finds also picks the base.
const int kLevelThresholds[20] = {0,    10,   30,   60,    100,   200,   400,   640,   920,   1240,
                                  2140, 4640, 7390, 10390, 13640, 20640, 35640, 51640, 68640, 86640};
const int kLevelBases[20] = {1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

int LowestOf(const int* values, int n) {
    int lowest = values[0];
    for (int i = 1; i < n; ++i) lowest = std::min(lowest, values[i]);
    return lowest;
}

}  // namespace

int CardSuit(int card) {
    return IsCardCode(card) ? card / 26 : -1;
}

int CardFace(int card) {
    if (!IsCardCode(card)) return 0;
    // Jokers alternate small and big from 104: 106 gives (106 - 104) % 2 + 1 = 1, where the
    // formula for the suits would give 3.
    if (card >= 104) return (card - 104) % 2 + 1;
    return card % 13 + 1;
}

int ClearCardList(int* list, int n) {
    for (int i = 0; i < n; ++i) list[i] = -1;
    return -1;
}

int CountCardIds(const int* list, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] >= 0) ++count;
    return count;
}

int FirstCard(const int* list, int n) {
    for (int i = 0; i < n; ++i)
        if (list[i] != -1) return list[i];
    return -1;
}

int HasNoDuplicates(const int* list, int n) {
    for (int i = 0; i < n; ++i) {
        if (list[i] == -1) continue;
        for (int j = i + 1; j < n; ++j)
            if (list[j] == list[i]) return 0;
    }
    return 1;
}

int ContainsCard(const int* list, int n, int card) {
    // Without this, asking for -1 would match an empty slot.
    if (card < 0) return 0;
    for (int i = 0; i < n; ++i)
        if (list[i] == card) return 1;
    return 0;
}

int FirstNonZeroIndex(const int* ints, int n) {
    for (int i = 0; i < n; ++i)
        if (ints[i] != 0) return i;
    // 0 also stands for an array without a nonzero entry, so it does not prove that entry 0 is
    // set.
    return 0;
}

int SumInts(const int* ints, int n) {
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) sum += ints[i];
    return Saturate(sum);
}

int CoversKinds(const int* a, const int* b, int n) {
    for (int k = 1; k < n; ++k)
        if (b[k] != 0 && a[k] < b[k]) return 0;
    return 1;
}

int SubtractKinds(int* a, const int* b, int n) {
    for (int k = 1; k < n; ++k) {
        if (b[k] == 0) continue;
        // Kinds below k have already been reduced when this returns 0; a caller that needs all or
        // nothing checks CoversKinds first.
        if (a[k] < b[k]) return 0;
        a[k] -= b[k];
    }
    return 1;
}

int AddKinds(int* a, const int* b, int n) {
    for (int k = 1; k < n; ++k) a[k] += b[k];
    return 1;
}

int MoveKinds(int* from, int* to, int limit, int step, int n) {
    // Counts kinds touched, not cards: with limit 2 and step 1, two kinds lose one card each.
    int moved = 0;
    for (int k = 1; k < n && moved < limit; ++k) {
        if (from[k] == 0) continue;
        to[k] += step;
        from[k] -= step;
        ++moved;
    }
    return moved;
}

int CopyCardTable(CCardTable& destination, const CCardTable& source) {
    destination.RemoveAll();
    for (int i = 0; i < source.GetSize(); ++i) destination.Add(source[i]);
    return static_cast<int>(destination.GetSize());
}

int RandomBelow(int n) {
    return RulesRandomBelow(n);
}

int RollTwoDice(int* out1, int* out2, int /*seed*/) {
    *out1 = RulesRandomBelow(6) + 1;
    *out2 = RulesRandomBelow(6) + 1;
    return 1;
}

int RandomPermutation(CDWordArray& out, int n, int /*seed*/) {
    if (n <= 0) return 1;
    std::vector<DWORD> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = static_cast<DWORD>(i);
    // Fisher-Yates: every order equally likely, n draws.
    for (int i = n - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[RulesRandomBelow(i + 1)]);
    // Appends to out, so earlier contents stay in front.
    for (DWORD v : order) out.Add(v);
    return 1;
}

int ElapsedSince(DWORD start, int* seconds, int* minutes, int cap) {
    if (start == 0) {
        *seconds = 0;
        *minutes = 0;
        return 0;
    }
    // Unsigned subtraction gives the right span even when the tick counter has wrapped once since
    // start.
    DWORD elapsed = (GetTickCount() - start) / 1000;
    int secs = elapsed > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(elapsed);
    // A time over the cap counts as 0, not as the cap: 3601 seconds with cap 3600 gives 0.
    if (secs > cap) secs = 0;
    *seconds = secs;
    *minutes = secs / 60;
    return 1;
}

int ScoreLevel(int score, int unit) {
    if (score <= 0) return 0;
    for (int k = 19; k >= 0; --k)
        if (static_cast<int64_t>(score) >= static_cast<int64_t>(unit) * kLevelThresholds[k]) return k;
    return 0;
}

int BaseByMinScore(const int* scores, int n, int unit) {
    if (n <= 0) return kLevelBases[0];
    return kLevelBases[ScoreLevel(LowestOf(scores, n), unit)];
}

int StakeFactor(const int* values, int b, int n) {
    int lowest = n > 0 ? std::max(LowestOf(values, n), 100) : 100;
    int ratio = lowest / 100;  // >= 1
    // Keeps the highest power of two within ratio: a lowest value of 750 gives ratio 7 and power
    // 4, and with b = 25 the factor is 4 * 3 = 12.
    int64_t power = int64_t{1} << (std::bit_width(static_cast<unsigned>(ratio)) - 1);
    return Saturate(power * (static_cast<int64_t>(b / 10) + 1));
}

int FindLevelTitle(const CLevelTitleMap& titles, int level, char* out, size_t outSize) {
    LEVEL_TITLE record;
    if (!titles.Lookup(level, record)) return 0;
    // One zeroed byte more than the title ends the string even when all 32 bytes are used.
    char title[sizeof(record.title) + 1] = {};
    std::copy(record.title, record.title + sizeof(record.title), title);
    GbkCopyTruncated(out, outSize, title);
    return 1;
}

int AllHaveBits(const int* words, int n, int mask) {
    // A word needs every bit of mask; an empty array passes here and fails in AnyHasBits.
    for (int i = 0; i < n; ++i)
        if ((words[i] & mask) != mask) return 0;
    return 1;
}

int AnyHasBits(const int* words, int n, int mask) {
    for (int i = 0; i < n; ++i)
        if ((words[i] & mask) == mask) return 1;
    return 0;
}

int AllHaveBit2(const int* words, int n) {
    return AllHaveBits(words, n, 0x2);
}
int AllHaveBit4(const int* words, int n) {
    return AllHaveBits(words, n, 0x4);
}
int AllHaveBit4000(const int* words, int n) {
    return AllHaveBits(words, n, 0x4000);
}
