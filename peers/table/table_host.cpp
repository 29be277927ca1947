/*
 * Runs one card table as a state machine over the rules engine: waiting, calling, burying,
 * counter-calling, tricks, then waiting again. Start, Call, Bury, CounterCall and Play check the
 * phase and the chair, pass the step to m_rules and report it through Emit, which can also check
 * the table. Time is a millisecond count given to Tick; RunDue finds the chair whose deadline has
 * come and ActFor chooses its step, which goes through those same entry points. A change of phase
 * comes before ArmTurn, because the new deadline depends on the phase.
 */
#include "peers/table/table_host.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "rules/rules_random.h"

namespace {

constexpr int kChairs = 4;
// What CheckTable expects when it adds the card points in the hands, in the bottom and in the
// tricks taken.
constexpr int kDeckPoints = 200;
// Steps one Tick may take before it lets the caller look again (a table never needs that many).
constexpr int kMaxStepsPerTick = 400;

// Start limits wide enough that only an empty chair can refuse a start.
void WideStartParams(int (&params)[START_PARAM_COUNT]) {
    // Entries not named below stay 0.
    std::fill(params, params + START_PARAM_COUNT, 0);
    params[SP_GAME_MODE] = 0;
    params[11] = INT_MIN;  // minimum score
    params[12] = INT_MAX;  // maximum score
    params[13] = INT_MAX;  // games per player
    params[14] = INT_MAX;  // bouts per table
}

// Formats up to three numbers; a format that uses fewer ignores the rest, and text past 159
// characters is cut.
std::string Text(const char* format, int a, int b = 0, int c = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return buffer;
}

// Tells whether a chair may stand on a level: from start 1 these are 1, 3 and everything from 5
// up, while 2 and 4 are passed over.
bool IsHeldLevel(int level, int start) {
    return level == start || level == start + 2 || level >= start + 4;
}

}  // namespace

const char* StepResultName(int result) {
    switch (result) {
        case STEP_OK: return "ok";
        case STEP_NO_PERMISSION: return "no-permission";
        case STEP_BAD_PARAMETER: return "bad-parameter";
        case STEP_FAILED: return "failed";
        case STEP_CORRECTED: return "corrected";
        default: return "unknown";
    }
}

// Values are in seconds; the clock code multiplies them by 1000. Times not set here stay as
// TABLE_TIMES makes them.
TABLE_TIMES FastTableTimes() {
    TABLE_TIMES times;
    times.firstPlay = 3;
    times.play = 2;
    times.counterCall = 2;
    times.bury = 5;
    return times;
}

CTableHost::CTableHost(int tableNo)
    : m_rules(MakeStandardMavoRules(tableNo)), m_result{}, m_tableNo(tableNo) {}

// Gives the chairs consecutive user ids: a first id of 1000 seats 1000 to 1003.
void CTableHost::SeatPlayers(int firstUserId, int score, int holding) {
    for (int chair = 0; chair < kChairs; ++chair) SeatUser(chair, firstUserId + chair, score, holding);
}

void CTableHost::SeatUser(int chair, int userId, int score, int holding) {
    if (!Valid(chair)) return;
    m_userIds[chair] = userId;
    m_rules.SeatUser(chair, std::make_unique<CHostUser>(userId, score, holding));
}

// Hands a chair to a remote player or back to the automatic one, in any phase. If it is that
// chair's turn, the turn's clock starts afresh under the new kind of player.
void CTableHost::SetRemote(int chair, bool remote) {
    if (!Valid(chair)) return;
    m_remote[chair] = remote;
    m_onAutoClock[chair] = false;
    // A remote chair's start and call deadlines are normally -1, which RunDue skips, so a chair
    // that becomes automatic needs a real one to act by itself.
    if (!remote && m_phase == TP_WAITING && !m_startedChair[chair]) m_startDue[chair] = m_now + m_paceMs;
    if (!remote && m_phase == TP_CALLING && !m_gaveUp[chair]) m_callDue[chair] = m_now + m_paceMs;
    if (m_turnChair == chair) ArmTurn();
}

void CTableHost::SetPresent(int chair, bool present) {
    if (!Valid(chair) || m_present[chair] == present) return;
    m_present[chair] = present;
    // Cleared before ArmTurn, which reads the flag: a player who comes back gets the full clock,
    // not the short automatic one.
    if (present) m_onAutoClock[chair] = false;
    if (m_turnChair == chair) ArmTurn();
    TABLE_EVENT event(TABLE_EVENT::CHAIR_WAIT);
    event.chair = chair;
    Emit(event);
}

// Keeps the first error, since later ones are often its consequences, and returns false so that
// callers can return the call itself. BeginHand clears the text.
bool CTableHost::Fail(const std::string& what) {
    if (m_error.empty()) m_error = what;
    return false;
}

bool CTableHost::Check(const char* step) {
    if (!m_checking) return true;
    std::string problem = CheckTable();
    return problem.empty() ? true : Fail(std::string(step) + ": " + problem);
}

