// Settling a hand at the table level: base score and stake, score and holding results from the
// rules' deltas, deficits, fees and taxes, the users' new scores and levels, the result rows, the
// user list and the (switched off) loss relief.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/rules_random.h"
#include "rules/table_rules.h"

namespace {

// Ceiling of the mode 6 fee for each full 100 won: a win of 1,000 costs at most 50.
constexpr int kFeeCapPer100 = 5;
constexpr int kResultContinues = 0x1;
constexpr int kResultRoundOver = 0x2;
constexpr int kChairStateListed = 0x1;
constexpr int kSettleNoDeposit = 0x1;
constexpr int kSettleOverMax = 0x2;

constexpr int kLossReliefChance = 55;
// Widths of consecutive ranges in a draw from 0 to 99, each paired with the share at the same
// index. Draws 0-83 give back 10 percent, 84-95 give 50 and 96-99 give 100; the widths add up to
// 100.
constexpr int kLossReliefBands[LOSS_RELIEF_BANDS] = {84, 12, 4, 0};
constexpr int kLossReliefShares[LOSS_RELIEF_BANDS] = {10, 50, 100, 0};

constexpr int kRowBytes = RESULT_ROW_INTS * 4;
constexpr int kSettleHeaderBytes = SETTLE_HEADER_INTS * 4;

// Sums and products are formed in 64 bits and pinned here, so 2,000,000,000 + 2,000,000,000
// becomes INT_MAX instead of wrapping to a negative amount.
int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// ceil(a / b) for a >= 0 and b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// These modes charge the holdings from before the hand (CalcTax). Other modes go through CalcFee,
// which charges after the deficits are settled.
bool IsTaxMode(int mode) {
    return mode >= 7 && mode <= 9;
}

// An empty chair counts as 0, so it takes part in the table's minimum as a user with nothing
// would.
int UserScore(const CTableUser* user) {
    return user ? user->m_score : 0;
}

int UserHolding(const CTableUser* user) {
    return user ? user->m_holding : 0;
}

// Result row ints.
enum {
    // Indexes into a packed row of 32-bit ints. BuildResultRows writes them, FillSettleHeader adds
    // the table number and value, and AddToUserTotals and ResettleStored read them back, so a
    // changed index affects all four. The title fills ints 19 to 22, which is why the fee sits at
    // 23.
    kRowUserId = 0,
    kRowTableNo = 1,
    kRowStakeBase = 2,
    kRowChair = 3,
    kRowValue = 4,
    kRowBaseScore = 5,
    kRowStake = 6,
    kRowScoreBefore = 7,
    kRowHoldingBefore = 8,
    kRowMinutes = 9,
    kRowSeconds = 10,
    kRowOne = 11,
    kRowWon = 13,
    kRowLost = 14,
    kRowDrawn = 15,
    kRowScoreResult = 16,
    kRowHoldingResult = 17,
    kRowLevel = 18,
    kRowTitle = 19,  // 16 bytes
    kRowFee = 23,
};

}  // namespace

// ---- base score and stake ----

int CTableRules::CalcBaseScore(int value) {
    // A positive value is taken as it is; zero or less falls back to a base derived from the
    // chairs' scores.
    return value > 0 ? value : GetBaseByMinScore();
}

// Multiplies the value by the factor for the current holdings, then applies the cap by mode. With
// a product of 800 and a cap of 500, modes 0 and 1 give 500. The tax modes give 500 only if each
// chair holds at least 500; otherwise the 800 stands. A cap of 0 or less means no cap.
int CTableRules::CalcStake(int value) {
    int base = AllHaveBit2(m_userFlags, m_chairCount) ? 0 : m_stakeBase;
    int stake = Saturate(int64_t{value} * GetStakeFactor(base));
    int mode = m_startParams[SP_GAME_MODE], cap = m_startParams[SP_STAKE_CAP];
    if (cap <= 0) return stake;
    if (mode == 0 || mode == 1) return std::min(stake, cap);
    if (IsTaxMode(mode)) {
        int lowest = INT_MAX;
        for (int chair = 0; chair < m_chairCount; ++chair)
            lowest = std::min(lowest, UserHolding(m_chairUser[chair]));
        // Here the stake becomes the cap itself, even when the product is smaller. An empty chair
        // counts as holding 0 and so prevents it.
        if (lowest >= cap) return cap;
    }
    return stake;
}

int CTableRules::GetScoreLevel(int score) {
    return ScoreLevel(score, m_scoreUnit);
}

// Levels belong to the score after the hand, so the results passed in must already be final.
int CTableRules::CalcChairLevels(const int* scores, const int* results, int* levels) {
    for (int chair = 0; chair < m_chairCount; ++chair)
        levels[chair] = GetScoreLevel(Saturate(int64_t{scores[chair]} + results[chair]));
    return 1;
}

