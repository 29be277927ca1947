// Closing a hand: the attackers' points, levels won and moved, the next banker, score deltas,
// chair scores, the match rules and the next bout.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "rules/mavo_rules.h"
#include "rules/rules_random.h"

namespace {

int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The faces "3" and "5" (levels start + 1 and start + 3) are never held.
int NextHeldLevel(int level, int start) {
    // One extra step is enough, as the two skipped levels are not neighbours: from start 1 the
    // climb runs 1, 3, 5, 6.
    int next = level + 1;
    if (next == start + 1 || next == start + 3) ++next;
    return next;
}

int PreviousHeldLevel(int level, int start) {
    int previous = level - 1;
    if (previous == start + 1 || previous == start + 3) --previous;
    return std::max(previous, start);
}

}  // namespace

// ---- table level ----

int CTableRules::GetContinueFlag(const HAND_RESULT* /*result*/) {
    return 0;
}
int CTableRules::GetRoundOverFlag(const HAND_RESULT* /*result*/) {
    return 0;
}
int CTableRules::CanEndMatch() {
    return !(m_status & TS_PLAYING);
}

int CTableRules::CalcScoreDeltas(const HAND_RESULT* /*result*/, int /*hand*/, int* deltas) {
    std::fill(deltas, deltas + MAX_CHAIRS, 0);
    return 0;
}

// Answers for the given chair: bit 1 of endReason favours the banker's side and is tested first,
// bits 4 and 8 favour the other side. CTrumpRules replaces this with an answer that ignores the
// chair.
int CTableRules::IsBankerSideWin(const HAND_RESULT* result, int /*hand*/, int chair) {
    if (!result || !IsValidChair(chair)) return 0;
    if (result->endReason & 1) return IsSameTeam(chair, result->bankerChair);
    if (result->endReason & (4 | 8)) return !IsSameTeam(chair, result->bankerChair);
    return 0;
}

int CTableRules::CalcChairScores(HAND_RESULT* /*result*/, int /*hand*/, int* scores, int* holdings) {
    std::fill(scores, scores + MAX_CHAIRS, 0);
    std::fill(holdings, holdings + MAX_CHAIRS, 0);
    return 0;
}

int CTableRules::GetNextBanker(const HAND_RESULT* /*result*/) {
    return m_banker;
}

int CTableRules::MustKeepPlaying(int rounds) {
    return (m_status & TS_PLAYING) || (rounds > 0 && rounds >= m_roundCount);
}

int CTableRules::ChairPairScore(int chairA, int chairB, int amount) {
    if (chairA == chairB) return NegateScore(amount);
    return !IsSameTeam(chairA, chairB);
}

int CTableRules::NegateScore(int amount) {
    return amount == INT_MIN ? INT_MAX : -amount;
}

int CTableRules::NewBout(HAND_RESULT* result, int /*hand*/) {
    if (!result) return 0;
    m_banker = GetNextBanker(result);
    OnNewBout();
    // The hand's completed rounds already went into the round count when its result was filled.
    m_resultFlags = result->resultFlags;
    Reset(0);
    return 1;
}

int CCardRules::NewBout(HAND_RESULT* result, int hand) {
    if (!result) return 0;
    m_firstDealChair = RulesRandomBelow(m_chairCount);
    // Taken before the base method replaces m_banker, so this keeps the banker of the hand just
    // finished.
    m_dealBanker = m_banker;
    return CTableRules::NewBout(result, hand);
}

// ---- trump level ----

int CTrumpRules::NewBout(HAND_RESULT* result, int hand) {
    if (!result) return 0;
    m_trumpSuit = GetNextTrumpSuit();
    m_trumpLevel = GetNextTrumpLevel(result);
    return CCardRules::NewBout(result, hand);
}

int CTrumpRules::GetNextTrumpSuit() {
    return 3;
}

int CTrumpRules::GetNextTrumpLevel(const HAND_RESULT* result) {
    int banker = result ? result->nextBanker : -1;
    // The next trump level is the next banker's own level, so levels must be settled and
    // nextBanker filled in first; without a usable chair it falls back to the start level.
    return banker >= 0 && banker < MAX_CHAIRS ? m_levels[banker] : m_startLevel;
}

