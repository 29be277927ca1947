// Packing the engine's state into the fixed records the host sends: table status, table
// information, the hand start and the snapshot of one chair, and the hand's result at every level.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/base/clock.h"
#include "rules/mavo_rules.h"

namespace {

// Sent as recallTurnSeconds in both the snapshot and the hand start. It is fixed here, while the
// other time limits in those records come from members.
constexpr int kRecallTurnSeconds = 10;
// Tested against m_userFlags. kStartFlag4000 has the same value but is tested against
// m_startFlags, so the two are not interchangeable.
constexpr int kUserFlagNoForceQuit = 0x4000;
constexpr int kStartFlag2 = 0x2;
constexpr int kStartFlag4 = 0x4;
constexpr int kStartFlag4000 = 0x4000;
// Must equal the second dimension of TABLE_SNAPSHOT::scoreHistory, because it bounds the bout
// index used to write m_scoreHistory.
constexpr int kHistoryBouts = 100;

// Narrows a 64-bit value by clamping instead of wrapping: 3000000000 becomes 2147483647 and does
// not turn negative.
int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Writes ints at byte offsets of a record, dropping anything that would land past its end.
class CIntWriter {
public:
    // Keeps the pointer and does not copy the buffer, so writes land directly in the caller's
    // record. The size is the limit for every later write.
    CIntWriter(BYTE* out, int size) : m_out(out), m_size(size) {}

    // The last offset accepted is size - 4: in a 444-byte record an int at 440 is written and one
    // at 444 is dropped without any report. memcpy avoids needing an aligned address in the byte
    // buffer.
    void Put(int offset, int value) {
        if (offset >= 0 && offset <= m_size - 4) std::memcpy(m_out + offset, &value, sizeof(value));
    }
    // The bound is checked for each int, so a run that crosses the end is written up to the last
    // int that fits. PutBytes instead writes its whole block or nothing.
    void PutInts(int offset, const int* values, int n) {
        for (int i = 0; i < n; ++i) Put(offset + 4 * i, values[i]);
    }
    void Fill(int offset, int value, int n) {
        for (int i = 0; i < n; ++i) Put(offset + 4 * i, value);
    }
    // Comparing offset with m_size - n, and not offset + n with m_size, keeps a large offset from
    // overflowing the sum.
    void PutBytes(int offset, const void* data, int n) {
        if (offset >= 0 && n >= 0 && offset <= m_size - n)
            std::memcpy(m_out + offset, data, static_cast<size_t>(n));
    }

private:
    BYTE* m_out;
    int m_size;
};

// The calling state block shared by the hand start and the snapshot.
void FillCallState(const CTrumpRules& rules, CALL_STATE& state) {
    // Covers every chair slot, used or not, so MAX_CHAIRS must not exceed the eight entries of
    // chairLevels.
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) state.chairLevels[chair] = rules.GetChairLevel(chair);
    state.giveUpCount = rules.GetGiveUpCount();
    state.bestCallerChair = rules.GetBestCaller();
    static_assert(sizeof(state.callRecordInts) <= MAX_CHAIRS * sizeof(CALL_RECORD));
    // Copies 92 bytes starting at chair 0's record and running on into the next chairs' records.
    // This needs GetCall(0) to point at the start of a contiguous array of 32-byte records.
    std::memcpy(state.callRecordInts, rules.GetCall(0), sizeof(state.callRecordInts));
}

// Zero-fills the whole buffer of a record this level does not have.
int ZeroOnly(BYTE* out, int outSize) {
    // The size test also keeps a negative size from becoming a huge size_t. The 0 returned means
    // there is no record, even though the buffer was cleared.
    if (out && outSize > 0) std::memset(out, 0, static_cast<size_t>(outSize));
    return 0;
}

}  // namespace

// ---- table status ----

int CTableRules::GetTableStatusSize() {
    return static_cast<int>(TABLE_STATUS_SIZE);
}

