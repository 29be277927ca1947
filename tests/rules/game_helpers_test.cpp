/*
 * Checks the small helpers the rules engine is built on, one group at a time: card codes and
 * lists, counts per kind, score steps, elapsed time, random numbers, titles, flag words and card
 * tables. Most are plain functions, tested with tables of inputs chosen at the edges of their
 * ranges. Time and randomness come from replaceable global sources, so two fixtures install a
 * controlled source before each test and restore the former one afterwards.
 */
#include "rules/game_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"
#include "rules/rules_random.h"

namespace {

// Within a suit's 26 codes the second copy repeats the faces: 68 is 2 * 26 + 16, and 16 - 13 = 3
// gives face 4, the same as 55. Codes 104 to 107 are the jokers, suit 4, and a code outside 0 to
// 107 gives suit -1 and face 0.
TEST(CardCode, SuitAndFaceOfEveryRange) {
    struct Case {
        int card, suit, face;
    } cases[] = {
        {0, 0, 1},   {3, 0, 4},   {12, 0, 13}, {13, 0, 1},   {16, 0, 4},  {25, 0, 13},  {26, 1, 1},
        {51, 1, 13}, {55, 2, 4},  {68, 2, 4},  {77, 2, 13},  {78, 3, 1},  {103, 3, 13}, {104, 4, 1},
        {105, 4, 2}, {106, 4, 1}, {107, 4, 2}, {108, -1, 0}, {-1, -1, 0}, {-7, -1, 0},  {1000, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(CardSuit(c.card), c.suit);
        EXPECT_EQ(CardFace(c.card), c.face);
    }
}

// Gaps may stand anywhere in a list, not just at its end, and code 0 is a real card. That is why
// 5, -1, 7, 5, -1, 0 counts as four cards.
TEST(CardLists, ClearCountFirstAndContains) {
    int list[6] = {5, -1, 7, 5, -1, 0};
    EXPECT_EQ(CountCardIds(list, 6), 4);
    EXPECT_EQ(FirstCard(list + 1, 5), 7);
    EXPECT_EQ(HasNoDuplicates(list, 6), 0);
    EXPECT_EQ(HasNoDuplicates(list, 3), 1);
    EXPECT_EQ(ContainsCard(list, 6, 0), 1);
    EXPECT_EQ(ContainsCard(list, 6, -1), 0);  // -1 is "no card", never "contained"
    EXPECT_EQ(ClearCardList(list, 6), -1);
    EXPECT_EQ(CountCardIds(list, 6), 0);
    EXPECT_EQ(FirstCard(list, 6), -1);
    EXPECT_EQ(HasNoDuplicates(list, 6), 1);  // repeated -1 entries are not duplicates
}

// Kinds are numbered from 1, so slot 0 carries no cards. The 5 in b[0] would break the cover test
// and change a[0] if it were read.
TEST(KindVectors, EntryZeroIsNeverLookedAt) {
    int a[4] = {0, 2, 1, 0};
    int b[4] = {5, 1, 1, 0};
    EXPECT_EQ(CoversKinds(a, b, 4), 1);
    EXPECT_EQ(AddKinds(a, b, 4), 1);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(a[2], 2);
}

// Kind 2 is short, 0 held against 1 wanted, and the call returns 0 with kind 1 already reduced. A
// caller that needs all or nothing has to ask CoversKinds first.
TEST(KindVectors, SubtractStopsAtTheFirstShortKind) {
    int a[5] = {0, 2, 0, 3, 1};
    int b[5] = {0, 1, 1, 1, 0};
    EXPECT_EQ(CoversKinds(a, b, 5), 0);
    EXPECT_EQ(SubtractKinds(a, b, 5), 0);
    // Entries before the short kind are already subtracted; the rest are untouched.
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[3], 3);
}

// One card each is moved from kinds 1 and 3, which uses up the limit of two, so kind 4 is not
// reached. Kind 1 holds two cards and still gives only one.
TEST(KindVectors, MoveKindsHonoursTheLimit) {
    int from[6] = {9, 2, 0, 1, 2, 0};
    int to[6] = {};
    EXPECT_EQ(MoveKinds(from, to, 2, 1, 6), 2);
    EXPECT_EQ(from[0], 9);
    EXPECT_EQ(to[1], 1);
    EXPECT_EQ(to[3], 1);
    EXPECT_EQ(to[4], 0);
    EXPECT_EQ(from[4], 2);
}

// The unit scales the thresholds: level 1 starts at 10 with unit 1 and at 20 with unit 2, so 19
// still gives 0 there. Negative scores count as level 0, and 19 is the level even for the largest
// int.
TEST(ScoreHelpers, ScoreLevelThresholds) {
    struct Case {
        int score, unit, level;
    } cases[] = {
        {0, 1, 0},      {-5, 1, 0},     {9, 1, 0},        {10, 1, 1}, {29, 1, 1}, {30, 1, 2},
        {86639, 1, 18}, {86640, 1, 19}, {INT_MAX, 1, 19}, {20, 2, 1}, {19, 2, 0}, {INT_MAX, 100000, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " unit " << c.unit);
        EXPECT_EQ(ScoreLevel(c.score, c.unit), c.level);
    }
}

TEST(ScoreHelpers, BaseTakesTheLowestScore) {
    // The lowest score stands in the middle, so neither the first nor the last entry would give
    // the right base.
    int scores[3] = {5000, 35, 100000};
    EXPECT_EQ(BaseByMinScore(scores, 3, 1), 3);  // 35 is level 2
    int high[2] = {86640, 90000};
    EXPECT_EQ(BaseByMinScore(high, 2, 1), 190);
}

// The lowest value, divided by 100 in whole numbers, is rounded down to a power of two, and the
// second argument may multiply it. For 400 and 25 that is 4 * (2 + 1) = 12.
TEST(ScoreHelpers, StakeFactorPowersOfTwoAndNoOverflow) {
    struct Case {
        std::vector<int> values;
        int b, factor;
    } cases[] = {
        {{50, 1000}, 0, 1},                                            // lowest raised to 100: 2^0
        {{399, 500}, 0, 2},                                            // 399 / 100 = 3: 2^1
        {{400, 800}, 25, 12},                                          // 2^2 * (25 / 10 + 1)
        {{-1, 800}, -1, 1},   {{INT_MAX, INT_MAX}, INT_MAX, INT_MAX},  // saturates instead of wrapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values[0]);
        EXPECT_EQ(StakeFactor(c.values.data(), c.b, static_cast<int>(c.values.size())), c.factor);
    }
}

class ClockTest : public testing::Test {
protected:
    void SetUp() override { m_previous = SetClock(&m_clock); }
    void TearDown() override { SetClock(m_previous); }
    // Starts well above zero, because ElapsedSince takes a start of 0 to mean that nothing was
    // started.
    ManualClock m_clock{1'000'000};
    IClock* m_previous = nullptr;
};

TEST_F(ClockTest, ElapsedSinceWithCap) {
    // Preset to -1 so that the zeros checked below must have been written by the call.
    int seconds = -1, minutes = -1;
    EXPECT_EQ(ElapsedSince(0, &seconds, &minutes, 100), 0);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(minutes, 0);

    DWORD start = GetTickCount();
    m_clock.Advance(150'000);
    EXPECT_EQ(ElapsedSince(start, &seconds, &minutes, 100), 1);
    EXPECT_EQ(seconds, 0);  // beyond the cap
    EXPECT_EQ(minutes, 0);
    // The same 150 seconds now lie under the cap. Minutes are whole minutes of the full time, 150
    // / 60 = 2, not an addition to the seconds.
    EXPECT_EQ(ElapsedSince(start, &seconds, &minutes, 1000), 1);
    EXPECT_EQ(seconds, 150);
    EXPECT_EQ(minutes, 2);
}

class SeededRandomTest : public testing::Test {
protected:
    void SetUp() override { m_previous = SetRulesRandom(&m_random); }
    void TearDown() override { SetRulesRandom(m_previous); }
    // Each test gets its own fixture object, so each one starts at the beginning of the seed's
    // sequence.
    CSeededRulesRandom m_random{42};
    IRulesRandom* m_previous = nullptr;
};

TEST_F(SeededRandomTest, PermutationIsAPermutationAndAppends) {
    CDWordArray order;
    // An entry already in the array must stay in front, which is why the permutation is read from
    // index 1.
    order.Add(999);
    EXPECT_EQ(RandomPermutation(order, 108, 7), 1);
    ASSERT_EQ(order.GetSize(), 109);
    EXPECT_EQ(order[0], 999u);
    std::vector<DWORD> values;
    for (int i = 1; i < 109; ++i) values.push_back(order[i]);
    std::sort(values.begin(), values.end());
    for (int i = 0; i < 108; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], static_cast<DWORD>(i));
}

TEST_F(SeededRandomTest, ReplacedGeneratorRepeats) {
    CDWordArray first, second;
    RandomPermutation(first, 108, 0);
    CSeededRulesRandom again(42);
    SetRulesRandom(&again);
    RandomPermutation(second, 108, 0);
    // The local generator ends with this test body, before TearDown runs, so it must not stay
    // installed.
    SetRulesRandom(&m_random);
    ASSERT_EQ(first.GetSize(), second.GetSize());
    bool same = true;
    for (int i = 0; i < first.GetSize(); ++i) same = same && first[i] == second[i];
    EXPECT_TRUE(same);
}

TEST_F(SeededRandomTest, DiceAndRandomBelowStayInRange) {
    bool seen[7] = {};
    // Both dice are recorded over 600 rolls, which makes a missing face a sign of a wrong range
    // and not of bad luck.
    for (int i = 0; i < 600; ++i) {
        int a = 0, b = 0;
        ASSERT_EQ(RollTwoDice(&a, &b, i), 1);
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 6);
        ASSERT_GE(b, 1);
        ASSERT_LE(b, 6);
        seen[a] = seen[b] = true;
        int r = RandomBelow(4);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 4);
    }
    EXPECT_TRUE(std::all_of(seen + 1, seen + 7, [](bool s) { return s; }));
    // An empty range has nothing to choose from and gives 0.
    EXPECT_EQ(RandomBelow(0), 0);
}