int CTrumpRules::GetBottomPoints(const int* bottom) {
    int points = 0;
    for (int i = 0; i < BOTTOM_LIST_SIZE; ++i) points += GetCardPoints(bottom[i]);
    return points;
}

int CTrumpRules::GetBottomMultiplier() {
    return 1;
}

int CTrumpRules::AttackersTookLastTrick() {
    return m_currentChair >= 0 && !IsSameTeam(m_currentChair, m_banker);
}

int CTrumpRules::GetAttackerPoints() {
    int points = 0;
    for (int c = 0; c < m_chairCount; ++c)
        if (!IsSameTeam(c, m_banker)) points += m_trickPoints[c];
    return points;
}

// Turns attacker points into levels for the winning side. With threshold 80 and step 40, 0 points
// give the banker's side 3 levels, 35 give 45 / 40 + 1 = 2 and 40 give 1; 80 give the attackers
// the win with 0 levels, and 120 give them 1.
int CTrumpRules::CalcLevelChange(const HAND_RESULT* result, int* attackersWin) {
    // Negative points (failed throws) count as none.
    int points = std::max(0, result->attackerPoints);
    int step = std::max(1, m_levelStepPoints), threshold = m_attackerThreshold;
    *attackersWin = points >= threshold;
    if (points == 0) return threshold / step + 1;
    if (points < threshold) return (threshold - points) / step + (points % step ? 1 : 0);
    return (points - threshold) / step;
}

int CTrumpRules::IsTopLevel(int /*level*/) {
    return 0;
}

int CTrumpRules::FinishLevel(int /*oldLevel*/, int newLevel) {
    return newLevel;
}

int CTrumpRules::RaiseLevel(int chair, int steps, int* rounds) {
    return ClimbLevel(chair, steps, rounds, false);
}

// Adds wraps to rounds, which the caller must have zeroed. Going from the top to the start uses up
// one step: with levels 1 to 13, a chair on 12 with 3 steps passes 13 and 1 and ends on 2. With
// OPT_ROUND_RESET it ends on 1, and where IsTopLevel accepts 13 it ends there.
int CTrumpRules::ClimbLevel(int chair, int steps, int* rounds, bool skipUnheld) {
    if (chair < 0 || chair >= MAX_CHAIRS) return 0;
    int old = m_levels[chair], level = old;
    for (int i = 0; i < steps; ++i) {
        if (level >= m_topLevel) {
            level = m_startLevel;
            if (rounds) ++*rounds;
            if (m_options & OPT_ROUND_RESET) break;
            continue;
        }
        level = skipUnheld ? NextHeldLevel(level, m_startLevel) : level + 1;
        // At the game level a climb never passes "A": it stops on it.
        if (IsTopLevel(level)) break;
    }
    m_levels[chair] = FinishLevel(old, level);
    return m_levels[chair];
}

int CTrumpRules::SettleLevels(HAND_RESULT* result, int /*hand*/, int* attackersWin, int* rounds) {
    *rounds = 0;
    *attackersWin = 0;
    if (!result->endReason) return 0;
    int won = CalcLevelChange(result, attackersWin);
    for (int c = 0; c < m_chairCount; ++c)
        if (IsSameTeam(c, m_banker) != (*attackersWin != 0)) RaiseLevel(c, won, rounds);
    return *rounds;
}

// Reads roundsCompleted, so that must be filled in first. A winning banker passes the bank to the
// next teammate and keeps it when there is none.
int CTrumpRules::ChooseNextBanker(const HAND_RESULT* result, int /*hand*/, int attackersWin) {
    if (result->roundsCompleted > 0 && (m_options & OPT_ROUND_RESET)) return RulesRandomBelow(m_chairCount);
    if (!IsValidChair(m_banker)) return -1;
    // The first chair after the banker of the winning side.
    for (int c = NextChair(m_banker); c != m_banker; c = NextChair(c))
        if (IsSameTeam(c, m_banker) == (attackersWin == 0)) return c;
    return m_banker;
}

