// The card board's trump calls: which call buttons may be pressed, a call shown on the table, the
// counter-call's chat line and the choice of bury tip.
#include <cstdio>

#include "app/game_app.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "app/sounds.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "table/card_board.h"
#include "table/seat_panel.h"

namespace {

// Suit cards are coded as suit * 26 plus a face offset, with the second copy 13 higher. The heart
// five is therefore 2 * 26 + 3 = 55 and its other copy 68; the diamond fives are 3 and 16.
constexpr int kHeartFive = 55;
constexpr int kDiamondFive = 3;
// Each joker also has two codes: 104 and 106 are the small ones, 105 and 107 the big ones. One
// code stands for its kind here.
constexpr int kSmallJoker = 106;
constexpr int kBigJoker = 107;
constexpr int kCounterCallColor = 255;

// Answers nothing and does nothing: a board with no view to talk to.
class NullCallHost : public CCallButtonHost {
public:
    // Because nothing is visible or shown, the button update loops skip each button, and callers
    // of GetCallHost need no null test.
    BOOL IsCallButtonVisible(UINT) override { return FALSE; }
    BOOL IsCallButtonEnabled(UINT) override { return FALSE; }
    void EnableCallButton(UINT, BOOL) override {}
    BOOL IsCallPlateShown() override { return FALSE; }
    void ShowCallButtons(BOOL) override {}
    void DisableCallButtons() override {}
    void ShowPassButton(BOOL) override {}
    void ShowCallModeButtonA(BOOL) override {}
    void ShowCallModeButtonB(BOOL) override {}
    void ShowBuryButton(BOOL) override {}
    void ShowPlayButton(BOOL) override {}
    void ShowReviewButtons(BOOL) override {}
    void SetAutoPlayButton(int) override {}
    void ShowViewBottomButton(BOOL) override {}
    void ShowScreenshotButton() override {}
    BOOL IsAskWatchVisible() override { return FALSE; }
    BOOL CanBury() override { return FALSE; }
    void WidenTableColumn(BOOL) override {}
    void PassCall() override {}
    void AckCounterCall() override {}
    void ReloadTable() override {}
    void ShowBuryTip(int, BOOL) override {}
    void MoveSeatClock(int, int, int) override {}
    void RedrawSeatPanel(int) override {}
    const char* GetSeatName(int) override { return ""; }
    void StartClockTimer() override {}
    void StopResultCountdown() override {}
    // Unlike the other answers this one is a null pointer, so a user of the hooks has to test it.
    CScorePanelHooks* GetScorePanelHooks() override { return nullptr; }
    void ShowInfoMessage(const char*) override {}
};

bool IsRedFive(int card) {
    return card == 3 || card == 16 || card == 55 || card == 68;
}

bool IsJoker(int card) {
    return card >= 104 && card <= 107;
}

// The engine's answer with the round state's values; in the counter-call window with no caller yet the
// banker stands as if he had shown one card.
bool EngineAllowsCall(const CRoundState& state, int card, int n, int chair) {
    int bestCount = state.GetCallCount(), bestChair = state.GetCaller();
    if (state.IsCounterCalling() && bestChair == -1) {
        bestCount = 1;
        bestChair = state.GetBanker();
    }
    CMavoRules rules = MakeStandardMavoRules();
    return rules.CanCallTrump(card, n, chair, state.GetCallCard(), bestCount, bestChair, state.GetCounterCallChair(),
                              state.GetTrumpSuit(), state.GetLevel()) != 0;
}

}  // namespace

// ---- Call classes and buttons

int CallClassOf(int card) {
    if (card < 0 || card > 107) return -1;
    if (card == 104 || card == 106) return 4;
    if (card == 105 || card == 107) return 5;
    // The fives must be taken out before the division below, which would put 3 into class 0 and 55
    // into class 2, the plain suit classes.
    if (card == 3 || card == 16) return 6;
    if (card == 55 || card == 68) return 7;
    // Only 0 to 103 gets this far, so the quotient is a suit from 0 to 3: card 42 gives 42 / 26 =
    // 1, clubs.
    return card / 26;
}

UINT CallButtonOfClass(int callClass) {
    // The order has to match the class numbers of CallClassOf: four suits, small joker, big joker,
    // diamond five, heart five.
    static constexpr UINT kByClass[8] = {IDC_CALL_DIAMONDS,    IDC_CALL_CLUBS,     IDC_CALL_HEARTS,
                                         IDC_CALL_SPADES,      IDC_CALL_SMALL_JOKER, IDC_CALL_BIG_JOKER,
                                         IDC_CALL_DIAMOND_FIVE, IDC_CALL_HEART_FIVE};
    return callClass >= 0 && callClass < 8 ? kByClass[callClass] : 0;
}