int CTableRules::GetBaseByMinScore() {
    int scores[MAX_CHAIRS] = {};
    for (int chair = 0; chair < m_chairCount; ++chair) scores[chair] = UserScore(m_chairUser[chair]);
    return BaseByMinScore(scores, m_chairCount, m_scoreUnit);
}

int CTableRules::GetStakeFactor(int base) {
    int holdings[MAX_CHAIRS] = {};
    for (int chair = 0; chair < m_chairCount; ++chair) holdings[chair] = UserHolding(m_chairUser[chair]);
    return StakeFactor(holdings, base, m_chairCount);
}

// ---- the result record ----

bool CTableRules::PrepareRecord(BYTE* out, int outSize, int size) {
    // Clears as much as fits even when the buffer is too small, so a caller that gets a refusal
    // finds zeros there and no stale record.
    if (!out || outSize < 0 || size < 0) return false;
    std::memset(out, 0, static_cast<size_t>(std::min(outSize, size)));
    return outSize >= size;
}

// Must run before another hand can be settled: while a record is kept, FillResult only returns
// copies of it. The array form of delete matches the allocation in FinishResult.
void CTableRules::DropKeptResult() {
    delete[] m_savedResult;
    m_savedResult = nullptr;
}

// Checks no buffer size itself; FillResult has already done so through PrepareRecord.
int CTableRules::CopyKeptResult(BYTE* out) {
    if (!m_savedResult) return 0;
    int size = GetResultSize();
    std::memcpy(out, m_savedResult, static_cast<size_t>(size));
    return size;
}

int CTableRules::FinishResult(const HAND_RESULT& result, BYTE* out) {
    // Before the hand's end the record only shows the state; nothing is settled or kept.
    if (result.endReason != 0 && !m_savedResult) {
        // The whole structure is kept although only GetResultSize() bytes are handed out, since
        // ResettleStored later reads it back in full. A record already kept is not replaced here.
        m_savedResult = new HAND_RESULT[1];
        std::memcpy(m_savedResult, &result, sizeof(result));
    }
    int size = GetResultSize();
    std::memcpy(out, &result, static_cast<size_t>(size));
    return size;
}

void CTableRules::FillResultHeader(HAND_RESULT& result) {
    // The later steps rely on this clearing: flags are only OR-ed in, and holding results stay 0
    // when no money is at stake.
    std::memset(&result, 0, sizeof(result));
    result.endReason = m_endReason;
    result.chairCount = m_chairCount;
    result.boutNumber = m_boutCount;
    result.bankerChair = m_banker;
    std::copy(m_team, m_team + MAX_CHAIRS, result.teams);
    std::copy(m_trickPoints, m_trickPoints + MAX_CHAIRS, result.trickPoints);
    std::copy(m_chairFactor, m_chairFactor + MAX_CHAIRS, result.chairFactors);
    result.baseScore = m_baseScore;
    result.stake = m_stake;
    FillChairScores(&result);
    for (int chair = 0; chair < m_chairCount; ++chair) {
        // The factor carries the sign of the result: a stake of 200 with factor -3 gives -600,
        // which AccumulateResults then takes over as the chair's loss.
        result.factoredBaseScores[chair] = Saturate(int64_t{m_baseScore} * m_chairFactor[chair]);
        result.factoredStakes[chair] = Saturate(int64_t{m_stake} * m_chairFactor[chair]);
    }
}

// Needs the header filled first, as it starts from the factored amounts and the values before the
// hand. Each step changes what the next one reads: raw results, the rules' own results, relief,
// deficits and charges. Levels and flags come last because they depend on the final numbers.
void CTableRules::SettleTablePart(HAND_RESULT& result, int hand) {
    AccumulateResults(&result);
    CalcScoreDeltas(&result, hand, result.scoreDeltas);
    // Decided before relief, deficits and charges, so none of these can change which side won.
    result.bankerSideWon = IsBankerSideWin(&result, hand, result.bankerChair) ? 1 : 0;
    int scores[MAX_CHAIRS], holdings[MAX_CHAIRS];
    // Only a level that knows the rules answers non-zero; otherwise the start values stand.
    if (CalcChairScores(&result, hand, scores, holdings)) {
        std::copy(scores, scores + MAX_CHAIRS, result.scoreResults);
        std::copy(holdings, holdings + MAX_CHAIRS, result.holdingResults);
    }
    RunLossRelief(&result);

    if (!IsNoDepositMode() && result.stake != 0) {
        int feeTotal;
        if (IsTaxMode(m_startParams[SP_GAME_MODE])) {
            int rest[MAX_CHAIRS] = {};
            // Tax comes off first, so deficits are covered only by what remains. If every chair
            // holds 1,000 and pays 50, a loss of 1,000 is cut to 950; subtracting the tax below
            // brings it back to -1,000 and the holding ends at exactly 0.
            feeTotal = CalcTax(result.holdingsBefore, rest, result.fees);
            ApplyDeficits(rest, result.holdingResults);
            for (int chair = 0; chair < m_chairCount; ++chair)
                result.holdingResults[chair] =
                    Saturate(int64_t{result.holdingResults[chair]} - result.fees[chair]);
        } else {
            // Deficits are settled first so that the fee is taken from winnings that can really be
            // paid. CalcFee deducts from the results itself, so nothing is subtracted here as in
            // the tax branch.
            ApplyDeficits(result.holdingsBefore, result.holdingResults);
            feeTotal = CalcFee(result.holdingsBefore, result.holdingResults, result.fees);
        }
        CheckSettlement(result.holdingResults, result.fees, feeTotal);
    }

    CalcChairLevels(result.scoresBefore, result.scoreResults, result.scoreLevels);
    if (GetContinueFlag(&result)) result.resultFlags |= kResultContinues;
    if (GetRoundOverFlag(&result)) result.resultFlags |= kResultRoundOver;
}

