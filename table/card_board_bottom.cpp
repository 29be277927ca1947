// The bottom's way through a hand on the card board: to the banker when he is fixed, to a chair that
// counter-calls, back onto the table when a chair buries, and the own bury, by hand or by the clock.
#include <cstring>
#include <string>

#include "app/body_reader.h"
#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "net/log.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "rules/game_helpers.h"
#include "table/card_board.h"
#include "table/seat_panel.h"

namespace {

constexpr int kHeartFive = 55;
// The eight outer slots of a hand, where the bottom's cards sit while their holder buries.
constexpr int kOuterSlots[kBottomSlots] = {0, 1, 2, 3, 29, 30, 31, 32};

// NTF_COUNTER_CALLED: chair, card, extra card, count, suit, then the eight bottom cards.
constexpr size_t kCounterPassBytes = 20;
constexpr size_t kCounterTakeBytes = 20 + 4 * kBottomSlots;
// NTF_BANKER_FIXED: banker, caller, card, suit, level, count, then 32 cards (the bottom first).
constexpr size_t kBankerListOffset = 24;
constexpr int kBankerListInts = 32;
constexpr size_t kBankerFixedBytes = kBankerListOffset + 4 * kBankerListInts;
// NTF_BOTTOM_BURIED: the burying chair, then its eight cards.
constexpr size_t kBottomBuriedBytes = 4 + 4 * kBottomSlots;

bool IsCardOrNone(int card) {
    return card >= -1 && card <= 107;
}

bool IsChair(int chair) {
    return chair >= 0 && chair <= 3;
}

// The eight ints from `offset` as a 33-entry card list; false when one is no card code.
bool ReadEight(const CBodyReader& r, size_t offset, int* list) {
    for (int i = 0; i < kHandSlots; ++i) list[i] = -1;
    for (int i = 0; i < kBottomSlots; ++i) {
        list[i] = r.Int(offset + 4 * static_cast<size_t>(i));
        if (!IsCardOrNone(list[i])) return false;
    }
    return true;
}

CGameRequester* Requester() {
    CGameApp* app = GetGameApp();
    return app ? app->GetRequester() : nullptr;
}

}  // namespace

// ---- Helpers

void CCardBoard::SetOuterSlotCards(int pos, int card) {
    if (pos < 0 || pos > 3) return;
    for (int slot : kOuterSlots) hands[pos][slot].card = card;
}

void CCardBoard::SetOuterSlotsPresent(int pos, BOOL present) {
    if (pos < 0 || pos > 3) return;
    for (int slot : kOuterSlots) hands[pos][slot].present = present ? 1 : 0;
}

void CCardBoard::PutBottomIntoOuterSlots(const int* eight) {
    // A player's free slots hold card 0; an onlooker's hold none.
    const int free = IsOnlooker() ? -1 : 0;
    for (int slot : kOuterSlots)
        if (hands[kViewPosOwn][slot].card != free) return;
    for (int i = 0; i < kBottomSlots; ++i) hands[kViewPosOwn][kOuterSlots[i]].card = eight[i];
}

void CCardBoard::MarkFromBottom(const int* eight) {
    for (CARD_SLOT& s : hands[kViewPosOwn])
        if (s.present && s.card >= 0 && ListContains(eight, s.card)) s.fromBottom = 1;
}

void CCardBoard::ClearFromBottom() {
    for (CARD_SLOT& s : hands[kViewPosOwn]) s.fromBottom = 0;
}

void CCardBoard::WipePlayedAreas() {
    for (int pos = 0; pos < 4; ++pos) {
        if (CountPlayed(pos) > 0) RepaintPlayed(pos);
        ClearPlayed(pos);
    }
}

void CCardBoard::SelectBottomCardsInHand(const int* eight) {
    SelectCards(kViewPosOwn, eight);
}

void CCardBoard::RemoveFromOwnHand(const int* eight) {
    int rest[kHandSlots];
    const int n = HandMinusList(kViewPosOwn, rest, eight);
    SetHand(kViewPosOwn, n, rest);
    SortHand(kViewPosOwn);
    PaintHand(kViewPosOwn);
}

// ---- Counter-call turn

