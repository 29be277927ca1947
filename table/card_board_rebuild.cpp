// The whole table from the round state's table snapshot, after joining, rejoining or a reload: the
// trick, the hands by their counts, the bottom and the buttons of the hand's phase, and the score
// history into the score panel.
#include <cstring>

#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "net/log.h"
#include "rules/game_helpers.h"
#include "table/card_board.h"

namespace {

// Puts a stored table back on the board in one pass. RebuildFromSnapshot has the snapshot
// range-checked first, because its chairs and counts later serve as indexes and loop limits, and
// leaves the board as it was if a check fails. It then lays out the trick and the hands, takes one
// branch for the phase of the round and ends with the score panel. The trick step also restores
// the lead that card_board_rules.cpp judges plays against.
bool IsCardOrNone(int card) {
    return card >= -1 && card <= 107;
}

bool ListOk(const int32_t* list, int n) {
    for (int i = 0; i < n; ++i)
        if (!IsCardOrNone(list[i])) return false;
    return true;
}

// What a snapshot must hold before the board reads it; the reason, or null.
const char* SnapshotFault(const TABLE_SNAPSHOT& s) {
    // Comes first because the loop below uses it as its limit. 4 is allowed and means a trick in
    // which all four chairs have played.
    if (s.trickPosition < 0 || s.trickPosition > 4) return "trick position out of range";
    for (int i = 0; i < s.trickPosition; ++i) {
        if (s.trickPlayChairs[i] < 0 || s.trickPlayChairs[i] > 3) return "trick chair out of range";
        if (!ListOk(s.trickPlayCards[i], kHandSlots)) return "trick card out of range";
    }
    for (int count : s.handCardCounts)
        if (count < 0 || count > kHandSlots) return "card count out of range";
    if (!ListOk(s.bottom, kBottomSlots)) return "bottom card out of range";
    if (!ListOk(s.hand, kHandSlots)) return "hand card out of range";
    return nullptr;
}

}  // namespace

// TRUE means the table was rebuilt; FALSE comes back without a round state or with a rejected
// snapshot, before any button, hand or score is touched.
BOOL CCardBoard::RebuildFromSnapshot() {
    CRoundState* state = State();
    if (!state) return FALSE;
    const TABLE_SNAPSHOT& snapshot = state->Snapshot();
    if (const char* fault = SnapshotFault(snapshot)) {
        WriteLog("card board: table snapshot not shown: %s", fault);
        return FALSE;
    }
    CCallButtonHost* host = GetCallHost();
    const BOOL onlooker = IsOnlooker();
    const int own = OwnChair();
    const bool ownTurn = snapshot.currentChair == own;

    state->ResetAutoPlayCount();
    if (!onlooker) host->StopResultCountdown();
    handSeen = 1;
    host->ShowScreenshotButton();
    // An onlooker with watchAllowed set keeps the trick and hands now on the board; everyone else
    // gets them from the snapshot.
    if (!(onlooker && watchAllowed)) {
        RebuildTrick();
        RebuildHandsFromCounts();
    }

    int list[kHandSlots];
    // The list is kHandSlots long but only the first kBottomSlots entries are filled below, so the
    // rest must already read as no card.
    ClearCardList(list);
    for (int i = 0; i < kBottomSlots; ++i) list[i] = snapshot.bottom[i];
    if (state->IsIdle()) {
        LayoutDeck();
        ShowWholeDeck();
    } else if (state->IsCalling()) {
        ShowDeckRest();
        // Whatever this seat had to say in the calling is over: it gives up at once.
        if (!onlooker) {
            if (CGameApp* app = GetGameApp(); app && app->GetRequester()) app->GetRequester()->SendTrumpCall(-1, 0, -1);
        }
        if (state->GetCallCount() > 0) SortHand(kViewPosOwn);
    } else if (state->IsCounterCalling()) {
        // Comes before SetBottomCards, so that the reset cannot wipe the cards just set.
        if (ownTurn) ResetBottom();
        SetBottomCards(list);
        SpreadBottom(FALSE);
        SetBottomPresent(TRUE);
        if (ownTurn && !onlooker) {
            host->ShowPassButton(TRUE);
            host->ShowCallButtons(TRUE);
            UpdateCallButtons();
        }
    } else if (state->IsBurying()) {
        ClearDeck();
        if (ownTurn) {
            host->WidenTableColumn(TRUE);
            if (!onlooker) host->ShowBuryButton(TRUE);
        }
        host->ShowBuryTip(BuryTipFor(snapshot.currentChair), TRUE);
    } else {
        // Taken in any phase not named above. The bottom is set for everyone, while the buttons
        // are left out for an onlooker.
        SetBottomCards(list);
        SpreadBottom(FALSE);
        SetBottomPresent(TRUE);
        if (!onlooker) {
            if (state->GetCounterCallChair() == own) host->ShowViewBottomButton(TRUE);
            if (ownTurn) host->ShowPlayButton(TRUE);
            host->ShowReviewButtons(TRUE);
            host->SetAutoPlayButton(1);
        }
    }
    if (!state->IsIdle()) host->StartClockTimer();

    if (CScorePanelHooks* panel = host->GetScorePanelHooks()) {
        // The size comes from the snapshot's array, so the panel's array must be at least as
        // large. Both copies precede FillScoreList, which is called once the panel holds the
        // restored numbers.
        if (int* history = panel->GetRoundHistory()) memcpy(history, snapshot.scoreHistory, sizeof snapshot.scoreHistory);
        if (int* totals = panel->GetRoundTotals())
            memcpy(totals, snapshot.scoreHistoryTotals, sizeof snapshot.scoreHistoryTotals);
        panel->FillScoreList(state->GetRound());
    }
    return TRUE;
}