int CTableRules::GetResultSize() {
    return static_cast<int>(HAND_RESULT_TABLE_SIZE);
}

int CTableRules::FillResult(BYTE* out, int outSize, int hand) {
    if (!PrepareRecord(out, outSize, GetResultSize())) return 0;
    // Once the hand has been settled, repeated calls return the same record. Settling again would
    // start from users whose scores and holdings may already include this result.
    if (m_savedResult) return CopyKeptResult(out);
    HAND_RESULT result;
    FillResultHeader(result);
    SettleTablePart(result, hand);
    return FinishResult(result, out);
}

int CTableRules::AccumulateResults(HAND_RESULT* result) {
    // Without a deposit or a stake the holding results are left at the zeros from the header; only
    // scores move.
    bool holdings = !IsNoDepositMode() && result->stake != 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        result->scoreResults[chair] = result->factoredBaseScores[chair];
        if (holdings) result->holdingResults[chair] = result->factoredStakes[chair];
    }
    return 1;
}

int CTableRules::FillChairScores(HAND_RESULT* result) {
    // With the flag set, the values come from the snapshot made by SaveChairScores, so a chair
    // whose user has left still has its opening score and holding.
    bool saved = HasChairFlag8000000();
    for (int chair = 0; chair < m_chairCount; ++chair) {
        result->scoresBefore[chair] = saved ? m_savedChairs[chair].score : UserScore(m_chairUser[chair]);
        result->holdingsBefore[chair] =
            saved ? m_savedChairs[chair].holding : UserHolding(m_chairUser[chair]);
    }
    return saved ? 1 : 0;
}

int CTableRules::SaveChairScores() {
    if (!HasChairFlag8000000()) return 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        const CTableUser* user = m_chairUser[chair];
        // An empty chair stores an all-zero entry over any earlier one. BuildResultRows takes user
        // id 0 as a chair without a saved user.
        SAVED_CHAIR saved{};
        if (user) {
            saved.userId = user->m_userId;
            saved.flags = user->m_flags;
            saved.seedA = user->m_seedA;
            saved.seedB = user->m_seedB;
            saved.visitor = user->m_visitor;
            saved.score = user->m_score;
            saved.holding = user->m_holding;
            saved.scoreLevel = user->m_scoreLevel;
            saved.gamesPlayed = user->m_gamesPlayed;
        }
        m_savedChairs[chair] = saved;
    }
    return 1;
}

// Refreshes only the two amounts and leaves the saved identity alone. With no user in the chair
// the snapshot keeps its values.
int CTableRules::SaveChairScore(int chair) {
    if (!IsValidChair(chair) || !HasChairFlag8000000() || !m_chairUser[chair]) return 0;
    m_savedChairs[chair].score = m_chairUser[chair]->m_score;
    m_savedChairs[chair].holding = m_chairUser[chair]->m_holding;
    return 1;
}

// ---- money ----

int CTableRules::SumValues(const int* values) {
    int64_t sum = 0;
    for (int chair = 0; chair < m_chairCount; ++chair) sum += values[chair];
    return Saturate(sum);
}