// Counts the event, checks the table and then tells the observer, so the state must be complete
// before this is called. The names are indexed by event kind and must stay in the order of
// TABLE_EVENT's kinds.
void CTableHost::Emit(TABLE_EVENT& event) {
    static const char* const kNames[] = {"start",   "deal",  "call",  "banker", "bury",  "counter-call",
                                         "play phase", "throw", "play", "trick", "result", "chair wait"};
    ++m_events;
    // Between hands the card table may be empty.
    if (m_phase != TP_WAITING || event.kind == TABLE_EVENT::HAND_ENDED) Check(kNames[event.kind]);
    if (m_observer) m_observer->OnTableEvent(event);
}

// Rebuilds the counts from the card table and compares them with the ones the engine keeps;
// returns the first mismatch as text, or an empty string when there is none.
std::string CTableHost::CheckTable() {
    const CCardTable& table = m_rules.GetCardTable();
    if (table.GetSize() != CARD_COUNT)
        return Text("the card table holds %d cards", static_cast<int>(table.GetSize()));
    bool seen[CARD_COUNT] = {};
    int kinds[MAX_CHAIRS][KIND_VECTOR_SIZE] = {};
    int points = 0;
    for (int i = 0; i < table.GetSize(); ++i) {
        const CARD_ENTRY& entry = table[i];
        // The code is tested first because it indexes `seen`.
        if (!IsCardCode(entry.card) || seen[entry.card])
            return Text("card %d is not in exactly one place", entry.card);
        seen[entry.card] = true;
        int cardPoints = CardFace(entry.card) == 4
                             ? 5
                             : (CardFace(entry.card) == 9 || CardFace(entry.card) == 12 ? 10 : 0);
        // Suit 4 scores nothing, whatever CardFace returned for the card.
        if (entry.suit == 4) cardPoints = 0;
        if (entry.status == CS_IN_HAND) {
            if (entry.owner < 0 || entry.owner >= kChairs)
                return Text("held card %d has owner %d", entry.card, entry.owner);
            // Cards alike in suit and face share a kind: suit 2 with face 4 is kind 2 * 14 + 4 =
            // 32, and two of them make that count 2.
            ++kinds[entry.owner][entry.suit * 14 + entry.face];
            points += cardPoints;
        } else if (entry.status == CS_BURIED) {
            // Buried points count here. Those of played cards come in below through
            // GetTrickPoints, so adding them here too would count them twice.
            points += cardPoints;
        } else if (entry.status != CS_PLAYED && entry.status != CS_NONE) {
            return Text("card %d has status %d", entry.card, entry.status);
        }
    }
    for (int chair = 0; chair < MAX_CHAIRS; ++chair) {
        const int* counted = m_rules.GetChairKinds(chair);
        for (int kind = 0; kind < KIND_VECTOR_SIZE; ++kind)
            if (counted[kind] != kinds[chair][kind])
                return Text("chair %d counts %d cards of kind %d", chair, counted[kind], kind) +
                       Text(" but holds %d", kinds[chair][kind]);
    }
    // Between tricks every point of the deck is in a hand, in the bottom or in a chair's tricks.
    if (m_rules.IsTrickClosed() && (m_rules.GetStatusWord() & TS_TRICKS)) {
        // For instance 120 points in the hands, 15 buried and 65 in the tricks make the required
        // 200.
        for (int chair = 0; chair < kChairs; ++chair) points += m_rules.GetTrickPoints(chair);
        if (points != kDeckPoints) return Text("the deck's points add up to %d", points);
        int size = m_rules.CountChairCards(0);
        for (int chair = 1; chair < kChairs; ++chair)
            if (m_rules.CountChairCards(chair) != size)
                return Text("chair %d holds %d cards", chair, m_rules.CountChairCards(chair));
    }
    for (int chair = 0; chair < kChairs; ++chair)
        if (!IsHeldLevel(m_rules.GetChairLevel(chair), 1) || m_rules.GetChairLevel(chair) > 13)
            return Text("chair %d is on level %d", chair, m_rules.GetChairLevel(chair));
    return "";
}

TRUMP_CALL_REQUEST CTableHost::CallRequest(int chair, int card, int count, int second) const {
    return CAutoPlayer::MakeCall(m_tableNo, chair, card, count, second);
}

// True when the list has a valid length, no repeated or invalid code, and the chair holds all of
// it. The engine is given a full-length list, so the caller's cards are first copied into a
// cleared one.
bool CTableHost::HeldDistinct(int chair, const int* cards, int n) {
    if (n < 1 || n > HAND_LIST_SIZE) return false;
    bool seen[CARD_COUNT] = {};
    for (int i = 0; i < n; ++i) {
        if (!IsCardCode(cards[i]) || seen[cards[i]]) return false;
        seen[cards[i]] = true;
    }
    int list[PLAY_LIST_SIZE];
    ClearCardList(list, PLAY_LIST_SIZE);
    std::copy(cards, cards + n, list);
    return m_rules.HoldsCards(chair, list, PLAY_LIST_SIZE) != 0;
}

