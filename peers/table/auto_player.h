#pragma once
// The automatic player's choices, on the table's own engine: which call to show, which eight cards to
// bury, what to lead (throws only when nothing unseen can beat them) and what to follow. It only
// chooses; the host applies the choice through the engine's own checks.

#include "rules/mavo_rules.h"

class CAutoPlayer {
public:
    void SetVariedLeads(bool on) { m_variedLeads = on; }

    // A call of two or more cards that the client's own rule (CanCallTrump) lets stand now; false
    // when the chair has none. In the counter-call window `counter` is set.
    bool ChooseCall(CMavoRules& rules, int chair, bool counter, TRUMP_CALL_REQUEST* call);
    // The chair's lowest plain cards, sparing point cards, trumps last.
    void ChooseBury(CMavoRules& rules, int chair, int (&eight)[BOTTOM_LIST_SIZE]);
    // A lead: a single, a pair or a tractor of one suit, or a throw of cards nothing unseen beats.
    void ChooseLead(CMavoRules& rules, int chair, int* cards);
    // A follow through the engine's automatic play (PLAY_LIST_SIZE entries); false when it has none.
    bool ChooseFollow(CMavoRules& rules, int chair, int* cards);

    // Cards of the chair's hand in the given play suit that no card the chair has not seen (neither in
    // its hand nor played) can beat; into `out` (PLAY_LIST_SIZE entries), returns their count.
    static int UnbeatableCards(CMavoRules& rules, int chair, int suit, int* out);

    static TRUMP_CALL_REQUEST MakeCall(int tableNo, int chair, int card, int count, int second);

private:
    bool m_variedLeads = true;
};