int CTrumpRules::CalcScoreDeltas(const HAND_RESULT* result, int /*hand*/, int* deltas) {
    std::fill(deltas, deltas + MAX_CHAIRS, 0);
    int points = std::max(0, result->attackerPoints);
    int attackersWin = 0;
    int levels = CalcLevelChange(result, &attackersWin);
    // An attacker win on the exact threshold moves no level but still scores 1; with threshold 80
    // and step 40, 120 points score 2.
    int amount = attackersWin ? (points - m_attackerThreshold) / std::max(1, m_levelStepPoints) + 1 : levels;
    for (int c = 0; c < m_chairCount; ++c) {
        bool bankerSide = IsSameTeam(c, m_banker);
        deltas[c] = bankerSide == (attackersWin != 0) ? -amount : amount;
    }
    return 1;
}

// Reads the outcome from who holds the bank next, so nextBanker must be set before this is called;
// -1 gives 0.
int CTrumpRules::IsBankerSideWin(const HAND_RESULT* result, int /*hand*/, int /*chair*/) {
    return result->nextBanker >= 0 && IsSameTeam(result->nextBanker, result->bankerChair);
}

// Asks for another hand while a single-round match has a least rank that the next trump level has
// not passed: least rank 5 holds at level 5 and lets go at 6.
int CTrumpRules::GetContinueFlag(const HAND_RESULT* result) {
    return m_leastRank && m_roundCount == 1 && result->roundsCompleted == 0 &&
           m_leastRank >= GetNextTrumpLevel(result);
}

int CTrumpRules::GetRoundOverFlag(const HAND_RESULT* result) {
    return result->roundsCompleted > 0 && (m_options & OPT_ROUND_RESET);
}

int CTrumpRules::CanEndMatch() {
    if (!CTableRules::CanEndMatch()) return 0;
    // Uses the trump level of the current hand, where GetContinueFlag looks at the next one.
    // MustKeepPlaying tests the same condition, so change both together.
    return !(m_leastRank && m_roundCount == 1 && m_leastRank >= m_trumpLevel);
}

int CTrumpRules::MustKeepPlaying(int rounds) {
    return CTableRules::MustKeepPlaying(rounds) ||
           (m_leastRank && m_roundCount == 1 && m_leastRank >= m_trumpLevel);
}

// ---- game level ----

int CMavoRules::IsTopLevel(int level) {
    return level == m_topLevel;
}

int CMavoRules::RaiseLevel(int chair, int steps, int* rounds) {
    return ClimbLevel(chair, steps, rounds, true);
}

int CMavoRules::LowerLevel(int chair, int steps, int* /*rounds*/) {
    if (chair < 0 || chair >= MAX_CHAIRS) return 0;
    int level = m_levels[chair];
    for (int i = 0; i < steps && level > m_startLevel; ++i) level = PreviousHeldLevel(level, m_startLevel);
    m_levels[chair] = level;
    return level;
}

int CMavoRules::CalcLevelChange(const HAND_RESULT* result, int* attackersWin) {
    int levels = CTrumpRules::CalcLevelChange(result, attackersWin);
    if (*attackersWin && result->attackerPoints >= 200) ++levels;
    return levels;
}

int CMavoRules::GetBottomMultiplier() {
    return 2;
}

// Each failed throw moves 10 points towards the other side: attackers with 70 trick points, two
// failures of their own and one by the banker's side end on 60. The total can go below zero, which
// CalcLevelChange treats as 0.
int CMavoRules::GetAttackerPoints() {
    int points = 0;
    for (int c = 0; c < m_chairCount; ++c) {
        int failed = c < 4 ? m_failedThrows[c] : 0;
        if (IsSameTeam(c, m_banker))
            points += 10 * failed;
        else
            points += m_trickPoints[c] - 10 * failed;
    }
    return points;
}