// Limits each loss to what can be paid and takes the rest from the winners in proportion to their
// gains. With own cover, holdings 300, 1,000, 1,000 and results -500, +300, +200, the first chair
// can pay 300 and 200 is uncovered. The winners give up 120 and 80, leaving -300, +180, +120.
// Without OPT_DEFICIT_BASE, the lowest holding at the table limits every loser.
int CTableRules::ApplyDeficits(const int* holdings, int* results) {
    int n = m_chairCount;
    // Holds the winnings as they were before any cut, so that with several losers each shortfall
    // is split in the same proportions.
    int64_t gains[MAX_CHAIRS] = {};
    int64_t total = 0;
    int64_t lowest = holdings[0];
    for (int chair = 0; chair < n; ++chair) {
        if (results[chair] > 0) {
            gains[chair] = results[chair];
            total += results[chair];
        }
        lowest = std::min<int64_t>(lowest, holdings[chair]);
    }
    bool ownCover = (m_options & OPT_DEFICIT_BASE) != 0;
    for (int chair = 0; chair < n; ++chair) {
        // A negative holding covers nothing.
        int64_t cover = std::max<int64_t>(0, ownCover ? holdings[chair] : lowest);
        int64_t after = int64_t{results[chair]} + cover;
        if (results[chair] >= 0 || after >= 0) continue;
        int64_t uncovered = -after;
        results[chair] = Saturate(-cover);
        // Nobody has won, so the loss is only limited and there is nothing to cut.
        if (total <= 0) continue;
        for (int winner = 0; winner < n; ++winner) {
            if (gains[winner] <= 0) continue;
            // Rounded up so the table never pays out more than it collects: 100 uncovered over
            // three equal gains takes 34 from each. Rounding down would take 99, and the surplus
            // of 1 would make CheckSettlement void the hand.
            int64_t cut = CeilDiv(uncovered * gains[winner], total);
            results[winner] = Saturate(std::max<int64_t>(0, results[winner] - cut));
        }
    }
    return SumValues(results);
}

// Mode 6 charges winners by the size of the win, mode 1 charges each seated user a fixed amount,
// and other modes charge nothing. Both reduce the results in place, so results plus fees keep
// their sum.
int CTableRules::CalcFee(const int* holdings, int* results, int* fees) {
    int n = m_chairCount;
    std::fill(fees, fees + n, 0);
    int64_t total = 0;
    int mode = m_startParams[SP_GAME_MODE];
    if (mode == 6) {
        int64_t rate = m_startParams[SP_FEE_RATE];
        for (int chair = 0; chair < n; ++chair) {
            int64_t r = results[chair];
            if (r <= 100) continue;
            int64_t hundreds = r / 100;
            // Only full hundreds count, and the multiplier grows with each started 20,000. With
            // rate 2, a win of 25,000 has 250 hundreds, so 500 is doubled to 1,000, below the cap
            // of 1,250. The multiplier already reaches 5 just above 80,000, which matches the
            // fixed 5 for wins over 100,000.
            int64_t fee = rate * hundreds;
            if (r > 100000)
                fee *= 5;
            else if (r > 10000)
                fee *= CeilDiv(r, 20000);
            fee = std::clamp<int64_t>(fee, 0, GetFeeCap() * hundreds);
            results[chair] = Saturate(r - fee);
            fees[chair] = Saturate(fee);
            total += fee;
        }
    } else if (mode == 1) {
        int64_t fixed = std::max(0, m_startParams[SP_FIXED_FEE]);
        int64_t shortfall = 0;
        for (int chair = 0; chair < n; ++chair) {
            if (!m_chairUser[chair]) continue;
            // What the chair will have left after the hand. With a fixed fee of 50, a holding of
            // 300 and a result of -280, it can pay 20, and the missing 30 goes into the shortfall.
            int64_t canPay = std::max<int64_t>(0, int64_t{results[chair]} + holdings[chair]);
            int64_t paid = std::min(fixed, canPay);
            results[chair] = Saturate(results[chair] - paid);
            fees[chair] = Saturate(paid);
            total += paid;
            shortfall += fixed - paid;
        }
        // What a chair could not pay comes out of the winnings, in chair order.
        for (int chair = 0; chair < n && shortfall > 0; ++chair) {
            if (results[chair] <= 0) continue;
            // The first winner covers as much as possible before the next is asked, and the amount
            // is booked as that winner's fee. If the winnings run out, the remainder is not
            // collected.
            int64_t taken = std::min<int64_t>(shortfall, results[chair]);
            results[chair] = Saturate(results[chair] - taken);
            fees[chair] = Saturate(fees[chair] + taken);
            total += taken;
            shortfall -= taken;
        }
    }
    return Saturate(total);
}

