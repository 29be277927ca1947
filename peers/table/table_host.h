#pragma once
// The host's side of one table of four, in memory: it seats the users, starts each hand, runs the
// calling, the bury, the counter-call window and every trick through the rules engine, with
// automatic players in every chair, and closes the hand into its result. The local game server
// runs its table through it; the simulation drives it over many seeds.

#include <string>

#include "rules/mavo_rules.h"

class CTableHost {
public:
    explicit CTableHost(int tableNo = 0);

    CMavoRules& Rules() { return m_rules; }
    const CMavoRules& Rules() const { return m_rules; }

    // Seats four host users with ids firstUserId..firstUserId+3.
    void SeatPlayers(int firstUserId = 1001, int score = 100, int holding = 1000);

    // When set, the host checks the table after every step (slow; for tests and the simulation).
    void SetChecking(bool on) { m_checking = on; }
    // Leaders vary their leads (pairs, tractors, throws) instead of leading their first card.
    void SetVariedLeads(bool on) { m_variedLeads = on; }

    // One whole hand: start, calling, bury, counter-calls, tricks and the result. False when the
    // engine refused a step the host took for legal, or a check failed: Error() says which.
    bool PlayHand();
    // Starts the next bout from the last result.
    bool NextBout();

    // The phases one at a time.
    bool StartHand();
    bool RunCalling();
    bool RunBury();
    bool RunCounterCalls();
    bool PlayTrick();
    bool FinishHand();

    const HAND_RESULT& LastResult() const { return m_result; }
    const std::string& Error() const { return m_error; }
    int HandsPlayed() const { return m_handsPlayed; }

    // Every card in exactly one place, kind vectors in step with the card table, the points of the
    // deck all accounted for, every level one a chair may hold; empty when all is well.
    std::string CheckTable();

private:
    bool Fail(const std::string& what);
    bool Check(const char* step);
    bool TryCall(int chair, bool counter);
    void ChooseLead(int chair, int* cards);
    TRUMP_CALL_REQUEST CallRequest(int chair, int card, int count, int second) const;

    CMavoRules m_rules;
    HAND_RESULT m_result;
    std::string m_error;
    bool m_checking = false;
    bool m_variedLeads = true;
    bool m_started = false;
    int m_handsPlayed = 0;
    int m_tableNo;
};