// Works in three steps: climb, charge the steps beyond the top level to the other side, then
// restart all chairs if a round was completed. It changes m_levels directly, so a second call for
// the same hand would move the levels again.
int CMavoRules::SettleLevels(HAND_RESULT* result, int /*hand*/, int* attackersWin, int* rounds) {
    *rounds = 0;
    *attackersWin = 0;
    result->bankerLevelsLost = 0;
    result->attackerLevelsLost = 0;
    if (!result->endReason) return 0;
    int won = CalcLevelChange(result, attackersWin);
    bool attackersWon = *attackersWin != 0;
    // Entries 0 and 1 belong to the banker's side, 2 and 3 to the attackers; the first of each
    // pair is worth two steps, the second one.
    int bankerBonus = 2 * m_capturedFives[0] + m_capturedFives[1];
    int attackerBonus = 2 * m_capturedFives[2] + m_capturedFives[3];

    // A side completes a round once, however many of its chairs pass "A": count per chair and
    // keep the most.
    int chairRounds[MAX_CHAIRS] = {};
    // The bank defended on "A" completes a round and starts the banker again from "2".
    if (!attackersWon && IsValidChair(m_banker) && m_levels[m_banker] == m_topLevel) {
        // Done before the climbs so that the banker's steps count from the start level; a wrap
        // inside ClimbLevel would use up one of them.
        m_levels[m_banker] = m_startLevel;
        chairRounds[m_banker] = 1;
    }

    // Climbs, and for each side the first chair that stopped on "A" with steps to spare.
    int overflow[2] = {0, 0};  // [0] beyond "A" for the banker's side, [1] for the attackers
    for (int c = 0; c < m_chairCount; ++c) {
        bool bankerSide = IsSameTeam(c, m_banker);
        bool winner = bankerSide != attackersWon;
        int bonus = bankerSide ? bankerBonus : attackerBonus;
        int steps = winner ? won + bonus : bonus;
        if (steps <= 0) continue;
        int start = m_levels[c];
        if (attackersWon && start == m_topLevel) continue;  // attackers who win on "A" only take the bank
        // A losing chair climbs by its bonus alone; if it wraps, it goes back to the start but
        // completes no round.
        int uncounted = 0;
        RaiseLevel(c, steps, winner ? &chairRounds[c] : &uncounted);
        if (start != m_topLevel && m_levels[c] == m_topLevel) {
            // The climb jumps over two levels from the start and one from start + 2, so these are
            // added before measuring. With levels 1 to 13, 12 steps from 1 leave 1 + 2 + 12 - 13 =
            // 2 beyond.
            int skipped = start == m_startLevel ? 2 : (start == m_startLevel + 2 ? 1 : 0);
            int beyond = start + skipped + steps - m_topLevel;
            int& side = overflow[bankerSide ? 0 : 1];
            if (side == 0 && beyond > 0) side = beyond;
        }
    }
    // Steps beyond "A" are taken off the other side, once per side.
    for (int c = 0; c < m_chairCount; ++c) {
        bool bankerSide = IsSameTeam(c, m_banker);
        // The index is crossed: the banker's side pays for the attackers' overflow and the
        // reverse. Waiting until all climbs are done keeps the outcome independent of chair order.
        int take = overflow[bankerSide ? 1 : 0];
        if (take > 0) LowerLevel(c, take, nullptr);
    }
    *rounds = *std::max_element(chairRounds, chairRounds + MAX_CHAIRS);
    result->bankerLevelsLost = overflow[1];
    result->attackerLevelsLost = overflow[0];

    // A completed round overrides the climbs and losses above. The flag ends the least-rank hold
    // in GetContinueFlag, and a bout count of 0 lifts the minimum-bout condition there, in
    // CanEndMatch and in MustKeepPlaying.
    if (*rounds > 0) {
        if (m_leastRank) m_roundFlags[0] = 1;
        m_boutCount = 0;
        for (int c = 0; c < MAX_CHAIRS; ++c) m_levels[c] = m_startLevel;
    }
    return *rounds;
}

