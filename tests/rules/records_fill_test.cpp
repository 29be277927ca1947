/*
 * Checks the binary records that the rules engine packs for its clients, field by field. A test
 * puts known values into a CRecordRules engine, by its setters or by one of the two table set-ups,
 * lets a Fill call write into a byte buffer, and reads the result back as 32-bit integers at fixed
 * positions. Buffers are mostly preset to 0xCD, so a field that was not written shows up. The
 * set-ups work in a fixed order: users sit down, hands are dealt, the banker is set, and then the
 * teams are assigned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "rules/mavo_rules.h"
#include "rules_test_support.h"

namespace {

using rules_test::CTestMavoRules;
using rules_test::HandOf;
using rules_test::kChairs;

// An engine whose record fields a test can set one by one.
class CRecordRules : public CTestMavoRules {
public:
    void SetLeastRankValue(int value) { m_leastRank = value; }
    void SetDealChairs(int firstDealt, int dealBanker) {
        m_firstDealChair = firstDealt;
        m_dealBanker = dealBanker;
    }
    void SetPlaySeconds(int first, int other) {
        m_firstPlaySeconds = first;
        m_otherPlaySeconds = other;
    }
    void SetChairLevelValue(int chair, int level) { m_levels[chair] = level; }
    void SetCalling(int giveUps, int bestCaller) {
        m_giveUpCount = giveUps;
        m_bestCaller = bestCaller;
    }
    void SetCallRecord(int chair, const CALL_RECORD& record) { m_calls[chair] = record; }
    void SetDecisive(int card, int shownCount) {
        m_decisiveCard = card;
        m_shownCount = shownCount;
    }
    void SetBuryingChairValue(int chair) { m_buryingChair = chair; }
    void SetTrickPositionValue(int position) { m_trickPosition = position; }
    // The whole list is set to -1 first, so cards of an earlier play at this position cannot show
    // behind a shorter new one. The copy does not check its length; the cards must fit into
    // PLAY_LIST_SIZE.
    void SetTrickPlay(int position, int chair, int type, const std::vector<int>& cards) {
        m_playChair[position] = chair;
        m_playType[position] = type;
        std::fill(m_playCards[position], m_playCards[position] + PLAY_LIST_SIZE, -1);
        std::copy(cards.begin(), cards.end(), m_playCards[position]);
    }
    // Only the given cards are written and older entries stay behind them, so the count decides
    // how many are valid.
    void SetCaptured(int chair, const std::vector<int>& cards) {
        std::copy(cards.begin(), cards.end(), m_capturedCards[chair]);
        m_capturedCount[chair] = static_cast<int>(cards.size());
    }
    void SetMatchWordValue(int word) { m_matchWord = word; }
    // The two words end up far apart in the snapshot, at integers 273 + chair and 681 + chair,
    // with the score history and its totals between them.
    void SetSettleWords(int chair, int a, int b) {
        m_settleA[chair] = a;
        m_settleB[chair] = b;
    }
    void SetHistory(int chair, int bout, int value) { m_scoreHistory[chair][bout] = value; }
    void SetHistoryTotalValue(int chair, int value) { m_historyTotals[chair] = value; }
    // Hearts go to index 0 and diamonds to index 1, the order in which the snapshot test expects
    // them back.
    void SetFives(int chair, int wonHearts, int wonDiamonds, int lostHearts, int lostDiamonds) {
        m_fivesWon[chair][0] = wonHearts;
        m_fivesWon[chair][1] = wonDiamonds;
        m_fivesLost[chair][0] = lostHearts;
        m_fivesLost[chair][1] = lostDiamonds;
    }
    void SetFailedThrowsOf(int chair, int count) { m_failedThrows[chair] = count; }
    void SetChairStateWord(int chair, int word) { m_chairState[chair] = word; }
};

// Copying the bytes avoids reading a byte buffer through an int pointer. The division drops a
// remainder below four bytes; a record of 336 bytes gives 84 integers.
std::vector<int32_t> Ints(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> ints(bytes.size() / 4);
    std::memcpy(ints.data(), bytes.data(), ints.size() * 4);
    return ints;
}

// Four seated users (one with flag 0x4000), dealt in code order, banker 1 with teams.
void SetUpDealtTable(CRecordRules& rules) {
    for (int chair = 0; chair < kChairs; ++chair) {
        auto user = std::make_unique<CHostUser>(101 + chair, 100, 1000);
        if (chair == 2) user->m_flags = 0x4000;
        rules.SeatUser(chair, std::move(user));
    }
    rules.DealHands({});
    // The banker must be set before the teams: banker 1 leads to {1, 3} here, and banker 0 to {0,
    // 2} in SetUpEndedHand.
    rules.SetBankerChair(1);
    rules.AssignTeams();  // {1, 3} against {0, 2}
}

TEST(RecordSizes, EveryLevelReportsItsOwn) {
    // The qualified calls pick one class's own version and bypass the virtual override. Some of
    // these sizes return as offsets in the later tests: 444 and 696 lie in the table info, and in
    // the result 580 holds the attackers' points and 776 starts the first hand.
    CRecordRules rules;
    EXPECT_EQ(rules.GetTableStatusSize(), 88);
    EXPECT_EQ(rules.CTableRules::GetTableInfoSize(), 444);
    EXPECT_EQ(rules.CCardRules::GetTableInfoSize(), 5764);
    EXPECT_EQ(rules.GetTableInfoSize(), 8480);
    EXPECT_EQ(rules.CTableRules::GetResultSize(), 560);
    EXPECT_EQ(rules.CCardRules::GetResultSize(), 580);
    EXPECT_EQ(rules.CTrumpRules::GetResultSize(), 776);
    EXPECT_EQ(rules.GetResultSize(), 1332);
    EXPECT_EQ(rules.CTrumpRules::GetHandStartSize(), 0);
    EXPECT_EQ(rules.CTrumpRules::GetSnapshotSize(), 0);
    EXPECT_EQ(rules.GetHandStartSize(), 336);
    EXPECT_EQ(rules.GetSnapshotSize(), 2868);

    // Below the game level the hand start and the snapshot only zero the given buffer.
    std::vector<uint8_t> out(64, 0xCD);
    EXPECT_EQ(rules.CTrumpRules::FillHandStart(0, out.data(), 64, 0), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
    // The buffer is filled again, or the zeros left by the hand start would let the snapshot check
    // pass without a write.
    out.assign(64, 0xCD);
    EXPECT_EQ(rules.CTrumpRules::FillSnapshot(0, out.data(), 64, 0), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
}

TEST(RecordPackers, NeverWritePastTheirBuffer) {
    // Every packer must refuse a buffer one byte too small by returning 0, and accept one of the
    // exact size.
    CRecordRules rules;
    SetUpDealtTable(rules);
    struct Case {
        const char* name;
        int size;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        int (*fill)(CRecordRules&, BYTE*, int);
    };
    const Case cases[] = {
        {"status", 88, [](CRecordRules& r, BYTE* o, int n) { return r.FillTableStatus(o, n); }},
        {"info", 8480, [](CRecordRules& r, BYTE* o, int n) { return r.FillTableInfo(0, o, n, 0); }},
        {"hand start", 336, [](CRecordRules& r, BYTE* o, int n) { return r.FillHandStart(0, o, n, 1); }},
        {"snapshot", 2868, [](CRecordRules& r, BYTE* o, int n) { return r.FillSnapshot(0, o, n, 0); }},
        {"result", 1332, [](CRecordRules& r, BYTE* o, int n) { return r.FillResult(o, n, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 16 extra bytes act as a guard zone behind the stated size. They keep 0xCD unless a
        // packer writes too far.
        std::vector<uint8_t> out(c.size + 16, 0xCD);
        EXPECT_EQ(c.fill(rules, out.data(), c.size - 1), 0);
        // Only non-zero is asked for, because the returned values differ: the hand start returns a
        // card count or the flag it was given, the other packers their record size.
        EXPECT_NE(c.fill(rules, out.data(), c.size), 0);
        for (int i = c.size; i < c.size + 16; ++i) ASSERT_EQ(out[i], 0xCD) << "byte " << i;
    }
}

TEST(HandStartRecord, FieldsLandOnTheirOffsets) {
    // The fields get mostly different numbers, so two swapped fields would show up as wrong
    // values.
    CRecordRules rules;
    SetUpDealtTable(rules);
    rules.SetBout(7);
    rules.SetLeastRankValue(5);
    rules.SetStakeAndBase(11, 12);
    rules.SetCurrentChair(3);
    rules.SetDealChairs(2, 1);
    rules.SetTrump(2, 9);
    rules.SetPlaySeconds(19, 17);
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) rules.SetChairLevelValue(chair, 20 + chair);
    rules.SetCalling(3, 2);
    // A call record is eight integers, and the three are numbered on from each other, 300 to 323,
    // so that they can be checked as one run. The record has room for 23 of them, from integer 61
    // up to its end at 84, so 322 is the last one in it.
    for (int chair = 0; chair < 3; ++chair)
        rules.SetCallRecord(chair, CALL_RECORD{300 + 8 * chair,
                                               301 + 8 * chair,
                                               302 + 8 * chair,
                                               303 + 8 * chair,
                                               304 + 8 * chair,
                                               {305 + 8 * chair, 306 + 8 * chair, 307 + 8 * chair}});

    std::vector<uint8_t> out(HAND_START_SIZE, 0xCD);
    EXPECT_EQ(rules.FillHandStart(2, out.data(), static_cast<int>(out.size()), 0), 25);
    std::vector<int32_t> ints = Ints(out);
    // The play seconds stand here with the other plays first, 17 and then 19. The snapshot has
    // them the other way round.
    const int32_t head[18] = {7, 5, 11, 12, 1, 3, 2, 1, 2, 9, 17, 19, 2, 10, 40, 4, 2, 1};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ints[i], head[i]) << "offset " << 4 * i;
    std::vector<int> hand = HandOf(rules, 2);
    ASSERT_EQ(hand.size(), 25u);
    // A hand takes 33 entries however few cards it holds. From integer 18 it reaches to 50, and
    // the chair levels follow at 51.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(ints[18 + i], i < 25 ? hand[i] : -1) << "offset " << 72 + 4 * i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ints[51 + i], 20 + i);
    EXPECT_EQ(ints[59], 3);  // offset 236: give-ups
    EXPECT_EQ(ints[60], 2);  // best caller
    for (int i = 0; i < 23; ++i) EXPECT_EQ(ints[61 + i], 300 + i) << "call record int " << i;

    // With the hand left out the flag comes back and every entry is -1.
    EXPECT_EQ(rules.FillHandStart(2, out.data(), static_cast<int>(out.size()), 6), 6);
    ints = Ints(out);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(ints[18 + i], -1);

    // The host's one-shot flag takes one bout off, once.
    rules.SetOneShotBoutFlag(1);
    rules.FillHandStart(0, out.data(), static_cast<int>(out.size()), 0);
    EXPECT_EQ(Ints(out)[0], 6);
    rules.FillHandStart(0, out.data(), static_cast<int>(out.size()), 0);
    // Still 6 on the second call. A 7 would mean that only the packed number had been lowered, a 5
    // that the flag had not been used up.
    EXPECT_EQ(Ints(out)[0], 6);
}

TEST(SnapshotRecord, BeforeAnyCallNoCallerAndNoSecondCard) {
    CRecordRules rules;
    // Dealing and assigning teams makes no call and buries nothing, so the fields for both must
    // come out as -1, not as 0, which is a valid chair and card.
    SetUpDealtTable(rules);
    std::vector<uint8_t> out(TABLE_SNAPSHOT_SIZE, 0xCD);
    ASSERT_EQ(rules.FillSnapshot(0, out.data(), static_cast<int>(out.size()), 0), int(TABLE_SNAPSHOT_SIZE));
    std::vector<int32_t> ints = Ints(out);
    EXPECT_EQ(ints[20], -1);
    EXPECT_EQ(ints[22], -1);
    EXPECT_EQ(ints[19], -1);  // nobody buried yet
}

TEST(SnapshotRecord, FieldsLandOnTheirIndexes) {
    CRecordRules rules;
    SetUpDealtTable(rules);
    rules.SetBout(8);
    rules.SetLeastRankValue(4);
    rules.SetStakeAndBase(13, 14);
    rules.SetCurrentChair(0);
    rules.SetStatusWord(TS_PLAYING | TS_TRICKS | TS_TRICK_OPEN);
    rules.SetDealChairs(3, 1);
    rules.SetTrump(1, 6);
    rules.SetPlaySeconds(21, 23);
    rules.SetBuryingChairValue(1);
    rules.SetCalling(4, 3);
    // Three fields of the best caller's record go into the snapshot: the first, 45, to integer 21,
    // the fifth, 71, to 22, and the fourth, 2, to 23.
    rules.SetCallRecord(3, CALL_RECORD{45, 1, 6, 2, 71, {0, 0, 0}});
    rules.SetTrickPositionValue(2);
    rules.SetTrickPlay(0, 1, PT_PAIR, {10, 36});
    rules.SetTrickPlay(1, 0, PT_SINGLE, {11});
    rules.SetChairTrickPoints(2, 35);
    rules.SetChairTrickPoints(0, 10);
    // Chairs 0 and 2 play against banker 1: their point cards, in chair order.
    rules.SetCaptured(0, {3, 8});
    rules.SetCaptured(1, {11});
    rules.SetCaptured(2, {29});
    rules.SetMatchWordValue(1);
    for (int chair = 0; chair < 4; ++chair) rules.SetSettleWords(chair, 60 + chair, 70 + chair);
    rules.SetHistory(2, 5, -33);
    rules.SetHistory(3, 99, 44);
    rules.SetHistoryTotalValue(1, 55);
    rules.SetFives(3, 1, 2, 3, 4);

    std::vector<uint8_t> out(TABLE_SNAPSHOT_SIZE, 0xCD);
    ASSERT_EQ(rules.FillSnapshot(3, out.data(), static_cast<int>(out.size()), 0), int(TABLE_SNAPSHOT_SIZE));
    std::vector<int32_t> s = Ints(out);
    const int32_t head[25] = {
        8, 4, 13, 14, 1, 0, TS_PLAYING | TS_TRICKS | TS_TRICK_OPEN, 3, 1, 1, 6, 21, 23, 2, 10, 40, 4, 2, 1,
        1, 3, 45, 71, 2, 2};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(s[i], head[i]) << "index " << i;
    // Two plays are on the table, so the other two positions show no chair as -1 but no type as 0.
    EXPECT_EQ((std::vector<int32_t>(s.begin() + 25, s.begin() + 33)),
              (std::vector<int32_t>{1, 0, -1, -1, PT_PAIR, PT_SINGLE, 0, 0}));
    // Each of the four positions has a list of 33 entries, starting at 33, 66, 99 and 132. That
    // ends at 165, where the bottom begins.
    EXPECT_EQ(s[33], 10);
    EXPECT_EQ(s[34], 36);
    EXPECT_EQ(s[35], -1);
    EXPECT_EQ(s[66], 11);
    EXPECT_EQ(s[99], -1);
    const int* bottom = rules.GetBottom();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s[165 + i], bottom[i]);
    EXPECT_EQ(s[173], 3);
    EXPECT_EQ(s[174], 8);
    EXPECT_EQ(s[175], 29);
    // The list of point cards is padded with 0, not -1, so 0 alone cannot be told from D2; the
    // count at 197 says how many entries are valid.
    EXPECT_EQ(s[176], 0);
    EXPECT_EQ(s[197], 3);
    EXPECT_EQ((std::vector<int32_t>(s.begin() + 198, s.begin() + 206)),
              (std::vector<int32_t>{10, 0, 35, 0, 25, 25, 25, 25}));
    std::vector<int> hand = HandOf(rules, 3);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(s[206 + i], i < 25 ? hand[i] : -1);
    // From 239 the snapshot repeats the order used in the hand start from 51: eight levels, the
    // give-ups, then the best caller, which makes it entry 9 in both.
    EXPECT_EQ(s[239 + 9], 3);  // the call state's best caller
    EXPECT_EQ(s[272], 1);
    for (int chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(s[273 + chair], 60 + chair);
        EXPECT_EQ(s[681 + chair], 70 + chair);
    }
    // The history has 100 entries per chair, so chair 2, bout 5 is 277 + 200 + 5 = 482. Four
    // chairs end at 677, where the totals start, and chair 1's total is at 678.
    EXPECT_EQ(s[277 + 100 * 2 + 5], -33);
    EXPECT_EQ(s[277 + 100 * 3 + 99], 44);
    EXPECT_EQ(s[678], 55);
    // Each chair has two entries, hearts and diamonds. Chair 3's won fives are at 685 + 2 * 3 =
    // 691 and its lost ones at 701 + 2 * 3 = 707.
    EXPECT_EQ((std::vector<int32_t>(s.begin() + 691, s.begin() + 693)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ((std::vector<int32_t>(s.begin() + 707, s.begin() + 709)), (std::vector<int32_t>{3, 4}));

    // Without a best caller: the card that decided the trump, no second card, the shown count.
    rules.SetCalling(4, -1);
    rules.SetDecisive(33, 1);
    rules.FillSnapshot(3, out.data(), static_cast<int>(out.size()), 1);
    s = Ints(out);
    EXPECT_EQ((std::vector<int32_t>(s.begin() + 20, s.begin() + 24)), (std::vector<int32_t>{-1, 33, -1, 1}));
    // The last argument of 1 leaves the hand out, while the other fields are still written.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(s[206 + i], -1);
}

// An ended hand: banker 0 with chair 2 against chairs 1 and 3, who took the last trick.
void SetUpEndedHand(CRecordRules& rules, int bout) {
    for (int chair = 0; chair < kChairs; ++chair)
        rules.SeatUser(chair, std::make_unique<CHostUser>(101 + chair, 100 + chair, 1000 + chair));
    rules.DealHands({});  // the bottom is 100..107: one "K", 10 points
    rules.SetBankerChair(0);
    rules.AssignTeams();
    rules.SetAllLevels(1);
    rules.SetBout(bout);
    // The base of 3 multiplies the win later: 4 units become a score result of 12.
    rules.SetStakeAndBase(0, 3);
    rules.SetChairTrickPoints(0, 25);
    rules.SetChairTrickPoints(1, 45);
    rules.SetChairTrickPoints(3, 50);
    // One failed throw on each side, with different counts, lets the test tell the two penalties
    // apart: chair 1's costs the attackers 10, chair 2's two give them 20.
    rules.SetFailedThrowsOf(1, 1);
    rules.SetFailedThrowsOf(2, 2);
    // Chair 1 is an attacker, and as the current chair it stands for the winner of the last trick,
    // which is what brings in the points of the bottom.
    rules.SetCurrentChair(1);
    rules.SetEndReasonWord(1);
}

TEST(HandResultRecord, FieldsLandOnTheirOffsets) {
    CRecordRules rules;
    SetUpEndedHand(rules, 5);
    std::vector<uint8_t> out(HAND_RESULT_SIZE, 0xCD);
    ASSERT_EQ(rules.FillResult(out.data(), static_cast<int>(out.size()), 0), int(HAND_RESULT_SIZE));
    std::vector<int32_t> r = Ints(out);
    // Takes a byte offset, which must be a multiple of 4, and returns the integer there.
    auto at = [&](int offset) { return r[offset / 4]; };

    EXPECT_EQ(at(0), 1);
    EXPECT_EQ(at(8), 4);
    EXPECT_EQ(at(12), 5);
    EXPECT_EQ(at(16), 0);
    EXPECT_EQ((std::vector<int32_t>(r.begin() + 5, r.begin() + 13)),
              (std::vector<int32_t>{0, 1, 0, 1, -1, -1, -1, -1}));
    // These are the points as taken, before any penalty: chair 1 keeps its 45 here, and the 10 for
    // its failed throw come off only in the total at 580.
    EXPECT_EQ(at(88), 25);
    EXPECT_EQ(at(92), 45);
    EXPECT_EQ(at(100), 50);
    EXPECT_EQ(at(152), 3);
    for (int chair = 0; chair < kChairs; ++chair) {
        EXPECT_EQ(at(160 + 4 * chair), 100 + chair);
        EXPECT_EQ(at(192 + 4 * chair), 1000 + chair);
    }
    // Attackers: (45 - 10) + 50, the banker's side's failed throws give them 20, the bottom 2 x 10.
    EXPECT_EQ(at(580), 125);
    EXPECT_EQ(at(584), 1);
    EXPECT_EQ(at(588), 2);
    EXPECT_EQ(at(592), 10);
    const int* bottom = rules.GetBottom();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(at(596 + 4 * i), bottom[i]) << "bottom " << i;
    // 125 points: the attackers take the bank and climb one level, "2" to "4".
    EXPECT_EQ((std::vector<int32_t>(r.begin() + 181, r.begin() + 185)), (std::vector<int32_t>{1, 3, 1, 3}));
    EXPECT_EQ(at(756), 3);
    EXPECT_EQ(at(52), 0);
    // 2^((125 - 80) / 40 + 1) for the winners.
    EXPECT_EQ((std::vector<int32_t>(r.begin() + 14, r.begin() + 18)), (std::vector<int32_t>{-4, 4, -4, 4}));
    EXPECT_EQ(at(288 + 4), 12);
    for (int chair = 0; chair < kChairs; ++chair) {
        // Each hand has 33 entries of 4 bytes, 132 in all, so four hands from 776 end at 1304,
        // where the next field starts.
        std::vector<int> hand = HandOf(rules, chair);
        for (int i = 0; i < 33; ++i)
            EXPECT_EQ(at(776 + 132 * chair + 4 * i), i < static_cast<int>(hand.size()) ? hand[i] : -1);
    }
    EXPECT_EQ(at(1304), 10);  // 10 x (2 - 1)
    EXPECT_EQ(at(1308), 0);
    EXPECT_EQ(at(1312), 0);
    for (int offset = 1316; offset < 1332; offset += 4) EXPECT_EQ(at(offset), 0);
    EXPECT_EQ(at(564), 0);
    EXPECT_EQ(at(760), 0);

    // The score result of this bout went into the history once.
    EXPECT_EQ(rules.GetScoreHistory(1, 5), 12);
    EXPECT_EQ(rules.GetHistoryTotal(1), 12);
    EXPECT_EQ(rules.GetScoreHistory(0, 5), -12);
    // Packing the result also changes the engine, since it books the score into the history. A
    // second call for the same bout must leave the total at 12 and not make it 24.
    rules.FillResult(out.data(), static_cast<int>(out.size()), 0);
    EXPECT_EQ(rules.GetHistoryTotal(1), 12);
}

TEST(HandResultRecord, BoutHundredOrLaterLeavesTheHistoryAlone) {
    // The history has slots 0 to 99, so 99 is the last bout that can be booked, and 100 and 150
    // must write nowhere.
    for (int bout : {99, 100, 150}) {
        SCOPED_TRACE(bout);
        // The history stays in the engine, so each bout needs a fresh one.
        CRecordRules rules;
        SetUpEndedHand(rules, bout);
        HAND_RESULT result{};
        ASSERT_EQ(rules.FillResult(reinterpret_cast<BYTE*>(&result), sizeof(result), 0),
                  int(HAND_RESULT_SIZE));
        EXPECT_EQ(result.boutNumber, bout);
        int total = 0;
        for (int chair = 0; chair < kChairs; ++chair) {
            // This counts the chairs whose total is not zero. It does not add up the scores, which
            // would cancel out between winners and losers.
            total += rules.GetHistoryTotal(chair) != 0;
            for (int b = 0; b < 100; ++b) {
                // Only bout 99 has a slot to skip. For 100 and 150 the condition is never true, so
                // all 100 slots are checked for zero.
                if (b == bout) continue;
                EXPECT_EQ(rules.GetScoreHistory(chair, b), 0);
            }
        }
        EXPECT_EQ(total, bout < 100 ? 4 : 0);
        if (bout < 100) {
            EXPECT_EQ(rules.GetScoreHistory(3, bout), result.scoreResults[3]);
        }
    }
}

TEST(TableStatusRecord, FieldsLandOnTheirOffsets) {
    // No one is seated and nothing is dealt, so this is the record of an empty table. The base,
    // 18, stands before the stake, 17, unlike in the hand start, and the chair states fill four of
    // eight slots, with 0 in the rest.
    CRecordRules rules;
    rules.SetStakeAndBase(17, 18);
    rules.SetBout(9);
    for (int chair = 0; chair < kChairs; ++chair) rules.SetChairStateWord(chair, 0x10 + chair);
    std::vector<uint8_t> out(TABLE_STATUS_SIZE, 0xCD);
    ASSERT_EQ(rules.FillTableStatus(out.data(), static_cast<int>(out.size())), 88);
    std::vector<int32_t> s = Ints(out);
    const std::vector<int32_t> expected = {-1, -1, 4, 18,  17, 0x10, 0x11, 0x12, 0x13, 0, 0,
                                           0,  0,  9, 120, 0,  0,    0,    0,    0,    0, 0};
    EXPECT_EQ(s, expected);
}

TEST(TableInfoRecord, EachChairSeesItsOwnHandAndOnlyTheBankerTheBottom) {
    CRecordRules rules;
    SetUpDealtTable(rules);
    rules.SetTrump(2, 7);
    rules.SetTrickPlay(0, 1, PT_SINGLE, {12});
    std::vector<uint8_t> out(TABLE_INFO_TRUMP_SIZE, 0xCD);
    // Reads from the buffer at the time of the call, so the same helper serves after each new
    // fill.
    auto at = [&](int offset) {
        int32_t v;
        std::memcpy(&v, out.data() + offset, 4);
        return v;
    };
    // The buffer is not reset between chairs. The previous chair's hand is still in it, so the -1
    // checks also prove that those cards are overwritten.
    for (int chair = 0; chair < kChairs; ++chair) {
        SCOPED_TRACE(chair);
        ASSERT_EQ(rules.FillTableInfo(chair, out.data(), static_cast<int>(out.size()), 0), 8480);
        EXPECT_EQ(at(8), 4);
        EXPECT_EQ(at(12), STANDARD_RULES_OPTIONS);
        EXPECT_EQ(at(128), 1);
        EXPECT_EQ(at(444), 108);
        // The banker is chair 1, set by SetUpDealtTable; the other chairs must find -1 here.
        EXPECT_EQ(at(568), chair == 1 ? rules.GetBottom()[0] : -1);
        std::vector<int> hand = HandOf(rules, chair);
        for (int other = 0; other < kChairs; ++other)
            EXPECT_EQ(at(696 + 256 * other), other == chair ? hand[0] : -1) << "hand of " << other;
        EXPECT_EQ(at(5776), 2);
        EXPECT_EQ(at(5780), 7);
        EXPECT_EQ(at(6352), 1);
        EXPECT_EQ(at(6416), 12);
        EXPECT_EQ(at(6420), -1);
    }
    // With the last argument at 1 even the chair's own hand is left out.
    rules.FillTableInfo(2, out.data(), static_cast<int>(out.size()), 1);
    EXPECT_EQ(at(696 + 256 * 2), -1);
}

}  // namespace