TEST(LevelTitles, FoundTitleIsBoundedAndAbsentLeavesOutputAlone) {
    CLevelTitleMap titles;
    LEVEL_TITLE record{};
    record.key = 3;
    // 32 bytes without a terminator: "游戏" repeated (GBK double-byte characters).
    const char* word = "游戏玩家";
    for (size_t i = 0; i < sizeof(record.title); ++i) record.title[i] = word[i % std::strlen(word)];
    titles.SetAt(3, record);

    char out[16];
    // Filled with a non-zero byte, so the length check below holds only if the call writes the
    // terminator itself.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(FindLevelTitle(titles, 3, out, sizeof(out)), 1);
    EXPECT_EQ(std::strlen(out), 14u);  // 15 bytes would split a character
    EXPECT_EQ(std::memcmp(out, record.title, 14), 0);

    char untouched[8] = "keep";
    EXPECT_EQ(FindLevelTitle(titles, 4, untouched, sizeof(untouched)), 0);
    EXPECT_STREQ(untouched, "keep");
}

// Bit 4 is absent from the last word and bit 0x4000 from the middle one, so a single word is
// enough to fail an "all" test. With no words at all, "all" is true.
TEST(WordArrays, AllAndAnyHaveBits) {
    int words[3] = {0x4006, 0x6, 0x4002};
    EXPECT_EQ(AllHaveBit2(words, 3), 1);
    EXPECT_EQ(AllHaveBit4(words, 3), 0);
    EXPECT_EQ(AllHaveBit4000(words, 3), 0);
    EXPECT_EQ(AnyHasBits(words, 3, 0x4004), 1);
    EXPECT_EQ(AnyHasBits(words, 3, 0x8), 0);
    EXPECT_EQ(AllHaveBits(words, 0, 0x8), 1);
}

// The destination starts with an entry of its own; a copy that appended would end with four
// entries instead of three.
TEST(CardTable, CopyReplacesTheDestination) {
    CCardTable source, destination;
    destination.Add(CARD_ENTRY{1, 0, 2, 0, -1, -1, 0});
    for (int i = 0; i < 3; ++i) source.Add(CARD_ENTRY{10 + i, 0, 11 + i, CS_IN_HAND, i, -1, 0});
    EXPECT_EQ(CopyCardTable(destination, source), 3);
    ASSERT_EQ(destination.GetSize(), 3);
    EXPECT_EQ(destination[0].card, 10);
    EXPECT_EQ(destination[2].owner, 2);
}

}  // namespace