// Counts the chair's cards of the same kind as `card`, so the given card itself need not be held.
// An invalid card counts 0, which makes the call checks fail.
int CTableHost::HeldOfKind(int chair, int card) {
    if (!IsCardCode(card)) return 0;
    const int* kinds = m_rules.GetChairKinds(chair);
    int kind = m_rules.GetCardKind(card);
    return kinds && kind >= 0 && kind < KIND_VECTOR_SIZE ? kinds[kind] : 0;
}

// The chair to move, or -1 while waiting and calling, when no single chair has the turn.
int CTableHost::TurnChair() const {
    return m_phase == TP_BURYING || m_phase == TP_COUNTER_CALL || m_phase == TP_TRICKS ? m_turnChair : -1;
}

// Rows 0 and 1 are the fives won and lost from the snapshot's first column, rows 2 and 3 the same
// from its second; the second index is the chair.
void CTableHost::FivesCounts(int (&counts)[4][4]) {
    TABLE_SNAPSHOT snapshot{};
    m_rules.FillSnapshot(0, reinterpret_cast<BYTE*>(&snapshot), sizeof snapshot, 1);
    for (int chair = 0; chair < kChairs; ++chair) {
        counts[0][chair] = snapshot.fivesWon[chair][0];
        counts[1][chair] = snapshot.fivesLost[chair][0];
        counts[2][chair] = snapshot.fivesWon[chair][1];
        counts[3][chair] = snapshot.fivesLost[chair][1];
    }
}

// ---- the steps ----

int CTableHost::Start(int chair) {
    // A second start from the same chair is refused, so each chair counts once towards the four.
    if (!Valid(chair) || m_phase != TP_WAITING || m_startedChair[chair]) return STEP_NO_PERMISSION;
    m_startedChair[chair] = true;
    m_startDue[chair] = -1;
    TABLE_EVENT event(TABLE_EVENT::STARTED);
    event.chair = chair;
    Emit(event);
    // The last start begins the hand within this call. If the engine refuses it, that shows in
    // m_error, while this step still returns STEP_OK.
    if (std::all_of(m_startedChair, m_startedChair + kChairs, [](bool s) { return s; })) BeginHand();
    return STEP_OK;
}

void CTableHost::BeginHand() {
    m_error.clear();
    // The reset waits until the next hand begins, so the final levels of a finished match can
    // still be read in between.
    if (m_matchOver) {
        // A new match: levels and the match's bookkeeping from the start.
        m_rules.ResetMatch();
        m_rules.InitLevels();
        m_matchOver = false;
        m_handsInMatch = 0;
    }
    int params[START_PARAM_COUNT];
    WideStartParams(params);
    int failing = -1;
    int started = m_rules.StartGame(&failing, params);
    if (started != 1) {
        Fail(Text("the start was refused (%d, chair %d)", started, failing));
        // The phase stays waiting and every chair has to start again.
        std::fill(m_startedChair, m_startedChair + kChairs, false);
        return;
    }
    m_phase = TP_CALLING;
    m_turnChair = -1;
    m_turnDue = -1;
    m_playsInTrick = 0;
    m_firstPlayOfHand = true;
    // The longer of the two times counts: at 5000 ms, with 2 s for a counter-call and 10 s for
    // dealing, the calling clock ends at 15000.
    m_callingEnds = m_now + static_cast<int64_t>(std::max(m_times.counterCall, m_times.dealing)) * 1000;
    for (int chair = 0; chair < kChairs; ++chair) {
        m_gaveUp[chair] = m_called[chair] = m_acked[chair] = m_gaveUpFor[chair] = false;
        // A remote player who is present calls in its own time, so it gets no deadline of its own.
        m_callDue[chair] = m_remote[chair] && m_present[chair] ? -1 : m_now + m_paceMs;
    }
    TABLE_EVENT event(TABLE_EVENT::HAND_STARTED);
    event.chair = m_rules.GetBanker();
    Emit(event);
}