int CMavoRules::GetNextBanker(const HAND_RESULT* result) {
    return result && IsValidChair(result->nextBanker) ? result->nextBanker : m_banker;
}

int CMavoRules::CalcScoreDeltas(const HAND_RESULT* result, int /*hand*/, int* deltas) {
    std::fill(deltas, deltas + MAX_CHAIRS, 0);
    int points = std::max(0, result->attackerPoints);
    int attackersWin = 0;
    int levels = CTrumpRules::CalcLevelChange(result, &attackersWin);  // without the bonus for 200
    int c = attackersWin ? (points - m_attackerThreshold) / std::max(1, m_levelStepPoints) + 1 : levels;
    // The amount doubles per level: 120 points with threshold 80 and step 40 give 2 and so 4;
    // attackers' fives worth 2 against 1 then raise it to 5. The clamp keeps a large count from
    // shifting out of range.
    int64_t d = int64_t{1} << std::clamp(c, 0, 30);
    int bankerFives = 2 * m_capturedFives[0] + m_capturedFives[1];
    int attackerFives = 2 * m_capturedFives[2] + m_capturedFives[3];
    d += attackersWin ? attackerFives - bankerFives : bankerFives - attackerFives;
    int amount = Saturate(d);
    for (int chair = 0; chair < m_chairCount; ++chair) {
        bool winner = IsSameTeam(chair, m_banker) != (attackersWin != 0);
        deltas[chair] = winner ? amount : NegateScore(amount);
    }
    return 1;
}

int CMavoRules::CalcChairScores(HAND_RESULT* result, int /*hand*/, int* scores, int* holdings) {
    std::fill(scores, scores + MAX_CHAIRS, 0);
    std::fill(holdings, holdings + MAX_CHAIRS, 0);
    int64_t base = result->baseScore;
    bool deposit = !IsNoDepositMode() && result->stake != 0 && base != 0;
    for (int c = 0; c < m_chairCount; ++c) {
        int64_t score = int64_t{result->scoreDeltas[c]} * base;
        // A completed round adds or takes five more base scores, on the banker's side alone: with
        // base 10 and delta 2, a win gives 20 + 50 = 70, and a stake of 50 turns that into
        // holdings of 350.
        if (result->roundsCompleted > 0 && IsSameTeam(c, result->bankerChair))
            score += (result->bankerSideWon ? 5 : -5) * base;
        scores[c] = Saturate(score);
        if (deposit) holdings[c] = Saturate(int64_t{scores[c]} * result->stake / base);
    }
    return 1;
}

int CMavoRules::ChairPairScore(int chairA, int chairB, int amount) {
    if (chairA != chairB) return !IsSameTeam(chairA, chairB);
    // The fives the other side captured cost five each.
    bool bankerSide = IsSameTeam(chairA, m_banker);
    // Counted plainly here, without the double weight used for levels and score deltas: amount 20
    // and two fives give -20 - 10 = -30.
    int fives =
        bankerSide ? m_capturedFives[2] + m_capturedFives[3] : m_capturedFives[0] + m_capturedFives[1];
    return Saturate(-int64_t{amount} - 5 * int64_t{fives});
}

int CMavoRules::GetContinueFlag(const HAND_RESULT* /*result*/) {
    int bouts = m_boutCount;
    if (bouts > 0 && m_leastBout > 0 && bouts < m_leastBout) return 1;
    // SettleLevels sets m_roundFlags[0] when a round is completed, so a least rank keeps asking
    // for more hands until then.
    return m_leastRank && !m_roundFlags[0];
}

int CMavoRules::CanEndMatch() {
    if (!CTrumpRules::CanEndMatch()) return 0;
    // With a minimum of 3 bouts, counts 1 and 2 block the end, while 0 and 3 do not.
    return !(m_boutCount > 0 && m_leastBout > 0 && m_boutCount < m_leastBout);
}

int CMavoRules::MustKeepPlaying(int rounds) {
    return CTrumpRules::MustKeepPlaying(rounds) ||
           (m_leastBout > 0 && m_boutCount > 0 && m_boutCount < m_leastBout);
}
