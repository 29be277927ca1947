/*
 * Pins down the raw layout of two records: the byte size of a play record for a given card count,
 * and the int position of named fields in a table snapshot. The size test calls one function per
 * case. The snapshot test writes a distinct value through each listed field into one shared
 * snapshot, then reads all of it back as plain ints and compares.
 */
#include "rules/records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The sizes follow 104 + 4 x n, with n the count held to 0..64: 33 cards give 104 + 132 = 236. The
// cases sit on both ends of the range and just outside them, and INT_MIN and INT_MAX catch a
// multiplication done before the clamp.
TEST(PlayRecordWireSize, CountsOnlyTheUsedCardsAndClampsTheCount) {
    struct Case {
        int count;
        size_t bytes;
    };
    const Case cases[] = {
        {INT_MIN, 104}, {-1, 104}, {0, 104},  {1, 108},       {33, 236},
        {63, 356},      {64, 360}, {65, 360}, {INT_MAX, 360},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayRecordWireSize(c.count), c.bytes) << "count " << c.count;
}

// Writes through the named fields must land on the int positions the host and the client agree on, and
// nowhere else.
TEST(TableSnapshot, NamedFieldsLandOnTheirIntIndexes) {
    using Field = int32_t& (*)(TABLE_SNAPSHOT&);
    // The lambdas capture nothing, so they convert to plain function pointers; they return a
    // reference so that the test can write through them.
    struct Case {
        int index;
        Field field;
    };
    // Some arrays are probed past their start to fix the row length: trickPlayCards[3][32] is 33 +
    // 3 x 33 + 32 = 164, and scoreHistory[2][5] is 277 + 2 x 100 + 5 = 482.
    const Case cases[] = {
        {0, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.boutNumber; }},
        {6, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.statusWord; }},
        {11, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.firstPlaySeconds; }},
        {12, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.otherPlaySeconds; }},
        {19, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.buryingChair; }},
        {20, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.bestCallerChair; }},
        {21, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callCard; }},
        {22, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callSecondCard; }},
        {23, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callCount; }},
        {24, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPosition; }},
        {25, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPlayChairs[0]; }},
        {29, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPlayTypes[0]; }},
        {33, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPlayCards[0][0]; }},
        {66, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPlayCards[1][0]; }},
        {164, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPlayCards[3][32]; }},
        {165, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.bottom[0]; }},
        {173, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.attackerPointCards[0]; }},
        {197, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.attackerPointCardCount; }},
        {198, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.trickPoints[0]; }},
        {202, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.handCardCounts[0]; }},
        {206, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.hand[0]; }},
        {239, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callState.chairLevels[0]; }},
        {248, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callState.bestCallerChair; }},
        {271, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.callState.callRecordInts[22]; }},
        {272, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.matchWord; }},
        {273, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.quitAskCounts[0]; }},
        {277, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.scoreHistory[0][0]; }},
        {482, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.scoreHistory[2][5]; }},  // chair-major
        {677, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.scoreHistoryTotals[0]; }},
        {681, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.chairWaitFlags[0]; }},
        {685, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.fivesWon[0][0]; }},
        {692, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.fivesWon[3][1]; }},
        {701, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.fivesLost[0][0]; }},
        {716, [](TABLE_SNAPSHOT& s) -> int32_t& { return s.fivesLost[7][1]; }},
    };

    TABLE_SNAPSHOT snapshot;
    // Ints that no case names must read back as 0, so the snapshot starts from known bytes.
    std::memset(&snapshot, 0, sizeof snapshot);
    std::vector<int32_t> expected(TABLE_SNAPSHOT_SIZE / 4, 0);
    for (const Case& c : cases) {
        // The index makes the values distinct and nonzero, so swapped or overlapping fields show
        // up as a mismatch.
        const int32_t value = 1000 + c.index;
        c.field(snapshot) = value;
        expected[c.index] = value;
    }

    std::vector<int32_t> raw(TABLE_SNAPSHOT_SIZE / 4);
    // Copying the bytes out avoids reading the struct through an int pointer, and the loop below
    // then checks the unnamed ints too.
    std::memcpy(raw.data(), &snapshot, TABLE_SNAPSHOT_SIZE);
    for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], expected[i]) << "int index " << i;
}

}  // namespace