// Count 0 gives up, 1 or 2 shows that many cards of one kind, and 3 shows `card` together with
// `second`. Chairs may call in any order, and again, until they give up; the fourth give-up fixes
// banker and trump.
int CTableHost::Call(int chair, int card, int count, int second) {
    // Stands before the phase check because this late give-up can arrive when burying has begun.
    // The flag is used up, so a second one is refused.
    if (count == 0 && card == -1 && Valid(chair) && m_gaveUpFor[chair]) {
        // The client's give-up after the banker's: already recorded when the banker closed the calling.
        m_gaveUpFor[chair] = false;
        return STEP_OK;
    }
    if (!Valid(chair) || m_phase != TP_CALLING || m_gaveUp[chair]) return STEP_NO_PERMISSION;
    if (count == 0) {
        TRUMP_CALL_REQUEST pass = CallRequest(chair, -1, 0, -1);
        if (!m_rules.RecordTrumpCall(&pass, 0)) return STEP_FAILED;
        m_gaveUp[chair] = true;
        m_callDue[chair] = -1;
        bool banker = chair == m_rules.GetBanker();
        if (banker) {
            TABLE_EVENT event(TABLE_EVENT::TRUMP_CALLED);
            event.chair = chair;
            event.call = pass;
            Emit(event);
            // The banker's give-up closes the calling: remote chairs never give up by themselves.
            for (int other = 0; other < kChairs; ++other) {
                // Automatic chairs are left out: each gives up at its own deadline, and the
                // calling goes on until they have.
                if (m_gaveUp[other] || !m_remote[other]) continue;
                TRUMP_CALL_REQUEST otherPass = CallRequest(other, -1, 0, -1);
                m_rules.RecordTrumpCall(&otherPass, 0);
                m_gaveUp[other] = true;
                m_gaveUpFor[other] = true;
            }
        }
        if (std::all_of(m_gaveUp, m_gaveUp + kChairs, [](bool g) { return g; })) FinishCalling();
        return STEP_OK;
    }
    if (count < 1 || count > 3 || !IsCardCode(card)) return STEP_FAILED;
    // For count 3 each of the two cards must be held; otherwise the hand needs `count` cards of
    // that kind, so a pair call with one such card fails.
    if (count == 3 ? !(HeldOfKind(chair, card) >= 1 && IsCardCode(second) && HeldOfKind(chair, second) >= 1)
                   : HeldOfKind(chair, card) < count)
        return STEP_FAILED;
    TRUMP_CALL_REQUEST call = CallRequest(chair, card, count, count == 3 ? second : -1);
    int best = m_rules.GetBestCaller();
    // With no earlier caller there is nothing to beat, and the call goes straight to
    // RecordTrumpCall.
    if (Valid(best) && !m_rules.CanCallTrump(card, count, chair, m_rules.GetCall(best)->card,
                                             m_rules.GetCall(best)->count, best, m_rules.GetBuryingChair(),
                                             m_rules.GetTrumpSuit(), m_rules.GetTrumpLevel()))
        return STEP_FAILED;
    if (!m_rules.RecordTrumpCall(&call, 0)) return STEP_FAILED;
    m_called[chair] = true;
    TABLE_EVENT event(TABLE_EVENT::TRUMP_CALLED);
    event.chair = chair;
    event.call = call;
    Emit(event);
    return STEP_OK;
}

void CTableHost::FinishCalling() {
    if (!m_rules.FixBankerAndTrump()) {
        Fail("the banker and trump were not fixed");
        return;
    }
    // The phase is set first because ArmTurn takes the burying time from it, and the turn is armed
    // before the event so that the observer can already read it.
    m_phase = TP_BURYING;
    ArmTurn();
    TABLE_EVENT event(TABLE_EVENT::BANKER_FIXED);
    event.chair = m_rules.GetBanker();
    Emit(event);
}

// Runs once after the calling and again after each counter-call. A refused list changes neither
// phase nor turn, so the chair may try again.
int CTableHost::Bury(int chair, const int* eight) {
    if (!Valid(chair) || m_phase != TP_BURYING || chair != m_turnChair) return STEP_NO_PERMISSION;
    if (!eight || !HeldDistinct(chair, eight, BOTTOM_LIST_SIZE)) return STEP_BAD_PARAMETER;
    BURY_REQUEST bury{};
    bury.head.tableNo = m_tableNo;
    bury.head.chairNo = chair;
    std::copy(eight, eight + BOTTOM_LIST_SIZE, bury.buriedCards);
    if (!m_rules.BuryBottom(&bury)) return STEP_BAD_PARAMETER;
    m_phase = TP_COUNTER_CALL;
    ArmTurn();
    TABLE_EVENT event(TABLE_EVENT::BOTTOM_BURIED);
    event.chair = chair;
    event.count = BOTTOM_LIST_SIZE;
    ClearCardList(event.cards, PLAY_LIST_SIZE);
    // `eight` may be shorter than the event's list, which is cleared first so that its other
    // entries hold no card.
    std::copy(eight, eight + BOTTOM_LIST_SIZE, event.cards);
    Emit(event);
    return STEP_OK;
}