// Charges the holdings from before the hand and leaves the results alone: the caller gets the
// remaining holdings in rest and subtracts the taxes itself. Mode 7 takes a fixed amount, mode 8
// one amount for all based on the lowest holding, and mode 9 a share of each chair's own holding.
int CTableRules::CalcTax(const int* holdings, int* rest, int* taxes) {
    int n = m_chairCount;
    std::copy(holdings, holdings + n, rest);
    std::fill(taxes, taxes + n, 0);
    int64_t total = 0;
    auto take = [&](int chair, int64_t tax) {
        // A chair never pays more than it holds, and a negative amount or holding gives no tax.
        // This keeps rest from being pushed below zero by the tax.
        tax = std::clamp<int64_t>(tax, 0, std::max(0, holdings[chair]));
        taxes[chair] = Saturate(tax);
        rest[chair] = Saturate(rest[chair] - tax);
        total += tax;
    };
    int mode = m_startParams[SP_GAME_MODE];
    int64_t rate = m_startParams[SP_TAX_RATE], threshold = m_startParams[SP_TAX_THRESHOLD];
    if (mode == 7) {
        for (int chair = 0; chair < n; ++chair) take(chair, m_startParams[SP_FIXED_FEE]);
    } else if (mode == 8) {
        // Zero means that no holding has been found yet. Chairs with nothing are passed over,
        // otherwise one empty chair would make everyone's tax 0.
        int64_t lowest = 0;
        for (int chair = 0; chair < n; ++chair)
            if (holdings[chair] > 0 && (lowest == 0 || holdings[chair] < lowest)) lowest = holdings[chair];
        if (lowest > 0 && lowest >= threshold && rate > 0) {
            // The rate is in ten-thousandths and the result is rounded up: rate 50 on a lowest
            // holding of 12,345 gives 61.725, so 62 for each chair that can pay it.
            for (int chair = 0; chair < n; ++chair) take(chair, CeilDiv(rate * lowest, 10000));
        }
    } else if (mode == 9 && rate > 0) {
        for (int chair = 0; chair < n; ++chair)
            if (holdings[chair] > 0 && holdings[chair] >= threshold)
                take(chair, CeilDiv(rate * holdings[chair], 10000));
    }
    return Saturate(total);
}

int CTableRules::GetFeeCap() {
    return kFeeCapPer100;
}

// Results and charges together must not be positive, as that would create money. A negative sum
// passes, because the rounding in ApplyDeficits can lose a few units. On a surplus all results and
// fees are wiped, so the hand moves no money at all.
int CTableRules::CheckSettlement(int* results, int* fees, int amount) {
    int64_t sum = amount;
    for (int chair = 0; chair < m_chairCount; ++chair) sum += results[chair];
    if (sum <= 0) return 1;
    std::fill(results, results + m_chairCount, 0);
    std::fill(fees, fees + m_chairCount, 0);
    return 0;
}

// Returns the loss as a negative amount, whatever the sign of units. Units 3 at stake 200 make
// 600; a holding of 500 and a loss cap of 400 bring it to -400, and a share of 25 percent sets
// *share to 100.
int CTableRules::CapChairLoss(int chair, int units, int* share) {
    if (share) *share = 0;
    if (!IsValidChair(chair)) return 0;
    int64_t loss = std::llabs(int64_t{units}) * std::max(0, m_stake);
    loss = std::min<int64_t>(loss, std::max(0, UserHolding(m_chairUser[chair])));
    if (m_startParams[SP_LOSS_CAP] > 0) loss = std::min<int64_t>(loss, m_startParams[SP_LOSS_CAP]);
    if (share) *share = Saturate(std::max<int64_t>(0, loss * m_startParams[SP_LOSS_SHARE] / 100));
    return Saturate(-loss);
}

// Gives the part of an amount from fromChair that falls to chair, and 0 within the same team.
// Asked for every outside chair, the parts add up to the amount: 100 among three gives 33, 33 and
// 34.
int CTableRules::SplitAmount(int chair, int fromChair, int amount) {
    if (!IsValidChair(chair) || !IsValidChair(fromChair) || chair == fromChair) return 0;
    int team = m_team[fromChair];
    if (m_team[chair] == team) return 0;
    int count = CountOutsideTeam(team);
    if (count <= 0) return 0;
    int part = amount / count;
    // The remainder of the division goes to a single chair so that no unit is lost.
    if (chair == NextChairNotInTeam(fromChair, team)) part += amount % count;
    return part;
}

int CTableRules::IsOverMaxValue(const HAND_RESULT* result) {
    int limit = m_startParams[SP_MAX_VALUE];
    if (!result || !(m_options & OPT_MAX_VALUE) || limit == 0) return 0;
    // Compares the change in holding from this hand, not the holding that results from it.
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (result->holdingResults[chair] >= limit) return 1;
    return 0;
}

// ---- the users ----

int CTableRules::ApplyResultToUsers(const HAND_RESULT* result) {
    if (!result) return 0;
    bool holdings = !IsNoDepositMode() && result->stake != 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        CTableUser* user = m_chairUser[chair];
        if (!user) continue;
        // Adds to the recorded value before the hand, not to the user's current score, so applying
        // the same result twice gives the same score. The holding below works the same way and
        // stops at 0.
        user->m_score = Saturate(int64_t{result->scoresBefore[chair]} + result->scoreResults[chair]);
        user->m_scoreLevel = result->scoreLevels[chair];
        if (holdings)
            user->m_holding =
                std::max(0, Saturate(int64_t{result->holdingsBefore[chair]} + result->holdingResults[chair]));
    }
    return 1;
}