// The joker and five buttons also answer -1. UpdateCallButtonsFive relies on that to tell the
// plain suit buttons from the rest.
int CallButtonSuit(UINT id) {
    switch (id) {
        case IDC_CALL_DIAMONDS: return 0;
        case IDC_CALL_CLUBS: return 1;
        case IDC_CALL_HEARTS: return 2;
        case IDC_CALL_SPADES: return 3;
        default: return -1;
    }
}

int CallButtonCard(UINT id, int level) {
    // The fives and jokers are settled before the level is looked at, so their buttons have a card
    // even when the level is out of range.
    switch (id) {
        case IDC_CALL_HEART_FIVE: return kHeartFive;
        case IDC_CALL_DIAMOND_FIVE: return kDiamondFive;
        case IDC_CALL_BIG_JOKER: return kBigJoker;
        case IDC_CALL_SMALL_JOKER: return kSmallJoker;
        default: break;
    }
    const int suit = CallButtonSuit(id);
    if (suit < 0 || level < 1 || level > 13) return -1;
    // The first copy of the level card: hearts at level 5 is 2 * 26 + 5 - 1 = 56. At level 4 the
    // hearts button yields 55, the same code as the heart five button.
    return suit * 26 + level - 1;
}

CCallButtonHost* CCardBoard::GetCallHost() {
    // A host set on the board wins, then a table view that implements the interface, then one
    // shared silent object. The result is never null and does not belong to the caller.
    if (m_callHost) return m_callHost;
    if (auto* host = dynamic_cast<CCallButtonHost*>(CSeatLayout::GetTableView())) return host;
    static NullCallHost none;
    return &none;
}

// ---- May the own hand call

BOOL CCardBoard::IsPermanentTrump(int card) const {
    // Fives and jokers are trump without a round state; a level card, of whichever suit, needs one
    // to be compared with.
    if (IsRedFive(card) || IsJoker(card)) return TRUE;
    CRoundState* state = State();
    return state && card >= 0 && card < 104 && CardFace(card) == state->GetLevel() ? TRUE : FALSE;
}

BOOL CCardBoard::CanCall(int card, int n) {
    CRoundState* state = State();
    if (!state) return FALSE;
    // The board's own restrictions below hold only outside the counter-call window. Inside it the
    // rules engine alone decides.
    const BOOL counter = state->IsCounterCalling();
    if (!counter) {
        // In round 1 a call needs a suit card other than the red fives, however many copies are
        // held.
        if ((IsRedFive(card) || IsJoker(card)) && state->GetRound() == 1) return FALSE;
        // Nothing beats the five of hearts.
        if (state->GetCallCard() == kHeartFive) return FALSE;
        // The standing caller may only strengthen its own suit.
        if (state->GetCaller() == OwnChair() && CardSuit(card) != state->GetTrumpSuit()) return FALSE;
    }
    // Passing the tests above is not enough: the engine still weighs the card and count against
    // the standing call.
    return EngineAllowsCall(*state, card, n, OwnChair()) ? TRUE : FALSE;
}

// ---- Button modes

void CCardBoard::UpdateCallButtons() {
    if (IsOnlooker()) return;
    CRoundState* state = State();
    if (!state) return;
    CCallButtonHost* host = GetCallHost();
    for (UINT id : kCallButtons) {
        // A hidden button keeps the state it had; it has to be visible at the time of an update to
        // be changed.
        if (!host->IsCallButtonVisible(id)) continue;
        const int card = CallButtonCard(id, state->GetLevel());
        // The full count held is offered as the call. A button without a valid card code is
        // disabled.
        host->EnableCallButton(id, card >= 0 && CanCall(card, CountInHand(kViewPosOwn, card)));
    }
}

void CCardBoard::UpdateCallButtonsAlt() {
    if (IsOnlooker()) return;
    CRoundState* state = State();
    CCallButtonHost* host = GetCallHost();
    // Here the call plate as a whole is the condition, so buttons are set without asking for each
    // one's visibility.
    if (!state || !host->IsCallPlateShown()) return;
    for (UINT id : kCallButtons) {
        const int card = CallButtonCard(id, state->GetLevel());
        const int held = card >= 0 ? CountInHand(kViewPosOwn, card) : 0;
        BOOL enable;
        if (id == IDC_CALL_HEART_FIVE || id == IDC_CALL_DIAMOND_FIVE)
            enable = card >= 0 && CanCall(card, held);
        else
            // Three copies only: two decks never give them.
            enable = held == 3 && CanCall(card, 3);
        host->EnableCallButton(id, enable);
    }
}