// The chair in turn passes with count 0 or calls over the best call. A pass moves the window on; a
// successful call sends the table back to burying.
int CTableHost::CounterCall(int chair, int card, int count, int second) {
    if (!Valid(chair) || m_phase != TP_COUNTER_CALL || chair != m_turnChair) return STEP_NO_PERMISSION;
    TABLE_EVENT event(TABLE_EVENT::COUNTER_CALLED);
    event.chair = chair;
    ClearCardList(event.cards, PLAY_LIST_SIZE);
    if (count == 0) {
        TRUMP_CALL_REQUEST pass = CallRequest(chair, -1, 0, -1);
        if (!m_rules.ConfirmTrumpCall(&pass)) return STEP_FAILED;
        m_rules.ReturnToBury(&pass);
        m_rules.NextCaller(&pass);
        event.call = pass;
        // NextCaller has already moved the turn. When it comes round to the burying chair, the
        // window closes and the first trick begins.
        if (m_rules.GetCurrentChair() == m_rules.GetBuryingChair()) {
            if (!m_rules.CloseCounterCall()) Fail("the counter-call window did not close");
            m_phase = TP_TRICKS;
            m_firstPlayOfHand = true;
            m_playsInTrick = 0;
        }
        ArmTurn();
        Emit(event);
        // The pass is reported before the play phase, in the order they happened, though the phase
        // has already changed by the time of the first event.
        if (m_phase == TP_TRICKS) {
            TABLE_EVENT play(TABLE_EVENT::PLAY_PHASE);
            play.chair = m_rules.GetBanker();
            Emit(play);
        }
        return STEP_OK;
    }
    if (count < 1 || count > 3 || !IsCardCode(card)) return STEP_FAILED;
    if (count == 3 ? !(HeldOfKind(chair, card) >= 1 && IsCardCode(second) && HeldOfKind(chair, second) >= 1)
                   : HeldOfKind(chair, card) < count)
        return STEP_FAILED;
    TRUMP_CALL_REQUEST call = CallRequest(chair, card, count, count == 3 ? second : -1);
    int T = m_rules.GetTrumpSuit(), L = m_rules.GetTrumpLevel();
    int best = m_rules.GetBestCaller();
    // If nobody called, the bid to beat is a single card in the banker's name: with trump suit 2
    // and level 5 it is MakeCard(2, 5), count 1. Without a trump suit below 4, card 104 takes its
    // place.
    int bestCard = Valid(best) ? m_rules.GetCall(best)->card : (T < 4 ? m_rules.MakeCard(T, L) : 104);
    int bestCount = Valid(best) ? m_rules.GetCall(best)->count : 1;
    int bestChair = Valid(best) ? best : m_rules.GetBanker();
    if (!m_rules.CanCallTrump(card, count, chair, bestCard, bestCount, bestChair, m_rules.GetBuryingChair(), T, L))
        return STEP_FAILED;
    if (!m_rules.ConfirmTrumpCall(&call)) return STEP_FAILED;
    m_rules.ReturnToBury(&call);
    m_rules.NextCaller(&call);
    m_phase = TP_BURYING;
    ArmTurn();
    event.call = call;
    event.count = BOTTOM_LIST_SIZE;
    // The event carries the bottom, because the chair now in turn buries anew.
    std::copy(m_rules.GetBottom(), m_rules.GetBottom() + BOTTOM_LIST_SIZE, event.cards);
    Emit(event);
    return STEP_OK;
}

// Returns STEP_OK when the cards were played. STEP_CORRECTED means nothing was played: the turn
// stays open, and `corrected` holds the cards to send in another call. The list is cleared at
// once, so it holds no old cards on a refusal.
int CTableHost::Play(int chair, const int* cards, int n, int* corrected) {
    if (corrected) ClearCardList(corrected, PLAY_LIST_SIZE);
    if (!Valid(chair) || m_phase != TP_TRICKS || chair != m_turnChair) return STEP_NO_PERMISSION;
    if (!cards || !HeldDistinct(chair, cards, n)) return STEP_BAD_PARAMETER;
    int list[PLAY_LIST_SIZE], out[PLAY_LIST_SIZE];
    ClearCardList(list, PLAY_LIST_SIZE);
    std::copy(cards, cards + n, list);
    int verdict = m_rules.ValidatePlay(chair, list, n, out);
    if (verdict == 1) {
        ApplyPlay(chair, list);
        return STEP_OK;
    }
    // A throw that another hand can beat: `out` holds the cards the engine forces instead, and
    // observers get both lists.
    if (verdict == -1) {
        TABLE_EVENT event(TABLE_EVENT::THROW_FAILED);
        event.chair = chair;
        event.count = n;
        std::copy(list, list + PLAY_LIST_SIZE, event.cards);
        std::copy(out, out + PLAY_LIST_SIZE, event.forced);
        if (corrected) std::copy(out, out + PLAY_LIST_SIZE, corrected);
        Emit(event);
        return STEP_CORRECTED;
    }
    // Held cards that do not follow: the engine's own follow is the one it accepts.
    int pick[PLAY_LIST_SIZE];
    ClearCardList(pick, PLAY_LIST_SIZE);
    // A follower is offered the engine's follow, a leader its first hand card.
    if (m_playsInTrick > 0) {
        m_auto.ChooseFollow(m_rules, chair, pick);
    } else {
        pick[0] = m_rules.GetFirstHandCard(chair);
    }
    if (corrected) std::copy(pick, pick + PLAY_LIST_SIZE, corrected);
    return STEP_CORRECTED;
}

