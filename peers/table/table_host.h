#pragma once
// The host's side of one table of four, in memory, driven by steps: each chair is automatic or
// remote; Start, Call, CounterCall, Bury, Play and Expire check the phase and the turn, apply
// through the rules engine and report every change to an observer. Automatic chairs act on the
// table's own clock (Tick) after a pace delay; a remote chair's clock runs its time plus a grace,
// after which the host acts for it. The local game server runs its table through it; the
// simulation drives the same steps with four automatic chairs.

#include <cstdint>
#include <string>

#include "peers/table/auto_player.h"
#include "rules/mavo_rules.h"

enum TABLE_PHASE { TP_WAITING, TP_CALLING, TP_BURYING, TP_COUNTER_CALL, TP_TRICKS };

enum STEP_RESULT {
    STEP_OK = 0,
    STEP_NO_PERMISSION,  // wrong phase, not the chair's turn, a step already taken
    STEP_BAD_PARAMETER,  // cards not held, repeated, outside the deck, a wrong count
    STEP_FAILED,         // a call the cards or the rules do not allow
    STEP_CORRECTED,      // a play refused; the reply carries the play the engine accepts
};
const char* StepResultName(int result);

// Seconds of each clock; the host adds the grace to a remote chair's clock.
struct TABLE_TIMES {
    int firstPlay = 30;
    int play = 20;
    int counterCall = 10;
    int bury = 60;
    int autoClock = 1;
    int grace = 5;
    // The least the calling stays open (0: the calling clock alone): a remote chair deals its 25
    // cards on screen (about 7 s) and calls or gives up at its deal's end; a shorter calling clock
    // (the fast one) closes under it.
    int dealing = 0;
};
TABLE_TIMES FastTableTimes();

struct TABLE_EVENT {
    enum Kind {
        STARTED,         // chair pressed start
        HAND_STARTED,    // dealt; calling open
        TRUMP_CALLED,    // call: chair and its call (count 0: a give-up)
        BANKER_FIXED,    // the bottom is in the banker's hand
        BOTTOM_BURIED,   // chair buried cards[0..7]
        COUNTER_CALLED,  // chair over-called (call) or passed (call.count 0); cards: the bottom it took
        PLAY_PHASE,      // the banker leads
        THROW_FAILED,    // chair's throw cards[0..count) failed; the forced part is in `forced`
        CARDS_PLAYED,    // chair played cards[0..count); next, trickComplete, firstOfTrick, leadType
        TRICK_TAKEN,     // chair took the trick (the points are the engine's)
        HAND_ENDED,      // the result is in LastResult()
        CHAIR_WAIT,      // a remote chair went away or came back
    };
    explicit TABLE_EVENT(Kind k) : kind(k) {
        ClearCardList(cards, PLAY_LIST_SIZE);
        ClearCardList(forced, PLAY_LIST_SIZE);
    }
    Kind kind;
    int chair = -1;
    int next = -1;
    bool trickComplete = false;
    bool firstOfTrick = false;
    int leadType = 0;
    int count = 0;
    int cards[PLAY_LIST_SIZE];
    int forced[PLAY_LIST_SIZE];
    TRUMP_CALL_REQUEST call{};
};

class ITableObserver {
public:
    virtual ~ITableObserver() = default;
    // Called inside the step, with the engine in the state the change left it in.
    virtual void OnTableEvent(const TABLE_EVENT& event) = 0;
};

class CTableHost {
public:
    explicit CTableHost(int tableNo = 0);

    CMavoRules& Rules() { return m_rules; }
    const CMavoRules& Rules() const { return m_rules; }

    // Seats four host users with ids firstUserId..firstUserId+3 (a chair's id may be set apart).
    void SeatPlayers(int firstUserId = 1001, int score = 100, int holding = 1000);
    void SeatUser(int chair, int userId, int score = 100, int holding = 1000);

    void SetObserver(ITableObserver* observer) { m_observer = observer; }
    // When set, the host checks the table after every step (slow; for tests and the simulation).
    void SetChecking(bool on) { m_checking = on; }
    // Leaders vary their leads (pairs, tractors, safe throws) instead of leading their first card.
    void SetVariedLeads(bool on) { m_auto.SetVariedLeads(on); }
    void SetTimes(const TABLE_TIMES& times) { m_times = times; }
    const TABLE_TIMES& Times() const { return m_times; }
    // Milliseconds an automatic chair waits before it acts.
    void SetPace(int ms) { m_paceMs = ms; }
    // A remote chair is played by its session; an automatic one by the host.
    void SetRemote(int chair, bool remote);
    bool IsRemote(int chair) const { return Valid(chair) && m_remote[chair]; }
    // A remote chair whose session is gone is played for on the automatic clock until it is back.
    void SetPresent(int chair, bool present);
    bool IsPresent(int chair) const { return Valid(chair) && m_present[chair]; }
    // After this many hands the match ends (0: when a side completes its round of levels).
    void SetMatchHands(int hands) { m_matchHands = hands; }