int CTableRules::FillTableStatus(BYTE* out, int outSize) {
    int size = GetTableStatusSize();
    if (!PrepareRecord(out, outSize, size)) return 0;
    // Value-initialised so that the reserved ints, which nothing below sets, go out as zero.
    TABLE_STATUS status{};
    status.tableNo = m_tableNo;
    status.stakeBase = m_stakeBase;
    status.chairCount = m_chairCount;
    status.baseScore = m_baseScore;
    status.stake = m_stake;
    // Copies all MAX_CHAIRS entries whatever m_chairCount is; a reader uses chairCount to know
    // which ones matter.
    std::copy(m_chairState, m_chairState + MAX_CHAIRS, status.chairStates);
    status.boutNumber = m_boutCount;
    status.statusConstant = GetStatusConstant();
    std::memcpy(out, &status, sizeof(status));
    return size;
}

// ---- table information, level by level ----

int CTableRules::GetTableInfoSize() {
    return static_cast<int>(TABLE_INFO_TABLE_SIZE);
}

int CTableRules::FillTableInfo(int /*chair*/, BYTE* out, int outSize, int /*skipHand*/) {
    // The size is the whole record's: the higher levels fill their parts after this one.
    int size = GetTableInfoSize();
    // The only buffer check for the whole chain. On a trump-level object size is 8480, so the
    // buffer must hold all the parts even though this method writes only the first 444 bytes.
    if (!PrepareRecord(out, outSize, size)) return 0;
    CIntWriter w(out, size);
    w.Put(0, m_stakeBase);
    w.Put(4, m_scoreUnit);
    w.Put(8, m_chairCount);
    w.Put(12, m_options);
    w.Put(16, m_chairCounterLimit);
    w.PutInts(20, m_chairWords, MAX_CHAIRS);
    w.PutInts(52, m_userFlags, MAX_CHAIRS);
    // Three bits of m_startFlags travel as separate ints holding 0 or 1, not as a mask.
    w.Put(84, (m_startFlags & kStartFlag2) ? 1 : 0);
    w.Put(88, (m_startFlags & kStartFlag4) ? 1 : 0);
    w.Put(92, (m_startFlags & kStartFlag4000) ? 1 : 0);
    // Five ints end at byte 116 while the next field starts at 120, so the int at 116 keeps
    // whatever PrepareRecord left there.
    w.PutInts(96, m_startParams, 5);
    w.Put(120, m_roundCount);
    w.Put(124, m_boutCount);
    w.Put(128, m_banker);
    w.PutInts(132, m_team, MAX_CHAIRS);
    w.PutInts(164, m_dice, 4);
    w.Put(180, m_status);
    w.Put(184, m_currentChair);
    w.PutInts(188, m_thinkMs, MAX_CHAIRS);
    w.PutInts(220, m_resultB, MAX_CHAIRS);
    w.PutInts(252, m_resultC, MAX_CHAIRS);
    w.PutInts(284, m_chairState, MAX_CHAIRS);
    w.Put(316, m_baseScore);
    w.Put(320, m_stake);
    w.Put(324, m_endReason);
    w.PutInts(328, m_trickPoints, MAX_CHAIRS);
    w.PutInts(360, m_chairFactor, MAX_CHAIRS);
    w.PutInts(392, m_chairCounter, MAX_CHAIRS);
    // Ticks since the current turn began, clamped to an int. With no valid current chair there is
    // no turn to measure, so 0 is sent.
    w.Put(424, IsValidChair(m_currentChair) ? Saturate(GetTickCount() - m_thinkStamp) : 0);
    w.Put(428, m_resultFlags);
    w.Put(432, HasChairFlag1Bool());
    return size;
}

int CCardRules::GetTableInfoSize() {
    return static_cast<int>(TABLE_INFO_CARD_SIZE);
}