int CTableRules::ClearResultChanges(HAND_RESULT* result) {
    if (!result) return 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        result->scoreResults[chair] = 0;
        result->holdingResults[chair] = 0;
        // The levels in the record were calculated with the results just removed, so the user's
        // present level is put back.
        result->scoreLevels[chair] = m_chairUser[chair] ? m_chairUser[chair]->m_scoreLevel : 0;
    }
    return 1;
}

int CTableRules::FillResultNames(HAND_RESULT* result, int /*hand*/, const CLevelTitleMap* titles) {
    if (!result || !titles || HasChairFlag1()) return 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        char* field = result->title[chair];
        // The whole field is cleared first so that no end of a longer title remains behind a
        // shorter one.
        std::memset(field, 0, sizeof(result->title[chair]));
        FindLevelTitle(*titles, result->scoreLevels[chair], field, sizeof(result->title[chair]));
    }
    return 1;
}

int CTableRules::FillResultStake(HAND_RESULT* result) {
    if (!result) return 0;
    // Reads the users' current holdings, so after ApplyResultToUsers this is a stake based on the
    // new holdings. The stake the hand was played for stays in result->stake.
    result->stakeValue = CalcStake(m_startParams[SP_STAKE_INPUT]);
    return result->stakeValue;
}

int CTableRules::SettleAndApply(HAND_RESULT* result, int hand, const CLevelTitleMap* titles,
                                int clearChanges) {
    if (!result || !FillResult(reinterpret_cast<BYTE*>(result), static_cast<int>(sizeof(*result)), hand))
        return 0;
    // A hand that has not ended has nothing to apply.
    if (!m_savedResult) return 0;
    if (clearChanges)
        ClearResultChanges(result);
    else
        ApplyResultToUsers(result);
    // Titles follow the levels and the stake follows the holdings, so both are filled after the
    // changes have been applied or cleared.
    FillResultNames(result, hand, titles);
    FillResultStake(result);
    // Writes the finished record back, so later FillResult calls also return the titles, the stake
    // value and any cleared changes.
    std::memcpy(m_savedResult, result, static_cast<size_t>(GetResultSize()));
    return 1;
}

// ---- packed rows and lists ----

namespace {

struct RowSource {
    int chair;
    int userId;
};

}  // namespace

// Works in two passes, because the number of rows must be known before the buffer can be checked.
// A chair gets a row if a user sits there or the snapshot names one. Returns the number of rows,
// not bytes, and 0 also when the buffer is too small.
int CTableRules::BuildResultRows(const HAND_RESULT* result, int /*hand*/, BYTE* out, int outSize) {
    if (!result) return 0;
    bool saved = HasChairFlag8000000() != 0;
    RowSource sources[MAX_CHAIRS];
    int rows = 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        int userId =
            m_chairUser[chair] ? m_chairUser[chair]->m_userId : (saved ? m_savedChairs[chair].userId : 0);
        if (m_chairUser[chair] || userId != 0) sources[rows++] = RowSource{chair, userId};
    }
    if (!PrepareRecord(out, outSize, rows * kRowBytes)) return 0;
    int seconds = 0, minutes = 0;
    GetPlayTime(&seconds, &minutes);
    for (int i = 0; i < rows; ++i) {
        int chair = sources[i].chair;
        int32_t row[RESULT_ROW_INTS] = {};
        row[kRowUserId] = sources[i].userId;
        row[kRowStakeBase] = m_stakeBase;
        row[kRowChair] = chair;
        row[kRowBaseScore] = result->baseScore;
        row[kRowStake] = result->stake;
        row[kRowScoreBefore] = result->scoresBefore[chair];
        row[kRowHoldingBefore] = result->holdingsBefore[chair];
        row[kRowMinutes] = minutes;
        row[kRowSeconds] = seconds;
        row[kRowOne] = 1;
        int score = result->scoreResults[chair];
        // Exactly one of the three is 1, judged by the score and not by the holding: a score of
        // -20 sets only kRowLost.
        row[kRowWon] = score > 0;
        row[kRowLost] = score < 0;
        row[kRowDrawn] = score == 0;
        row[kRowScoreResult] = score;
        row[kRowHoldingResult] = result->holdingResults[chair];
        row[kRowLevel] = result->scoreLevels[chair];
        std::memcpy(&row[kRowTitle], result->title[chair], sizeof(result->title[chair]));
        row[kRowFee] = result->fees[chair];
        std::memcpy(out + i * kRowBytes, row, sizeof(row));
    }
    return rows;
}