// Checks the number of plays again, so it does not rely on RebuildFromSnapshot having run. Plays
// are taken in playing order, entry 0 being the lead.
void CCardBoard::RebuildTrick() {
    CRoundState* state = State();
    if (!state) return;
    const TABLE_SNAPSHOT& snapshot = state->Snapshot();
    const int plays = snapshot.trickPosition;
    if (plays < 0 || plays > 4) return;
    // No card of an earlier trick stays on the table.
    for (int pos = 0; pos < 4; ++pos) ClearPlayed(pos);
    trickPlays = plays;
    for (int i = 0; i < plays; ++i) {
        const int chair = snapshot.trickPlayChairs[i];
        const int32_t* cards = snapshot.trickPlayCards[i];
        // The first play is also kept as the lead: CanPlaySelection and SuggestPlay read leadPlay
        // to decide what follows it.
        if (i == 0) {
            for (int k = 0; k < kHandSlots; ++k) leadPlay[k] = cards[k];
            leadType = snapshot.trickPlayTypes[0];
            trickLeader = chair;
        }
        const int pos = ChairToViewPos(chair);
        if (pos >= 0) SetPlayed(pos, CountCardList(cards), cards);
    }
}

// Works in two passes: every hand first becomes a row of face-down placeholders, then the own hand
// is overwritten with its real cards. Leaving early therefore keeps the own hand hidden.
void CCardBoard::RebuildHandsFromCounts() {
    CRoundState* state = State();
    if (!state) return;
    const TABLE_SNAPSHOT& snapshot = state->Snapshot();
    int placeholders[kHandSlots];
    for (int chair = 0; chair < 4; ++chair) {
        const int pos = ChairToViewPos(chair);
        int n = snapshot.handCardCounts[chair];
        if (pos < 0 || n < 0 || n > kHandSlots) continue;
        // A count of 3 gives 0, 0, 0 and then -1 to the end; SetHand skips the -1 entries.
        for (int i = 0; i < kHandSlots; ++i) placeholders[i] = i < n ? 0 : -1;
        SetHand(pos, n, placeholders);
        SetHandFaceDown(pos, TRUE);
    }
    const BOOL onlooker = IsOnlooker();
    // An onlooker gets the real cards only with watchAllowed set and the host's IsAskWatchVisible
    // true.
    if (onlooker && !(watchAllowed && GetCallHost()->IsAskWatchVisible())) return;
    const int own = OwnChair();
    if (own < 0 || own > 3) return;
    // Sorting follows SetHand because it reorders only present cards, and the hand is turned up
    // last, over the face-down pass above.
    SetHand(kViewPosOwn, snapshot.handCardCounts[own], snapshot.hand);
    SortHand(kViewPosOwn);
    SetHandFaceDown(kViewPosOwn, FALSE);
}