int CCardRules::FillTableInfo(int chair, BYTE* out, int outSize, int skipHand) {
    // The lower level runs first because it checks the buffer and returns the full record size,
    // which becomes this writer's limit. A 0 from it stops this level before it touches out.
    int size = CTableRules::FillTableInfo(chair, out, outSize, skipHand);
    if (!size) return 0;
    CIntWriter w(out, size);
    const int kinds[7] = {m_cardCount, m_deckCount,  m_maxHandCards,  m_bottomCount,
                          m_kindCount, m_kindStride, m_shortKindCount};
    // The array order is the wire order. Seven ints from 444 end at 472, exactly where the tractor
    // table starts.
    w.PutInts(444, kinds, 7);
    // There is room for 16 ints before the next field at 536; a longer table would have its tail
    // overwritten by the fields that follow.
    w.PutInts(472, m_tractorMinRun, TRACTOR_RUN_TABLE_SIZE);
    w.Put(536, m_firstPlaySeconds);
    w.Put(540, m_recordParamA);
    w.Put(544, m_recordParamB);
    w.Put(548, m_instantWinBid);
    w.Put(552, m_instantWinLowBid);
    w.Put(556, m_defaultBid);
    w.Put(560, m_firstDealChair);
    w.Put(564, m_dealBanker);
    // Only the banker may see the bottom, and each chair only its own hand.
    if (IsValidChair(chair) && chair == m_banker)
        w.PutInts(568, m_bottom, 32);
    else
        w.Fill(568, -1, 32);
    // Every chair's hand row starts as empty entries, so the rows of the other chairs reveal no
    // cards. The rows run from 696 up to m_bidCount at 2744.
    w.Fill(696, -1, MAX_CHAIRS * PLAY_LIST_SIZE);
    // A nonzero skipHand leaves the chair's own row at -1 too.
    if (IsValidChair(chair) && !skipHand) {
        int hand[PLAY_LIST_SIZE];
        GetHandCards(chair, hand, PLAY_LIST_SIZE);
        // Each chair has its own row, indexed by chair number. With 64-card rows of 256 bytes,
        // chair 2's hand starts at 696 + 512 = 1208.
        w.PutInts(696 + chair * PLAY_LIST_SIZE * 4, hand, PLAY_LIST_SIZE);
    }
    w.Put(2744, m_bidCount);
    static_assert(sizeof(m_bids) == 896);
    // The bids go out as raw memory, so their in-memory layout is the wire layout. The asserted
    // 896 bytes end at 3644, where m_currentBid follows.
    w.PutBytes(2748, m_bids, static_cast<int>(sizeof(m_bids)));
    w.Put(3644, m_currentBid);
    w.Put(3648, m_dealStartIndex);
    w.Put(3652, m_markCardIndex);
    w.Put(3656, m_markCard);
    w.Put(3660, m_openTrickPoints);
    // Captured cards are sent for all chairs, whichever chair the record is for.
    for (int c = 0; c < MAX_CHAIRS; ++c)
        w.PutInts(3664 + c * PLAY_LIST_SIZE * 4, m_capturedCards[c], PLAY_LIST_SIZE);
    w.PutInts(5712, m_capturedCount, MAX_CHAIRS);
    w.Put(5744, m_trickPosition);
    return size;
}

int CTrumpRules::GetTableInfoSize() {
    return static_cast<int>(TABLE_INFO_TRUMP_SIZE);
}

int CTrumpRules::FillTableInfo(int chair, BYTE* out, int outSize, int skipHand) {
    // Fills the table and card parts, up to byte 5764, before this level continues from there.
    int size = CCardRules::FillTableInfo(chair, out, outSize, skipHand);
    if (!size) return 0;
    CIntWriter w(out, size);
    w.Put(5764, m_leastRank);
    w.Put(5768, m_recordParamC);
    w.Put(5772, m_recordParamD);
    w.Put(5776, m_trumpSuit);
    w.Put(5780, m_trumpLevel);
    w.PutInts(5784, m_levels, MAX_CHAIRS);
    w.Put(5816, m_giveUpCount);
    w.Put(5820, m_bestCaller);
    static_assert(sizeof(m_calls) == 256);
    // As with the bids, the call records are copied raw; 5824 + 256 gives 6080, the offset of the
    // next field.
    w.PutBytes(5824, m_calls, static_cast<int>(sizeof(m_calls)));
    w.Put(6080, m_shownCount);
    w.Put(6084, m_trickWinner);
    w.Put(6088, m_leadCount);
    w.Put(6092, m_leadSuit);
    // The offsets jump from 6096 to 6352. Nothing here writes the bytes between, and closing the
    // gap would move every field after it.
    w.PutInts(6352, m_playChair, MAX_CHAIRS);
    w.PutInts(6384, m_playType, MAX_CHAIRS);
    for (int p = 0; p < MAX_CHAIRS; ++p)
        w.PutInts(6416 + p * PLAY_LIST_SIZE * 4, m_playCards[p], PLAY_LIST_SIZE);
    return size;
}