// Carries out a play that has passed ValidatePlay. The engine steps run in this order: cards leave
// the hand, the play and its points are recorded, and then the turn moves.
void CTableHost::ApplyPlay(int chair, const int* cards) {
    int T = m_rules.GetTrumpSuit(), L = m_rules.GetTrumpLevel();
    // The host classifies the play itself; it never takes a peer's word for it.
    int type = m_rules.GetPlayType(cards, PLAY_LIST_SIZE, T, L);
    bool first = m_playsInTrick == 0;
    // Kept for the whole trick, so the events of the three followers carry the leader's type too.
    if (first) m_leadType = type;
    m_rules.RemovePlayedCards(chair, cards);
    m_rules.RecordPlay(chair, cards, type);
    m_rules.AddTrickPoints(chair, cards, type);
    m_rules.UpdateTrickStatus();
    m_rules.AdvanceTurn();
    ++m_playsInTrick;
    // The fourth play raises the count from 3 to 4, which closes the trick and sets it back to 0
    // for the next lead.
    bool complete = m_playsInTrick == kChairs;
    if (complete) m_playsInTrick = 0;
    m_firstPlayOfHand = false;
    // Read after AdvanceTurn. When the trick is complete, this is the chair reported as taking it,
    // and it leads next.
    int next = m_rules.GetCurrentChair();
    m_lastPlayNext = next;
    bool ended = complete && m_rules.CheckHandEnd(next);
    // After the last trick nobody is in turn; FinishHand clears the deadline. It runs at the very
    // end, so the last play and trick are reported before the result.
    if (!ended) ArmTurn();

    TABLE_EVENT event(TABLE_EVENT::CARDS_PLAYED);
    event.chair = chair;
    event.next = next;
    event.trickComplete = complete;
    event.firstOfTrick = first;
    event.leadType = m_leadType;
    event.count = CountCardIds(cards, PLAY_LIST_SIZE);
    std::copy(cards, cards + PLAY_LIST_SIZE, event.cards);
    Emit(event);
    if (complete) {
        TABLE_EVENT taken(TABLE_EVENT::TRICK_TAKEN);
        taken.chair = next;
        Emit(taken);
    }
    if (ended) FinishHand();
}

// Closes the hand in a fixed order: the result is filled, the phase set back to waiting, the event
// sent, and then NewBout moves the engine on. The observer therefore still sees the finished hand.
void CTableHost::FinishHand() {
    std::memset(&m_result, 0, sizeof(m_result));
    if (!m_rules.FillResult(reinterpret_cast<BYTE*>(&m_result), static_cast<int>(sizeof(m_result)), 0))
        Fail("the result could not be filled");
    ++m_handsPlayed;
    ++m_handsInMatch;
    // The match goes on until a side completes its round of levels (or the hands asked for are played).
    bool goesOn = (m_result.resultFlags & 1) || m_result.roundsCompleted == 0;
    // A limit of 0 means none. With a limit of 3, the third hand ends the match whatever the
    // levels.
    if (m_matchHands > 0 && m_handsInMatch >= m_matchHands) goesOn = false;
    // Bit 0 says that the match goes on; it is rewritten so that the observer and NewBout see the
    // host's decision.
    m_result.resultFlags = goesOn ? (m_result.resultFlags | 1) : (m_result.resultFlags & ~1);
    m_phase = TP_WAITING;
    m_turnChair = -1;
    m_turnDue = -1;
    TABLE_EVENT event(TABLE_EVENT::HAND_ENDED);
    event.chair = m_rules.GetBanker();
    Emit(event);
    if (!m_rules.NewBout(&m_result, 0)) Fail("the next bout did not start");
    m_matchOver = !goesOn;
    for (int chair = 0; chair < kChairs; ++chair) {
        m_startedChair[chair] = false;
        m_startDue[chair] = m_remote[chair] ? -1 : m_now + m_paceMs;
    }
}

// Ends a chair's time from outside. While calling, a chair that has not given up qualifies; later
// it must be the chair in turn. ActFor then plays the plain step: a give-up, a pass or a simple
// lead.
int CTableHost::Expire(int chair) {
    if (!Valid(chair)) return STEP_NO_PERMISSION;
    if (m_phase == TP_CALLING) {
        if (m_gaveUp[chair]) return STEP_NO_PERMISSION;
    } else if (TurnChair() != chair) {
        return STEP_NO_PERMISSION;
    }
    return ActFor(chair, true);
}

void CTableHost::Acknowledge(int chair) {
    if (!Valid(chair)) return;
    m_acked[chair] = true;
    if (m_phase == TP_CALLING) {
        int banker = m_rules.GetBanker();
        // Moves an automatic banker's deadline to now, with -1 (none) counted as now. ActFor still
        // holds it back until the other remote chairs are ready.
        if (Valid(banker) && !m_remote[banker] && !m_gaveUp[banker])
            m_callDue[banker] = std::min<int64_t>(m_callDue[banker] < 0 ? m_now : m_callDue[banker], m_now);
    } else if (Valid(m_turnChair) && !m_remote[m_turnChair] && m_turnDue > m_now) {
        // A remote chair's acknowledgement cuts short the pause before an automatic turn; a remote
        // player's own deadline is left alone.
        m_turnDue = m_now;
    }
}

// ---- the clock ----

int CTableHost::ClockSeconds() const {
    switch (m_phase) {
        case TP_BURYING: return m_times.bury;
        case TP_COUNTER_CALL: return m_times.counterCall;
        // The longer first time holds until ApplyPlay records the hand's first play.
        case TP_TRICKS: return m_firstPlayOfHand ? m_times.firstPlay : m_times.play;
        default: return m_times.play;
    }
}