int CTableRules::BuildUserList(BYTE* out, int outSize, const CLevelTitleMap* titles) {
    int size = (USER_LIST_HEADER_INTS + USER_LIST_ROW_INTS * m_chairCount) * 4;
    if (!PrepareRecord(out, outSize, size)) return 0;
    // The list is all or nothing: one chair without the listed bit gives 0, with the buffer
    // already cleared.
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (!(m_chairState[chair] & kChairStateListed)) return 0;
    int32_t count = m_chairCount;
    std::memcpy(out, &count, sizeof(count));
    for (int chair = 0; chair < m_chairCount; ++chair) {
        const CTableUser* user = m_chairUser[chair];
        struct {
            int32_t userId, chair, score, holding, level;
            char title[32];
        } row{};
        // The struct is copied out as raw bytes, so five ints and a 32-byte title must fill a row
        // exactly, without padding.
        static_assert(sizeof(row) == USER_LIST_ROW_INTS * 4);
        row.chair = chair;
        if (user) {
            row.userId = user->m_userId;
            row.score = user->m_score;
            row.holding = user->m_holding;
            row.level = user->m_scoreLevel;
            if (titles) FindLevelTitle(*titles, row.level, row.title, sizeof(row.title));
        }
        // Empty chairs are written too, with only their number set, so the row position always
        // equals the chair.
        std::memcpy(out + (USER_LIST_HEADER_INTS + USER_LIST_ROW_INTS * chair) * 4, &row, sizeof(row));
    }
    return size;
}

int CTableRules::FillSettleHeader(const HAND_RESULT* result, int hand, int value, BYTE* out, int outSize) {
    if (!result) return 0;
    // One row for each chair BuildResultRows writes one for.
    int rows = 0;
    bool saved = HasChairFlag8000000() != 0;
    // Must stay the same test as in BuildResultRows, or the size checked here would not match the
    // rows written below.
    for (int chair = 0; chair < m_chairCount; ++chair)
        if (m_chairUser[chair] || (saved && m_savedChairs[chair].userId != 0)) ++rows;
    int size = kSettleHeaderBytes + rows * kRowBytes;
    if (!PrepareRecord(out, outSize, size)) return 0;
    int32_t header[SETTLE_HEADER_INTS] = {};
    header[0] = result->chairCount;
    header[1] = m_tableNo;
    header[2] = value;
    header[3] = static_cast<int32_t>(m_resetTick);
    header[4] = (IsNoDepositMode() ? kSettleNoDeposit : 0) | (IsOverMaxValue(result) ? kSettleOverMax : 0);
    std::memcpy(out, header, sizeof(header));
    BYTE* rowsOut = out + kSettleHeaderBytes;
    // This clears only the area after the header, so the header written above survives.
    int written = BuildResultRows(result, hand, rowsOut, outSize - kSettleHeaderBytes);
    for (int i = 0; i < written; ++i) {
        // BuildResultRows leaves these two ints at 0 because it does not receive the value; they
        // are patched into each finished row.
        int32_t words[2] = {m_tableNo, value};
        std::memcpy(rowsOut + i * kRowBytes + kRowTableNo * 4, &words[0], 4);
        std::memcpy(rowsOut + i * kRowBytes + kRowValue * 4, &words[1], 4);
    }
    return kSettleHeaderBytes + written * kRowBytes;
}

// The caller must provide rowCount complete rows. Returns how many of them matched a seated user.
int CTableRules::AddToUserTotals(const BYTE* rows, int rowCount) {
    if (!rows) return 0;
    int added = 0;
    for (int i = 0; i < rowCount; ++i) {
        int32_t row[RESULT_ROW_INTS];
        std::memcpy(row, rows + i * kRowBytes, sizeof(row));
        int chair = row[kRowChair];
        if (!IsValidChair(chair)) continue;
        CTableUser* user = m_chairUser[chair];
        // The chair may have a different user since the row was built, so the minutes count only
        // if the id still matches.
        if (!user || user->m_userId != row[kRowUserId]) continue;
        user->m_playMinutes = Saturate(int64_t{user->m_playMinutes} + std::max(0, row[kRowMinutes]));
        ++added;
    }
    return added;
}