// ---- snapshot and hand start: only the game level has them ----

int CTableRules::GetSnapshotSize() {
    // Size 0 says this level has no such record; CMavoRules reports the real size.
    return 0;
}

int CTableRules::FillSnapshot(int /*chair*/, BYTE* out, int outSize, int /*skipHand*/) {
    return ZeroOnly(out, outSize);
}

int CTableRules::GetHandStartSize() {
    return 0;
}

int CTableRules::FillHandStart(int /*chair*/, BYTE* out, int outSize, int /*skipHand*/) {
    return ZeroOnly(out, outSize);
}

int CMavoRules::GetSnapshotSize() {
    return static_cast<int>(TABLE_SNAPSHOT_SIZE);
}

int CMavoRules::FillSnapshot(int chair, BYTE* out, int outSize, int skipHand) {
    int size = GetSnapshotSize();
    if (!PrepareRecord(out, outSize, size)) return 0;
    TABLE_SNAPSHOT s;
    // Clears reserved space and list tails. The record is built locally and copied to out only
    // once it is complete.
    std::memset(&s, 0, sizeof(s));
    s.boutNumber = m_boutCount;
    s.leastRank = m_leastRank;
    s.stake = m_stake;
    s.baseScore = m_baseScore;
    s.bankerChair = m_banker;
    s.currentChair = m_currentChair;
    s.statusWord = m_status;
    s.firstDealChair = m_firstDealChair;
    s.dealBanker = m_dealBanker;
    s.trumpSuit = m_trumpSuit;
    s.trumpLevel = m_trumpLevel;
    s.firstPlaySeconds = m_firstPlaySeconds;
    s.otherPlaySeconds = m_otherPlaySeconds;
    s.recordParamC = m_recordParamC;
    s.recallTurnSeconds = kRecallTurnSeconds;
    s.buryLimitSeconds = m_recordParamD;
    s.recordParamA = m_recordParamA;
    s.autoPlayClockSeconds = m_recordParamB;
    // One flag for the whole table: a single user with the bit is enough to set it.
    s.forceQuitDisabled = AnyHasBits(m_userFlags, m_chairCount, kUserFlagNoForceQuit);
    s.buryingChair = m_buryingChair;
    s.bestCallerChair = m_bestCaller;
    // The range test guards the index into m_calls, since m_bestCaller is -1 when nobody has
    // called.
    if (m_bestCaller >= 0 && m_bestCaller < MAX_CHAIRS) {
        const CALL_RECORD& best = m_calls[m_bestCaller];
        s.callCard = best.card;
        s.callSecondCard = best.secondCard;
        s.callCount = best.count;
    } else {
        s.callCard = m_decisiveCard;
        s.callSecondCard = -1;
        s.callCount = m_shownCount;
    }
    s.trickPosition = m_trickPosition;
    for (int p = 0; p < 4; ++p) {
        s.trickPlayChairs[p] = m_playChair[p];
        s.trickPlayTypes[p] = m_playType[p];
        // The engine's play lists are longer than the record's rows, so only the first
        // HAND_LIST_SIZE entries of each are sent.
        std::copy(m_playCards[p], m_playCards[p] + HAND_LIST_SIZE, s.trickPlayCards[p]);
    }
    std::copy(m_bottom, m_bottom + BOTTOM_LIST_SIZE, s.bottom);
    // The point cards the side against the banker has taken, as the clients count them.
    int taken = 0;
    // Walks the chairs not on the banker's team and appends their captured cards until 24 are
    // stored. If two such chairs hold 10 and 20 cards, all 10 of the first and 14 of the second
    // are sent.
    for (int c = 0; c < m_chairCount; ++c) {
        if (IsSameTeam(c, m_banker)) continue;
        for (int i = 0; i < m_capturedCount[c] && i < PLAY_LIST_SIZE && taken < 24; ++i)
            s.attackerPointCards[taken++] = m_capturedCards[c][i];
    }
    // Readers must stop at this count: entries past it are 0 from the memset, not -1.
    s.attackerPointCardCount = taken;
    for (int c = 0; c < 4; ++c) {
        s.trickPoints[c] = m_trickPoints[c];
        // Each of the four chairs' card counts is sent, while the cards themselves go out only for
        // the requested chair.
        s.handCardCounts[c] = CountChairCards(c);
    }
    // The memset left zeros, which do not mark empty entries in a card list, so the hand is
    // cleared separately. It stays empty when skipHand is set or the chair is invalid.
    ClearCardList(s.hand, HAND_LIST_SIZE);
    if (!skipHand && IsValidChair(chair)) GetHandCards(chair, s.hand, HAND_LIST_SIZE);
    FillCallState(*this, s.callState);
    s.matchWord = m_matchWord;
    // The engine and the record name these differently: m_settleA goes out as quitAskCounts and
    // m_settleB as chairWaitFlags, first four entries each.
    std::copy(m_settleA, m_settleA + 4, s.quitAskCounts);
    // A block copy, so m_scoreHistory must have the same row width of 100 as the record for chairs
    // and bouts to line up.
    std::memcpy(s.scoreHistory, m_scoreHistory, sizeof(s.scoreHistory));
    std::copy(m_historyTotals, m_historyTotals + 4, s.scoreHistoryTotals);
    std::copy(m_settleB, m_settleB + 4, s.chairWaitFlags);
    std::memcpy(s.fivesWon, m_fivesWon, sizeof(s.fivesWon));
    std::memcpy(s.fivesLost, m_fivesLost, sizeof(s.fivesLost));
    std::memcpy(out, &s, sizeof(s));
    return size;
}