bool CTableHost::ClockRanOut(int chair) const {
    // Leaves out the grace: armed at 10000 with a 2 s clock, this is true from 12000, while RunDue
    // waits for the grace as well.
    return Valid(chair) && TurnChair() == chair && m_now >= m_turnArmedAt + static_cast<int64_t>(ClockSeconds()) * 1000;
}

// Takes the chair from the engine and sets its deadline: the short pace for an automatic chair,
// autoClock for a remote one that is absent or has run out before, and the full clock plus grace
// otherwise.
void CTableHost::ArmTurn() {
    m_turnArmedAt = m_now;
    m_turnChair = m_rules.GetCurrentChair();
    if (!Valid(m_turnChair)) {
        m_turnDue = -1;
        return;
    }
    int c = m_turnChair;
    if (!m_remote[c])
        m_turnDue = m_now + m_paceMs;
    else if (!m_present[c] || m_onAutoClock[c])
        m_turnDue = m_now + static_cast<int64_t>(m_times.autoClock) * 1000;
    else
        m_turnDue = m_now + static_cast<int64_t>(ClockSeconds() + m_times.grace) * 1000;
}

// The earliest moment at which the table has something to do, or -1 when it waits for a remote
// player alone. The caller can sleep until then.
int64_t CTableHost::NextDue() const {
    int64_t next = -1;
    auto take = [&next](int64_t due) {
        if (due >= 0 && (next < 0 || due < next)) next = due;
    };
    switch (m_phase) {
        case TP_WAITING:
            for (int c = 0; c < kChairs; ++c)
                if (!m_startedChair[c]) take(m_startDue[c]);
            break;
        case TP_CALLING:
            for (int c = 0; c < kChairs; ++c) {
                if (m_gaveUp[c]) continue;
                if (!m_remote[c] || !m_present[c]) take(m_callDue[c]);
            }
            // The point where RunDue gives up for a remote banker, so calling has a deadline even
            // when no chair has one.
            take(m_callingEnds + static_cast<int64_t>(m_times.grace) * 1000);
            break;
        default:
            take(m_turnDue);
            break;
    }
    return next;
}

int CTableHost::Tick(int64_t nowMs) {
    // An earlier time than the last one is ignored; the table's clock does not run back.
    if (nowMs > m_now) m_now = nowMs;
    return RunDue();
}

// Does one due step per round and looks at the phase afresh each time, since a step may change it.
// Returns the number of steps taken.
int CTableHost::RunDue() {
    int steps = 0;
    int hands = m_handsPlayed;
    // A tick ends with a hand's end, so whoever drives the clock sees every result.
    while (steps < kMaxStepsPerTick && hands == m_handsPlayed) {
        int chair = -1;
        bool expiry = false;
        switch (m_phase) {
            case TP_WAITING:
                for (int c = 0; c < kChairs && chair < 0; ++c)
                    if (!m_startedChair[c] && !m_remote[c] && m_startDue[c] >= 0 && m_startDue[c] <= m_now) chair = c;
                if (chair >= 0) {
                    Start(chair);
                    ++steps;
                    // The fourth start may have begun the hand, so the phase is read again.
                    continue;
                }
                return steps;
            case TP_CALLING:
                for (int c = 0; c < kChairs && chair < 0; ++c) {
                    if (m_gaveUp[c]) continue;
                    bool automatic = !m_remote[c] || !m_present[c];
                    if (automatic && m_callDue[c] >= 0 && m_callDue[c] <= m_now) chair = c;
                }
                // A remote banker that never gives up is given up for after its clock and grace.
                if (chair < 0 && m_now >= m_callingEnds + static_cast<int64_t>(m_times.grace) * 1000) {
                    // Expiring the banker is enough: its give-up closes the calling for the other
                    // remote chairs.
                    int banker = m_rules.GetBanker();
                    if (Valid(banker) && !m_gaveUp[banker]) {
                        chair = banker;
                        expiry = true;
                    }
                }
                break;
            default:
                if (m_turnDue >= 0 && m_turnDue <= m_now && Valid(m_turnChair)) {
                    chair = m_turnChair;
                    // An automatic chair's deadline is just its pace, so reaching it is a normal
                    // turn, not a timeout.
                    expiry = m_remote[chair];
                }
                break;
        }
        if (chair < 0) return steps;
        // Emit raises this count, which shows below whether the step changed anything. Calling is
        // exempt, because a waiting banker moves its own deadline without an event.
        int events = m_events;
        ActFor(chair, expiry);
        ++steps;
        // A step that changed nothing must not spin.
        if (m_events == events && m_phase != TP_CALLING) m_turnDue = -1;
    }
    return steps;
}

// Records that the engine turned down the host's own choice. The count outlasts the clearing of
// m_error, and PlayHand fails on it even if the table went on.
int CTableHost::AutoRefused(int chair, const char* step, int result) {
    ++m_refusedAuto;
    Fail(std::string("the engine refused the automatic ") + step + Text(" of chair %d: %d", chair, result));
    return result;
}