    // ---- the steps; each returns a STEP_RESULT and changes nothing unless it is STEP_OK ----
    int Start(int chair);
    int Call(int chair, int card, int count, int second);
    int CounterCall(int chair, int card, int count, int second);
    int Bury(int chair, const int* eight);
    // `corrected` (PLAY_LIST_SIZE entries) gets the engine's play when the result is STEP_CORRECTED.
    int Play(int chair, const int* cards, int n, int* corrected);
    // The chair's clock ran out: the host acts for it as an automatic player would.
    int Expire(int chair);
    // A remote chair answered (continue, counter-call acknowledged): a waiting automatic step runs.
    void Acknowledge(int chair);
    // The chair's own session was heard from: its clock is its own again.
    void Heard(int chair) {
        if (Valid(chair)) m_onAutoClock[chair] = false;
    }

    // Advances the table's clock to nowMs (monotonic): runs every automatic step and clock
    // expiry that is due. Returns the steps taken.
    int Tick(int64_t nowMs);
    int64_t Now() const { return m_now; }
    // The time of the next due action, or -1 when nothing waits on the clock.
    int64_t NextDue() const;
    // Whether the chair has the turn and its own clock (without the grace) has run out.
    bool ClockRanOut(int chair) const;

    TABLE_PHASE Phase() const { return m_phase; }
    bool HandRunning() const { return m_phase != TP_WAITING; }
    // The chair whose turn it is, -1 while waiting or calling.
    int TurnChair() const;
    // How often the table acted for a remote chair because its clock ran out.
    int RemoteExpiries(int chair) const { return Valid(chair) ? m_remoteExpiries[chair] : 0; }
    bool HasStarted(int chair) const { return Valid(chair) && m_startedChair[chair]; }
    bool HasGivenUp(int chair) const { return Valid(chair) && m_gaveUp[chair]; }
    bool IsFirstPlayOfHand() const { return m_firstPlayOfHand; }
    int PlaysInTrick() const { return m_playsInTrick; }
    // The chair after the last play: the next to play, or the trick's winner when it ended the hand
    // (the next bout has no turn yet, but a play's reply still names a chair).
    int LastPlayNext() const { return m_lastPlayNext; }
    int LeadType() const { return m_leadType; }
    // Fives counts of the table snapshot as the play reply carries them: [kind 0..3][chair 0..3]
    // (heart fives won, heart fives lost, diamond fives won, diamond fives lost).
    void FivesCounts(int (&counts)[4][4]);

    const HAND_RESULT& LastResult() const { return m_result; }
    bool MatchOver() const { return m_matchOver; }
    const std::string& Error() const { return m_error; }
    int HandsPlayed() const { return m_handsPlayed; }
    int HandsInMatch() const { return m_handsInMatch; }
    // Automatic steps the engine refused (always a fault of the host).
    int RefusedAutoSteps() const { return m_refusedAuto; }

    // Whole-hand driving for the simulation: four automatic chairs on a clock that jumps from one
    // due step to the next. False when a step failed or a check failed: Error() says which.
    bool PlayHand();

    // Every card in exactly one place, kind vectors in step with the card table, the points of the
    // deck all accounted for, every level one a chair may hold; empty when all is well.
    std::string CheckTable();

private:
    static bool Valid(int chair) { return chair >= 0 && chair < 4; }
    bool Fail(const std::string& what);
    bool Check(const char* step);
    void Emit(TABLE_EVENT& event);
    TRUMP_CALL_REQUEST CallRequest(int chair, int card, int count, int second) const;
    // Cards held: n, each 0..107, held by the chair, no code twice.
    bool HeldDistinct(int chair, const int* cards, int n);
    int HeldOfKind(int chair, int card);

    void BeginHand();
    void FinishCalling();
    void ApplyPlay(int chair, const int* cards);
    void FinishHand();
    // The current chair's clock from now: its time (plus grace for a remote chair) or the pace.
    void ArmTurn();
    int ClockSeconds() const;
    // The chair acts now as an automatic player would (the engine checks every step).
    int ActFor(int chair, bool expiry);
    int RunDue();
    int AutoRefused(int chair, const char* step, int result);

    CMavoRules m_rules;
    CAutoPlayer m_auto;
    ITableObserver* m_observer = nullptr;
    HAND_RESULT m_result;
    std::string m_error;
    TABLE_TIMES m_times;
    int m_paceMs = 0;
    bool m_checking = false;
    bool m_remote[4] = {};
    bool m_present[4] = {true, true, true, true};
    bool m_onAutoClock[4] = {};
    int m_remoteExpiries[4] = {};
    TABLE_PHASE m_phase = TP_WAITING;
    bool m_startedChair[4] = {};
    int64_t m_startDue[4] = {0, 0, 0, 0};
    bool m_gaveUp[4] = {};
    // Remote chairs the banker's give-up gave up for; their own give-up, which follows, is taken once.
    bool m_gaveUpFor[4] = {};
    bool m_called[4] = {};
    bool m_acked[4] = {};
    int64_t m_callDue[4] = {-1, -1, -1, -1};
    int64_t m_callingEnds = -1;
    int64_t m_turnDue = -1;
    int64_t m_turnArmedAt = 0;
    int m_turnChair = -1;
    bool m_firstPlayOfHand = false;
    int m_playsInTrick = 0;
    int m_lastPlayNext = -1;
    int m_leadType = 0;
    bool m_boutPending = false;
    bool m_matchOver = false;
    int m_matchHands = 0;
    int m_handsInMatch = 0;
    int m_handsPlayed = 0;
    int m_refusedAuto = 0;
    int m_events = 0;
    int64_t m_now = 0;
    int m_tableNo;
    int m_userIds[4] = {1001, 1002, 1003, 1004};
};
