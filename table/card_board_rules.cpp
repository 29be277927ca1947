// The card board's questions to the rules engine: the legality of the own selection, the hint, and
// the sound of a play's type. Each builds a short-lived engine with the standard values.
#include "app/round_state.h"
#include "app/sounds.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "table/card_board.h"

namespace {

// Turns the board's cards into questions for a local rules engine and its answers into BOOLs or
// sound ids. Trump and level are read afresh through RoundTrump on each call, with the defaults
// here standing in when there is no round state. The shared input is leadPlay, which must hold the
// current lead before a follow is judged or suggested.
struct Trump {
    int suit = 4;
    int level = 1;
};

Trump RoundTrump(CRoundState* state) {
    Trump t;
    if (state) {
        t.suit = state->GetTrumpSuit();
        t.level = state->GetLevel();
    }
    return t;
}

}  // namespace

// Only the own position with at least one selected card can pass. A lead is tested against the
// whole hand turned into kinds, a follow against the lead's suit and cards.
BOOL CCardBoard::CanPlaySelection(int pos, BOOL leading) {
    if (pos != kViewPosOwn || CountSelected(kViewPosOwn) == 0) return FALSE;
    const Trump trump = RoundTrump(State());
    CMavoRules rules = MakeStandardMavoRules();
    int hand[kHandSlots], selection[kHandSlots];
    GetHandCards(kViewPosOwn, hand);
    const int n = GetSelectedCards(kViewPosOwn, selection);
    if (leading) {
        int kinds[KIND_VECTOR_SIZE] = {};
        rules.CardsToKinds(hand, kHandSlots, kinds);
        return rules.CheckThrowVersus(kinds, selection, n, trump.suit, trump.level) != 0 ? TRUE : FALSE;
    }
    const int leadCount = CountCardList(leadPlay);
    // A follow must have as many cards as the lead, so a wrong count is refused without asking the
    // engine.
    if (n != leadCount) return FALSE;
    rules.SetStatusWord(TS_PLAYING | TS_TRICK_OPEN);
    const int leadSuit = rules.GetPlaySuit(FirstListCard(leadPlay), trump.suit, trump.level);
    return rules.CheckFollow(hand, kHandSlots, selection, n, leadSuit, leadCount, leadPlay, trump.suit,
                             trump.level) != 0
               ? TRUE
               : FALSE;
}

BOOL CCardBoard::SuggestPlay(int* list) {
    if (!list) return FALSE;
    ClearCardList(list);
    // Without a lead there is nothing to follow; list has already been cleared by then.
    if (FirstListCard(leadPlay) == -1) return FALSE;
    const Trump trump = RoundTrump(State());
    CMavoRules rules = MakeStandardMavoRules();
    int hand[kHandSlots];
    GetHandCards(kViewPosOwn, hand);
    const int leadSuit = rules.GetPlaySuit(FirstListCard(leadPlay), trump.suit, trump.level);
    return rules.PickFollowCards(hand, kHandSlots, list, leadSuit, CountCardList(leadPlay), leadPlay, trump.suit,
                                 trump.level) != 0
               ? TRUE
               : FALSE;
}

UINT CCardBoard::TypeSoundOf(const int* cards) {
    if (!cards) return IDSND_PLAY;
    const Trump trump = RoundTrump(State());
    CMavoRules rules = MakeStandardMavoRules();
    const int type = rules.GetPlayType(cards, kHandSlots, trump.suit, trump.level);
    // The lead's type is worked out again with the current trump instead of being taken from
    // leadType.
    const int leadTypeNow = rules.GetPlayType(leadPlay, kHandSlots, trump.suit, trump.level);
    const int c = rules.ComparePlayCards(kHandSlots, leadPlay, leadTypeNow, cards, type, trump.suit, trump.level);
    // Equal to the lead or beating it; the lead itself stands.
    const bool stands = c == 0 || c == -1;
    // A triple has its sound whether or not it beats the lead; both runs need to stand, or they
    // fall back to the plain sound.
    if (type == PT_TRIPLE) return IDSND_PLAY_TRIPLE;
    if (type == PT_TRACTOR && stands) return IDSND_PLAY_PAIR_RUN;
    if (type == PT_TRIPLE_TRACTOR && stands) return IDSND_PLAY_TRIPLE_RUN;
    return IDSND_PLAY;
}

void CCardBoard::PlayTypeSound(const int* cards, DWORD flags) {
    PlayBoardSound(TypeSoundOf(cards), flags | kSoundMemory);
}

void CCardBoard::KillTimeoutTimer() {
    // 0 means no timer is running, so a second call does nothing.
    if (reportTimer) GetHost()->StopBoardTimer(reportTimer);
    reportTimer = 0;
}