void CCardBoard::UpdateCallButtonsFive() {
    if (IsOnlooker()) return;
    CRoundState* state = State();
    if (!state) return;
    CCallButtonHost* host = GetCallHost();
    for (UINT id : kCallButtons) {
        if (!host->IsCallButtonVisible(id)) continue;
        // The fives are switched off outright, and a suit button needs just one level card in
        // hand, without asking CanCall. Joker buttons match neither branch and keep their state.
        if (id == IDC_CALL_HEART_FIVE || id == IDC_CALL_DIAMOND_FIVE) {
            host->EnableCallButton(id, FALSE);
        } else if (CallButtonSuit(id) >= 0) {
            const int card = CallButtonCard(id, state->GetLevel());
            host->EnableCallButton(id, card >= 0 && CountInHand(kViewPosOwn, card) > 0);
        }
    }
}

BOOL CCardBoard::CanCallWithCard(int card) {
    if (IsOnlooker()) return FALSE;
    const int callClass = CallClassOf(card);
    // A code outside 0 to 107 stops here, before it can reach the rules or the button table.
    if (callClass < 0) return FALSE;
    if (!CanCall(card, CountInHand(kViewPosOwn, card))) return FALSE;
    // This only ever switches a button on. A refused card leaves its button as it was, and
    // UpdateCallButtons does the switching off.
    GetCallHost()->EnableCallButton(CallButtonOfClass(callClass), TRUE);
    return TRUE;
}

// ---- A call shown

void CCardBoard::ShowCallCards(int pos, int card, int count, int extra) {
    if (pos < 0 || pos > 3) return;
    // The clamps keep the fill loop inside the list, whatever count the caller passes.
    if (count < 0) count = 0;
    if (count > kHandSlots) count = kHandSlots;
    int list[kHandSlots];
    ClearCardList(list);
    for (int i = 0; i < count; ++i) list[i] = card;
    // The third card of a triple heart five call can be a different one: with extra 16 the table
    // shows 55, 55, 16.
    if (card == kHeartFive && count == 3 && extra != -1) list[2] = extra;
    SetPlayed(pos, count, list);
    PaintPlayed(pos);
}

void CCardBoard::ShowTrumpCall() {
    CRoundState* state = State();
    if (!state) return;
    // Without a caller who has a place at the table there is nothing to show, and neither the
    // sound nor the sort happens.
    const int pos = ChairToViewPos(state->GetCaller());
    if (pos < 0) return;
    PlayBoardSound(state->GetCallCount() < 2 ? IDSND_PLAY : IDSND_CALL_MULTI);
    ShowCallCards(pos, state->GetCallCard(), state->GetCallCount(), state->GetCallExtra());
    // The new trump orders the hand anew.
    SortHand(kViewPosOwn);
    PaintHand(kViewPosOwn);
    // Comes last because the standing call is part of what CanCall judges, so the earlier button
    // states may no longer hold.
    UpdateCallButtons();
}

void CCardBoard::ReportCounterCall() {
    CRoundState* state = State();
    CGameApp* app = GetGameApp();
    if (!state || !app || !state->IsCounterCalling()) return;
    const int pos = ChairToViewPos(state->GetCaller());
    const char* name = pos >= 0 ? GetCallHost()->GetSeatName(pos) : "";
    // snprintf cuts the line to the buffer and always ends it with a zero.
    char line[128];
    snprintf(line, sizeof line, " 炒底：<c=%d>%s</c>\r\n", kCounterCallColor, name ? name : "");
    app->AppendChatText(line);
}

int CCardBoard::BuryTipFor(int chair) {
    CRoundState* state = State();
    // Two questions give four tips: whether the chair is the own seat, and whether it buries as
    // banker. A banker who called with two heart fives gets the same tip as a chair that is not
    // the banker.
    const bool own = ChairToViewPos(chair) == kViewPosOwn;
    // The banker's own bury, unless his call was the two-card call with the five of hearts.
    const bool banker = state && chair == state->GetBanker() &&
                        !(state->GetCallCount() == 2 && state->GetCallCard() == kHeartFive);
    if (own) return banker ? IDT_TIP_BURY_BANKER : IDT_TIP_BURY;
    return banker ? IDT_TIP_WAIT_BANKER : IDT_TIP_WAIT_OTHER;
}

void CCardBoard::HideOtherBuryTip() {
    GetCallHost()->ShowBuryTip(IDT_TIP_WAIT_OTHER, FALSE);
}