// Takes a list in the layout of FillSettleHeader and replaces the kept hand's amounts with those
// in its rows. Chairs without a usable row keep their kept values. The users are then updated, or
// the changes cleared, as in SettleAndApply.
int CTableRules::ResettleStored(const BYTE* list, int listSize, int clearChanges,
                                const CLevelTitleMap* titles) {
    if (!m_savedResult || !list || listSize < kSettleHeaderBytes) return 0;
    int32_t header[SETTLE_HEADER_INTS];
    std::memcpy(header, list, sizeof(header));
    HAND_RESULT result;
    // Works on a copy, so a list refused for its chair count leaves the kept record untouched.
    std::memcpy(&result, m_savedResult, sizeof(result));
    if (header[0] != result.chairCount) return 0;
    // The division drops an incomplete row at the end, so no read goes past the list.
    int rows = std::min((listSize - kSettleHeaderBytes) / kRowBytes, m_chairCount);
    for (int i = 0; i < rows; ++i) {
        int32_t row[RESULT_ROW_INTS];
        std::memcpy(row, list + kSettleHeaderBytes + i * kRowBytes, sizeof(row));
        int chair = row[kRowChair];
        if (!IsValidChair(chair) || row[kRowUserId] == 0) continue;
        result.scoresBefore[chair] = row[kRowScoreBefore];
        result.holdingsBefore[chair] = row[kRowHoldingBefore];
        result.scoreResults[chair] = row[kRowScoreResult];
        result.holdingResults[chair] = row[kRowHoldingResult];
        result.scoreLevels[chair] = row[kRowLevel];
        result.fees[chair] = row[kRowFee];
    }
    CalcChairLevels(result.scoresBefore, result.scoreResults, result.scoreLevels);
    // The copy still carries the flags of the first settlement. They are cleared because the lines
    // below can only set them.
    result.resultFlags &= ~(kResultContinues | kResultRoundOver);
    if (GetContinueFlag(&result)) result.resultFlags |= kResultContinues;
    if (GetRoundOverFlag(&result)) result.resultFlags |= kResultRoundOver;
    if (clearChanges)
        ClearResultChanges(&result);
    else
        ApplyResultToUsers(&result);
    FillResultStake(&result);
    FillResultNames(&result, 0, titles);
    std::memcpy(m_savedResult, &result, sizeof(result));
    return 1;
}

// ---- loss relief (switched off) ----

int CTableRules::RunLossRelief(HAND_RESULT* result) {
    return IsLossReliefOn() ? ApplyLossRelief(result) : 0;
}

int CTableRules::IsLossReliefOn() {
    // While this returns 0, SettleTablePart leaves the losses as they are and draws no random
    // number for them.
    return 0;
}

// The relief amounts are kept in m_resultA; relief applies to the money at stake, or to the
// score when no holding is at stake.
int CTableRules::ApplyLossRelief(HAND_RESULT* result) {
    // Cleared before anything else so that GetLossReliefList cannot report amounts from an earlier
    // hand.
    std::fill(m_resultA, m_resultA + MAX_CHAIRS, 0);
    if (!result) return 0;
    int* results = !IsNoDepositMode() && result->stake != 0 ? result->holdingResults : result->scoreResults;
    int relieved = 0;
    for (int chair = 0; chair < m_chairCount; ++chair) {
        if (!(m_userFlags[chair] & 0x1) || results[chair] >= 0) continue;
        int before = results[chair];
        results[chair] = CalcLossRelief(before);
        m_resultA[chair] = Saturate(int64_t{results[chair]} - before);
        if (m_resultA[chair] > 0) ++relieved;
    }
    return relieved;
}

int CTableRules::CalcLossRelief(int loss) {
    if (loss >= 0) return loss;
    int chance = 0, bands[LOSS_RELIEF_BANDS], shares[LOSS_RELIEF_BANDS];
    GetLossReliefTable(&chance, bands, shares);
    if (RulesRandomBelow(100) > chance) return loss;
    int draw = RulesRandomBelow(100), upTo = 0, share = 0;
    for (int band = 0; band < LOSS_RELIEF_BANDS; ++band) {
        // Adds up the band widths until the draw falls below the sum. A draw of 90 passes 84 and
        // stops at 96, so a loss of 250 gets 50 percent back and becomes -125.
        upTo += bands[band];
        if (draw < upTo) {
            share = shares[band];
            break;
        }
    }
    if (share <= 0) return loss;
    // Small losses would round to no relief, so at least 1 is given: 10 percent of 5 is 0, and -5
    // becomes -4. The minimum with 0 below keeps relief from turning a loss into a gain.
    int64_t relief = std::max<int64_t>(-int64_t{loss} * share / 100, 1);
    return Saturate(std::min<int64_t>(0, loss + relief));
}

int CTableRules::GetLossReliefTable(int* chance, int* bands, int* shares) {
    if (chance) *chance = kLossReliefChance;
    if (bands) std::copy(kLossReliefBands, kLossReliefBands + LOSS_RELIEF_BANDS, bands);
    if (shares) std::copy(kLossReliefShares, kLossReliefShares + LOSS_RELIEF_BANDS, shares);
    return 1;
}

// Writes all MAX_CHAIRS entries, whatever the chair count, so the arrays must be that long; either
// may be null. Chairs without relief get 0, and the return value tells whether at least one chair
// is listed.
int CTableRules::GetLossReliefList(int* userIds, int* amounts) {
    int any = 0;
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) {
        bool listed = chair < m_chairCount && m_chairUser[chair] && m_resultA[chair] > 0;
        if (userIds) userIds[chair] = listed ? m_chairUser[chair]->m_userId : 0;
        if (amounts) amounts[chair] = listed ? m_resultA[chair] : 0;
        any |= listed ? 1 : 0;
    }
    return any;
}