int CTableHost::ActFor(int chair, bool expiry) {
    if (expiry && m_remote[chair]) {
        // Later turns of this chair use the short automatic clock until SetPresent or SetRemote
        // clears the flag.
        m_onAutoClock[chair] = true;
        ++m_remoteExpiries[chair];
    }
    switch (m_phase) {
        case TP_CALLING: {
            int banker = m_rules.GetBanker();
            bool automatic = !m_remote[chair] || !m_present[chair];
            // Set before the attempt, so an automatic chair tries one call per hand even if it is
            // refused. It then gives up in the same step, unless it is a banker who must wait.
            if (automatic && !expiry && !m_called[chair]) {
                m_called[chair] = true;
                TRUMP_CALL_REQUEST call;
                if (m_auto.ChooseCall(m_rules, chair, false, &call)) {
                    int result = Call(chair, call.card, call.count, call.secondCard);
                    if (result != STEP_OK) AutoRefused(chair, "call", result);
                }
            }
            if (chair == banker && !expiry) {
                // The banker waits for the remote chairs' deal, or for the calling clock.
                bool ready = m_now >= m_callingEnds;
                if (!ready) {
                    // Before the clock ends, the banker may close early once each other remote
                    // chair that is present has acknowledged or given up.
                    ready = true;
                    for (int c = 0; c < kChairs; ++c)
                        if (c != chair && m_remote[c] && m_present[c] && !m_acked[c] && !m_gaveUp[c]) ready = false;
                }
                if (!ready) {
                    // Puts the banker off to the end of the calling clock; Acknowledge can bring
                    // it forward again.
                    m_callDue[chair] = m_callingEnds;
                    return STEP_OK;
                }
            }
            int result = Call(chair, -1, 0, -1);
            if (result != STEP_OK) return AutoRefused(chair, "give-up", result);
            // A remote banker's own give-up may already be on its way (its deal can outlast the
            // clock): it is taken as this one, not refused.
            if (expiry && m_remote[chair]) m_gaveUpFor[chair] = true;
            return result;
        }
        case TP_BURYING: {
            int eight[BOTTOM_LIST_SIZE];
            m_auto.ChooseBury(m_rules, chair, eight);
            int result = Bury(chair, eight);
            if (result != STEP_OK) return AutoRefused(chair, "bury", result);
            return result;
        }
        case TP_COUNTER_CALL: {
            TRUMP_CALL_REQUEST call;
            // An automatic chair looks for a counter-call in one turn out of three on average; an
            // expired or remote chair passes without drawing a random number.
            if (!expiry && !m_remote[chair] && RandomBelow(3) == 0 && m_auto.ChooseCall(m_rules, chair, true, &call)) {
                int result = CounterCall(chair, call.card, call.count, call.secondCard);
                if (result == STEP_OK) return result;
                // The refusal is recorded, then the chair passes so that the window moves on.
                AutoRefused(chair, "counter-call", result);
            }
            int result = CounterCall(chair, -1, 0, -1);
            if (result != STEP_OK) return AutoRefused(chair, "pass", result);
            return result;
        }
        case TP_TRICKS: {
            int cards[PLAY_LIST_SIZE];
            ClearCardList(cards, PLAY_LIST_SIZE);
            // A timed-out leader plays its first hand card; the planned lead is for turns that
            // have not expired.
            if (m_playsInTrick == 0 && !expiry)
                m_auto.ChooseLead(m_rules, chair, cards);
            else if (m_playsInTrick == 0)
                cards[0] = m_rules.GetFirstHandCard(chair);
            else if (!m_auto.ChooseFollow(m_rules, chair, cards))
                return AutoRefused(chair, "follow", STEP_FAILED);
            int corrected[PLAY_LIST_SIZE];
            int result = Play(chair, cards, CountCardIds(cards, PLAY_LIST_SIZE), corrected);
            if (result == STEP_OK) return result;
            AutoRefused(chair, "play", result);
            // The table must go on: the engine's own play, the refusal already counted.
            if (result == STEP_CORRECTED) Play(chair, corrected, CountCardIds(corrected, PLAY_LIST_SIZE), nullptr);
            return result;
        }
        default:
            return STEP_NO_PERMISSION;
    }
}

// ---- the simulation's whole hand ----

bool CTableHost::PlayHand() {
    // Plays one hand without real waiting: when nothing is due, the clock jumps to the next
    // deadline, say from 5000 to 7000. Rounds are capped at 10000, so a table that makes no
    // progress ends as a failure.
    int hands = m_handsPlayed;
    int refused = m_refusedAuto;
    for (int guard = 0; guard < 10000 && m_handsPlayed == hands; ++guard) {
        // Stops at the first error or refusal, which leaves the table as it was for the caller to
        // report.
        if (!m_error.empty() || m_refusedAuto != refused) return false;
        if (Tick(m_now) == 0) {
            int64_t due = NextDue();
            // No deadline at all means that no further tick could move the table.
            if (due < 0) return Fail("the table waits for nothing");
            Tick(std::max(due, m_now));
        }
    }
    if (m_refusedAuto != refused) return false;
    // An error raised while the hand was being closed still makes the result false.
    return m_handsPlayed != hands ? m_error.empty() : Fail("the hand did not end");
}