int CMavoRules::GetHandStartSize() {
    return static_cast<int>(HAND_START_SIZE);
}

// Unlike the other fill methods this does not return the record size. It returns skipHand when
// that is nonzero, otherwise the number of cards written. A result of 0 can therefore mean a
// refused buffer, an invalid chair or an empty hand.
int CMavoRules::FillHandStart(int chair, BYTE* out, int outSize, int skipHand) {
    if (!PrepareRecord(out, outSize, GetHandStartSize())) return 0;
    // The host's one-shot correction of a bout it counted once too often.
    if (m_roundFlags[1]) {
        // This changes engine state, so it runs only after the buffer was accepted. Clearing the
        // flag makes later calls for the other chairs send the same corrected number instead of
        // counting down again.
        --m_boutCount;
        m_roundFlags[1] = 0;
    }
    HAND_START h;
    std::memset(&h, 0, sizeof(h));
    h.boutNumber = m_boutCount;
    h.leastRank = m_leastRank;
    h.stake = m_stake;
    h.baseScore = m_baseScore;
    h.bankerChair = m_banker;
    h.currentChair = m_currentChair;
    h.firstDealChair = m_firstDealChair;
    h.dealBanker = m_dealBanker;
    h.trumpSuit = m_trumpSuit;
    h.trumpLevel = m_trumpLevel;
    h.otherPlaySeconds = m_otherPlaySeconds;
    h.firstPlaySeconds = m_firstPlaySeconds;
    h.recordParamC = m_recordParamC;
    h.recallTurnSeconds = kRecallTurnSeconds;
    h.buryLimitSeconds = m_recordParamD;
    h.recordParamA = m_recordParamA;
    h.autoPlayClockSeconds = m_recordParamB;
    h.forceQuitDisabled = AnyHasBits(m_userFlags, m_chairCount, kUserFlagNoForceQuit);
    ClearCardList(h.hand, HAND_LIST_SIZE);
    int cards = 0;
    if (!skipHand && IsValidChair(chair)) cards = GetHandCards(chair, h.hand, HAND_LIST_SIZE);
    FillCallState(*this, h.callState);
    std::memcpy(out, &h, sizeof(h));
    return skipHand ? skipHand : cards;
}

// ---- the hand's result at the card, trump and game levels ----

int CCardRules::GetResultSize() {
    return static_cast<int>(HAND_RESULT_CARD_SIZE);
}

int CCardRules::FillResult(BYTE* out, int outSize, int hand) {
    // The card level's part (the completed rounds) is the trump level's to fill; the record only
    // grows to this level's size, which the table level takes from GetResultSize.
    return CTableRules::FillResult(out, outSize, hand);
}