void CCardBoard::OnCounterCall(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CRoundState* state = State();
    if (!state) return;
    const int chair = r.Int(0), card = r.Int(4), count = r.Int(12);
    const bool pass = card == -1;
    if (r.Length() < (pass ? kCounterPassBytes : kCounterTakeBytes) || !IsChair(chair) || !IsCardOrNone(card) ||
        (pass && count != 0)) {
        WriteLog("card board: counter-call of %zu bytes dropped (chair %d, card %d, count %d)", r.Length(), chair,
                 card, count);
        return;
    }
    int eight[kHandSlots];
    if (!pass && !ReadEight(r, 20, eight)) {
        WriteLog("card board: counter-call with a bad bottom card dropped");
        return;
    }
    CCallButtonHost* host = GetCallHost();
    if (state->IsPlayingTricks()) {
        host->ReloadTable();
        return;
    }
    host->ShowCallButtons(FALSE);
    host->ShowPassButton(FALSE);
    host->ShowCallModeButtonA(FALSE);
    host->ShowCallModeButtonB(FALSE);
    const BOOL onlooker = IsOnlooker();

    if (pass) {
        const int next = (chair + 3) % 4;
        const int nextPos = ChairToViewPos(next);
        // The turn is back at the chair that buried last: the window has gone round.
        if (nextPos == kViewPosOwn && OwnChair() == state->GetCounterCallChair()) return;
        state->SetStatus(TS_COUNTER_CALL);
        if (nextPos == kViewPosOwn) {
            host->ShowPassButton(TRUE);
            host->ShowCallButtons(TRUE);
            UpdateCallButtons();
        }
        PlayBoardSound(IDSND_COUNTER_TURN);
        if (nextPos >= 0) host->MoveSeatClock(nextPos, state->GetCounterCallTime(), -1);
        // Nothing beats the five of hearts: the own turn passes at once.
        if (nextPos == kViewPosOwn && state->GetCallCard() == kHeartFive && !onlooker) host->PassCall();
        if (!onlooker) host->AckCounterCall();
        return;
    }

    // The chair counter-called and takes the bottom.
    const int takerPos = ChairToViewPos(chair);
    const bool own = chair == OwnChair();
    // The own player's call is on the table already.
    if (!own || (onlooker && eight[0] != -1)) ShowTrumpCall();
    ReportCounterCall();
    Sleep(kCounterCallShowMs);

    ClearDeck();
    if (takerPos >= 0) SetHandPresent(takerPos, TRUE);
    WipePlayedAreas();
    SpreadBottom(FALSE);
    SetBottomPresent(FALSE);
    PaintBottom();

    for (int i = 0; i < kBottomSlots; ++i) state->Snapshot().bottom[i] = eight[i];
    if (takerPos == kViewPosOwn) {
        PutBottomIntoOuterSlots(eight);
        if (!onlooker) host->ShowBuryButton(TRUE);
        host->ShowBuryTip(IDT_TIP_BURY, TRUE);
        host->WidenTableColumn(TRUE);
    } else {
        SetOuterSlotCards(takerPos, 0);
        host->ShowBuryTip(chair == state->GetBanker() ? IDT_TIP_WAIT_BANKER : IDT_TIP_WAIT_OTHER, TRUE);
    }

    SelectAll(kViewPosOwn, FALSE);
    for (int pos = 0; pos < 4; ++pos) SortHand(pos);
    if (!onlooker) host->AckCounterCall();
    PaintBottom();
    if (takerPos == kViewPosOwn) {
        SelectBottomCardsInHand(eight);
        if (!onlooker) host->ShowBuryButton(TRUE);
    }
    if (!onlooker) MarkFromBottom(eight);
    PaintHand(kViewPosOwn);

    if (takerPos >= 0) host->MoveSeatClock(takerPos, state->GetBuryTime(), 1);
    host->RedrawSeatPanel(kViewPosOwn);
    state->SetStatus(TS_BURYING);
}

// ---- Banker fixed

void CCardBoard::GiveBottomToBanker(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CRoundState* state = State();
    if (!state) return;
    const int banker = r.Int(0);
    int list[kBankerListInts];
    bool cards = true;
    for (int i = 0; i < kBankerListInts; ++i) {
        list[i] = r.Int(kBankerListOffset + 4 * static_cast<size_t>(i));
        cards = cards && IsCardOrNone(list[i]);
    }
    if (r.Length() < kBankerFixedBytes || !IsChair(banker) || !cards) {
        WriteLog("card board: banker-fixed of %zu bytes dropped (banker %d)", r.Length(), banker);
        return;
    }
    CCallButtonHost* host = GetCallHost();
    const BOOL onlooker = IsOnlooker();
    ClearDeck();
    WipePlayedAreas();
    SpreadBottom(FALSE);
    SetBottomPresent(FALSE);
    PaintBottom();
    const int bankerPos = ChairToViewPos(banker);
    if (bankerPos >= 0) SetHandPresent(bankerPos, TRUE);
    // The record's list runs over the bottom and the 24 ints after it.
    TABLE_SNAPSHOT& snapshot = state->Snapshot();
    for (int i = 0; i < kBottomSlots; ++i) snapshot.bottom[i] = list[i];
    for (int i = kBottomSlots; i < kBankerListInts; ++i) snapshot.attackerPointCards[i - kBottomSlots] = list[i];

    int eight[kHandSlots];
    ClearCardList(eight);
    for (int i = 0; i < kBottomSlots; ++i) eight[i] = list[i];
    const bool ownBanker = bankerPos == kViewPosOwn;
    if (ownBanker) {
        if (!onlooker || watchAllowed) PutBottomIntoOuterSlots(eight);
        if (!onlooker) host->ShowBuryButton(TRUE);
        host->WidenTableColumn(TRUE);
    }
    SortHand(kViewPosOwn);
    if (!onlooker) MarkFromBottom(eight);
    SelectAll(kViewPosOwn, FALSE);
    if (ownBanker && !onlooker) {
        SelectBottomCardsInHand(eight);
        host->ShowBuryButton(TRUE);
    }
    GetHost()->StartBoardTimer(IDT_BURY_TIP, kBuryTipMs);
}

// ---- Bottom buried

void CCardBoard::OnBottomBuried(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CRoundState* state = State();
    if (!state) return;
    const int chair = r.Int(0);
    int eight[kHandSlots];
    if (r.Length() < kBottomBuriedBytes || !IsChair(chair) || !ReadEight(r, 4, eight)) {
        WriteLog("card board: bottom-buried of %zu bytes dropped (chair %d)", r.Length(), chair);
        return;
    }
    CCallButtonHost* host = GetCallHost();
    const BOOL onlooker = IsOnlooker();
    state->SetCounterCallChair(chair);
    for (int i = 0; i < kBottomSlots; ++i) state->Snapshot().bottom[i] = eight[i];
    SetBottomCards(eight);

    const int burierPos = ChairToViewPos(chair);
    if (onlooker && watchAllowed && burierPos == kViewPosOwn) {
        ClearFromBottom();
        RemoveFromOwnHand(eight);
        SetOuterSlotCards(kViewPosOwn, 0);
    }

    // Buried for the own seat without its own bury (the server's, when the time ran out): the eight
    // would stay in the hand as placeholders.
    if (burierPos == kViewPosOwn && !onlooker && GetHandCount(kViewPosOwn) > kHandSlots - kBottomSlots) {
        bool held = false;
        for (int i = 0; i < kBottomSlots; ++i) held = held || FindCardSlot(kViewPosOwn, eight[i]) >= 0;
        if (held) {
            ClearFromBottom();
            RemoveFromOwnHand(eight);
        }
    }
    SetOuterSlotCards(burierPos, 0);
    // Another seat's hand shows its 25 cards again, not the eight placeholders with them.
    if (burierPos != kViewPosOwn || onlooker) SetOuterSlotsPresent(burierPos, FALSE);
    ClearFromBottom();
    if (burierPos == kViewPosOwn) SortHand(kViewPosOwn);
    if (burierPos >= 0) {
        PaintHand(burierPos);
        host->RedrawSeatPanel(burierPos);
    }

    SpreadBottom(FALSE);
    SetBottomPresent(TRUE);
    PaintBottom();
    PlayBoardSound(IDSND_HAND_UPDATE);

    const int nextPos = ChairToViewPos((chair + 3) % 4);
    if (nextPos >= 0) host->MoveSeatClock(nextPos, state->GetCounterCallTime(), 0);
    for (int tip : {IDT_TIP_WAIT_BANKER, IDT_TIP_WAIT_OTHER, IDT_TIP_BURY, IDT_TIP_BURY_BANKER})
        host->ShowBuryTip(tip, FALSE);
    host->ShowBuryButton(FALSE);
    host->WidenTableColumn(FALSE);

    state->SetStatus(TS_COUNTER_CALL);
    if (nextPos == kViewPosOwn) {
        host->ShowPassButton(TRUE);
        host->ShowCallButtons(TRUE);
        UpdateCallButtons();
    }
    PlayBoardSound(IDSND_COUNTER_TURN);
    if (nextPos == kViewPosOwn && state->GetCallCard() == kHeartFive && !onlooker) host->PassCall();
}

// ---- The own bury

void CCardBoard::BuryBottom() {
    if (IsOnlooker() || CountSelected(kViewPosOwn) != kBottomSlots) return;
    CCallButtonHost* host = GetCallHost();
    CGameRequester* requester = Requester();
    if (!requester) return;
    host->ShowBuryButton(FALSE);
    int before[kBottomSlots];
    for (int i = 0; i < kBottomSlots; ++i) before[i] = bottom[i].card;
    TakeSelectedToBottom();
    int eight[kHandSlots];
    ClearCardList(eight);
    for (int i = 0; i < kBottomSlots; ++i) eight[i] = bottom[i].card;
    std::string text;
    if (!requester->SendBury(text, eight)) {
        // The table stays as it was, the bottom's cards too.
        for (int i = 0; i < kBottomSlots; ++i) bottom[i].card = before[i];
        host->ShowInfoMessage(text.c_str());
        return;
    }
    ClearFromBottom();
    RemoveFromOwnHand(eight);
    SetOuterSlotCards(kViewPosOwn, 0);
}

void CCardBoard::AutoBury() {
    if (IsOnlooker()) return;
    GetCallHost()->ShowBuryButton(FALSE);
    SelectAll(kViewPosOwn, FALSE);
    int picked = 0;
    for (int slot = LastPresentSlot(kViewPosOwn); slot >= 0 && picked < kBottomSlots; --slot) {
        if (!hands[kViewPosOwn][slot].present) continue;
        SetSlotSelected(kViewPosOwn, slot, TRUE);
        ++picked;
    }
    // The selection stays on the slots: after the sort it covers the eight lowest cards.
    SortHand(kViewPosOwn);
    PaintHand(kViewPosOwn);
    Sleep(kAutoBuryPauseMs);
    if (CWnd* window = GetHost()->GetBoardWindow(); window && window->GetSafeHwnd())
        window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BURY, BN_CLICKED), 0);
}