int CTrumpRules::GetResultSize() {
    return static_cast<int>(HAND_RESULT_TRUMP_SIZE);
}

// Shared by the trump and game levels. The order matters: the attackers' points go in first,
// SettleLevels then produces attackersWin and the rounds, and the choice of the next banker needs
// attackersWin.
void CTrumpRules::SettleTrumpPart(HAND_RESULT& result, int hand) {
    int multiplier = GetBottomMultiplier();
    int bottomPoints = GetBottomPoints(m_bottom);
    int tookLast = AttackersTookLastTrick() ? 1 : 0;
    int64_t points = GetAttackerPoints();
    // The bottom counts only when the attackers took the last trick. With 60 points, a bottom of
    // 10 and a multiplier of 2 the total is 80. The sum is 64-bit so the product cannot overflow
    // before it is clamped.
    if (tookLast) points += int64_t{bottomPoints} * multiplier;
    result.attackerPoints = Saturate(points);
    result.attackersTookLastTrick = tookLast;
    result.bottomMultiplier = multiplier;
    result.bottomPoints = bottomPoints;
    std::copy(m_bottom, m_bottom + 32, result.bottom);

    int attackersWin = 0, rounds = 0;
    SettleLevels(&result, hand, &attackersWin, &rounds);
    result.roundsCompleted = rounds;
    AddResultRounds(&result);
    // Copied after SettleLevels because the field holds the levels as they stand after the hand.
    std::copy(m_levels, m_levels + MAX_CHAIRS, result.chairLevels);
    result.nextBanker = ChooseNextBanker(&result, hand, attackersWin);
}

int CTrumpRules::FillResult(BYTE* out, int outSize, int hand) {
    if (!PrepareRecord(out, outSize, GetResultSize())) return 0;
    // Once a result is kept, later calls hand out that copy and do not settle the same hand again.
    if (m_savedResult) return CopyKeptResult(out);
    HAND_RESULT result;
    // result is uninitialised until this call, so the header must be filled before any settling
    // step uses the record.
    FillResultHeader(result);
    // The table part's deltas need the attackers' points and the next banker.
    SettleTrumpPart(result, hand);
    SettleTablePart(result, hand);
    return FinishResult(result, out);
}

int CMavoRules::GetResultSize() {
    return static_cast<int>(HAND_RESULT_SIZE);
}

// Repeats the trump level's steps instead of calling its FillResult, because that would finish the
// record before the game part and the score history are done.
int CMavoRules::FillResult(BYTE* out, int outSize, int hand) {
    if (!PrepareRecord(out, outSize, GetResultSize())) return 0;
    // Returning here also keeps a repeated request from adding the same hand to the history totals
    // twice.
    if (m_savedResult) return CopyKeptResult(out);
    HAND_RESULT result;
    FillResultHeader(result);
    SettleTrumpPart(result, hand);
    SettleTablePart(result, hand);

    int balance = 0;
    for (int c = 0; c < 4; ++c) {
        GetHandCards(c, result.remainingHands[c], HAND_LIST_SIZE);
        // Failed throws by the banker's side count up and the attackers' count down. Three against
        // one gives a balance of 2, sent as 20.
        balance += IsSameTeam(c, m_banker) ? m_failedThrows[c] : -m_failedThrows[c];
    }
    result.failedThrowBalance = Saturate(int64_t{balance} * 10);

    // The score history records each settled hand once, at its bout.
    int bout = result.boutNumber;
    // A result with endReason 0 or a bout outside 0..99 changes neither the history nor the
    // totals, but the record is still finished and returned.
    if (result.endReason != 0 && !m_savedResult && bout >= 0 && bout < kHistoryBouts) {
        // A nonzero stake makes the history record changes in holdings; otherwise it records score
        // changes.
        const int* results = result.stake != 0 ? result.holdingResults : result.scoreResults;
        for (int c = 0; c < 4; ++c) {
            m_scoreHistory[c][bout] = results[c];
            // Added in 64 bits and clamped, so a long run of large results stops at the int limit
            // instead of wrapping.
            m_historyTotals[c] = Saturate(int64_t{m_historyTotals[c]} + results[c]);
        }
    }
    return FinishResult(result, out);
}
