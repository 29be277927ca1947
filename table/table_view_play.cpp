// The table view's commands and the requests behind them: start, play, trump calls and passes, the
// bury, the reviews, asking to see a hand, auto-play and the reload after a refusal.
#include <cstring>
#include <string>

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "app/mavo_notify_handler.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "app/utils.h"
#include "res/table_dialogs.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"
#include "rules/records.h"
#include "table/table_app.h"
#include "table/table_view.h"

namespace {

using table_app::MavoApp;
using table_app::RoundState;
using table_app::Requester;

constexpr int kHeartFive = 55;
constexpr int kFiveCallSeconds = 6;
constexpr int kAskWatchColor = 2906200;
constexpr UINT kLevelButtons[4] = {IDC_CALL_SPADES, IDC_CALL_HEARTS, IDC_CALL_CLUBS, IDC_CALL_DIAMONDS};

void PlaySound(UINT id, DWORD flags) {
    if (CGameApp* app = GetGameApp()) app->PlayGameSound(id, flags);
}

// Posts the close instead of sending it, so the window is not torn down while the method that
// asked for it is still running.
void CloseMainWindow() {
    CGameApp* app = GetGameApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) app->m_pMainWnd->PostMessage(WM_CLOSE);
}

}  // namespace

// ---- Start

void CTableView::OnStart() {
    // The start button must be showing, so a second command after a successful start sends
    // nothing. The own seat is marked as started before the request goes out; if the request
    // fails, the text it gave is shown and the program closes.
    if (IsOnlookerNow() || !IsButtonShown(IDC_START)) return;
    CGameApp* app = GetApp();
    CGameRequester* requester = Requester();
    if (!app || !requester) return;
    const int own = OwnChair();
    m_seats.SetSeatStarted(own);
    m_seats.RedrawStatus(kViewPosOwn);
    BYTE record[32] = {};
    REQUEST_HEAD head{app->GetUserId(), app->GetRoomId(), app->GetTableNo(), own};
    // The own chair is the fourth value of the head, which is where OnPlayerStart reads it at
    // offset 12. The rest of the 32 bytes stays zero.
    memcpy(record, &head, sizeof head);
    std::string text;
    if (!requester->SendStart(text, record)) {
        MessageBox(text.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
        CloseMainWindow();
        return;
    }
    PlaySound(IDSND_CLICK, 5);
    ShowButton(&m_startButton, FALSE);
    // As if the server had told the own start.
    if (auto* handler = dynamic_cast<CMavoNotifyHandler*>(app->GetNotifyHandler()))
        handler->OnPlayerStart(record, sizeof record);
}

// ---- Play

BOOL CTableView::PlaySelected() {
    // Starts with no replay used up, so one correction from the server can still be followed.
    return PlaySelection(0);
}

// Sends the selected cards and, if they are accepted, lets AfterPlay update the table. The hand is
// not touched before the reply, so after a refusal the cards are still there to select again.
BOOL CTableView::PlaySelection(int replays) {
    if (IsOnlookerNow() || !CanPlaySelection()) return FALSE;
    CGameRequester* requester = Requester();
    CRoundState* state = RoundState();
    if (!requester || !state) return FALSE;
    if (m_collectTimer) {
        // The pending collect step runs now, before the new play changes the trick.
        KillTimer(IDT_COLLECT_TRICK);
        // The id is cleared before OnTimer is called directly, so the collect step no longer
        // counts as pending when it runs.
        m_collectTimer = 0;
        OnTimer(IDT_COLLECT_TRICK);
    }
    int selection[kHandSlots];
    const int n = m_board.GetSelectedCards(kViewPosOwn, selection);
    if (n == 0) return FALSE;
    const int own = OwnChair();
    // A complete trick means that this play leads the next one, so its cards become the lead.
    // Otherwise the place in the trick follows from the chairs, as in OnCardsPlayed. A replay runs
    // this again, so a corrected lead overwrites the refused one.
    if (m_seats.IsTrickComplete()) {
        memcpy(m_board.leadPlay, selection, sizeof selection);
        m_board.trickPlays = 1;
        m_board.trickLeader = own;
    } else {
        m_board.trickPlays = ((m_board.trickLeader - own + 4) % 4) + 1;
    }
    int corrected[kHandSlots];
    CCardBoard::ClearCardList(corrected);
    int next = -1, trickComplete = 0;
    int values[kPlayOutputValues] = {};
    // Success also needs a next chair. It was preset to -1, so a reply that did not fill it is
    // treated like a refusal.
    if (requester->SendPlay(selection, corrected, &next, &trickComplete, values) && next >= 0) {
        const BOOL gained = StoreFiveCounts(values);
        AfterPlay(selection, n, next, trickComplete);
        if (gained) PlaySound(IDSND_MARK_GAINED, 4);
        return TRUE;
    }
    // Refused. A correction is replayed once; a second one, or a list the own hand does not hold,
    // means the table here is not the server's: it is loaded again.
    const int m = CCardBoard::CountCardList(corrected);
    // At most two requests come from one command: the first with replays = 0 and its correction
    // with replays = 1. If that is refused as well, the table is loaded again.
    if (m == 0 || replays >= 1) {
        ReloadTable();
        return FALSE;
    }
    m_board.SelectAll(kViewPosOwn, FALSE);
    int selected = 0;
    for (int i = 0; i < kHandSlots; ++i) {
        if (corrected[i] < 0) continue;
        for (int slot = 0; slot < kHandSlots; ++slot) {
            const CARD_SLOT& s = m_board.hands[kViewPosOwn][slot];
            // Testing for an unselected slot makes each entry claim a slot of its own. If the
            // correction listed one code twice and the hand held it once, selected would be 1
            // against m = 2 and the table would be reloaded.
            if (s.present && !s.selected && s.card == corrected[i]) {
                m_board.SetSlotSelected(kViewPosOwn, slot, TRUE);
                ++selected;
                break;
            }
        }
    }
    m_board.PaintHand(kViewPosOwn);
    if (selected != m || !CanPlaySelection()) {
        Trace("table play correction not held in the own hand");
        ReloadTable();
        return FALSE;
    }
    PlaySound(IDSND_THROW_FAILED, 4);
    return PlaySelection(replays + 1);
}

// Works as StoreFives does, but on one flat list: values[4 * (3 - 1) + 1] = values[9] is kind 3 of
// chair 1.
BOOL CTableView::StoreFiveCounts(const int* values) {
    // Kind-major: kind 1 for chairs 0..3, then kinds 2, 3 and 4.
    for (int kind = kMarkHeartWon; kind <= kMarkDiamondLost; ++kind)
        for (int chair = 0; chair < 4; ++chair) m_seats.SetMarkCount(chair, kind, values[4 * (kind - 1) + chair]);
    for (int chair = 0; chair < 4; ++chair) {
        const int hearts = m_seats.GetMarkCount(chair, kMarkHeartWon);
        const int diamonds = m_seats.GetMarkCount(chair, kMarkDiamondWon);
        if ((hearts > 0 && hearts > m_lastFives[chair][0]) || (diamonds > 0 && diamonds > m_lastFives[chair][1])) {
            m_lastFives[chair][0] = hearts;
            m_lastFives[chair][1] = diamonds;
            return TRUE;
        }
    }
    return FALSE;
}

// Leaves at once when neither review is open, which spares a needless repaint on every play. Both
// timers are killed, whichever of the two was running.
void CTableView::EndReviews() {
    if (!m_board.wonPointsShown && !m_board.lastTrickShown) return;
    m_board.wonPointsShown = 0;
    m_board.lastTrickShown = 0;
    KillTimer(IDT_WON_POINTS);
    KillTimer(IDT_LAST_TRICK);
    Invalidate(FALSE);
}

// Brings the table up to date after an accepted play, without waiting for a notification. It
// depends on the played cards still being selected in the own hand.
void CTableView::AfterPlay(const int* selection, int n, int next, int trickComplete) {
    CRoundState* state = RoundState();
    ShowButton(&m_playButton, FALSE);
    EndReviews();
    int rest[kHandSlots];
    // The remaining hand is read from the selection, so this must come before SetHand replaces the
    // slots.
    const int left = m_board.GetUnselectedCards(kViewPosOwn, rest);
    m_board.SetHand(kViewPosOwn, left, rest);
    m_board.SortHand(kViewPosOwn);
    m_seats.SetHandCount(kViewPosOwn, left);
    m_board.PaintHand(kViewPosOwn);
    m_board.PlayTypeSound(selection, 1);
    m_board.SetPlayed(kViewPosOwn, n, selection);
    m_board.PaintPlayed(kViewPosOwn);
    const int nextPos = m_board.ChairToViewPos(next);
    MoveSeatClock(nextPos, state ? state->GetPlayTime() : 0, -1);
    m_seats.SetTrickComplete(trickComplete);
    m_seats.RedrawPanel(kViewPosOwn);
    const BOOL ownNext = nextPos == kViewPosOwn && !IsOnlookerNow();
    if (ownNext) {
        if (left > 0) m_collectTimer = SetTimer(IDT_COLLECT_TRICK, kCollectOwnMs, nullptr);
        if (m_seats.IsClockAutoPlay() && state) m_seats.SetClockSeconds(state->GetAutoPlayTime());
    }
    if (trickComplete) {
        m_board.SaveLastTrick();
        m_board.CollectTrick(nextPos);
        // Setting a timer with an id already in use replaces it, so when the own seat won the
        // trick there is still one collect timer, not two.
        m_collectTimer = SetTimer(IDT_COLLECT_TRICK, ownNext ? kCollectOwnMs : kCollectOtherMs, nullptr);
    }
}

// ---- Trump calls

BOOL CTableView::CallTrump(int card) {
    ShowButton(&m_noCallButton, FALSE);
    if (m_noCallButton.GetSafeHwnd()) m_noCallButton.EnableWindow(FALSE);
    ShowButton(&m_passButton, FALSE);
    CRoundState* state = RoundState();
    CGameRequester* requester = Requester();
    if (IsOnlookerNow() || !state || !requester) return FALSE;
    // Turns away cards that cannot be called at all before any counting or request.
    if (!m_board.IsPermanentTrump(card) || CallClassOf(card) == -1) return FALSE;
    const int own = OwnChair();
    const BOOL counterCalling = state->IsCounterCalling();
    const int copies = m_board.CountInHand(kViewPosOwn, card);
    int count = 0;
    {
        CMavoRules rules = MakeStandardMavoRules();
        int bestCount = state->GetCallCount(), bestChair = state->GetCaller();
        // When a counter call comes and nobody has called, the banker counts as the caller with
        // one card, so there is still a call to beat.
        if (counterCalling && bestChair == -1) {
            bestCount = 1;
            bestChair = state->GetBanker();
        }
        // Looks for the smallest number of copies the rules accept. Holding two, if one is refused
        // and two are accepted, count becomes 2; if neither is accepted it stays 0.
        for (int c = 1; c <= copies && count == 0; ++c)
            if (rules.CanCallTrump(card, c, own, state->GetCallCard(), bestCount, bestChair,
                                   state->GetCounterCallChair(), state->GetTrumpSuit(), state->GetLevel()))
                count = c;
    }
    if (count == 0) {
        // Nothing the rules allow: no request; the buttons say again what may be called.
        ClearPendingCall();
        if (m_callMode)
            m_board.UpdateCallButtonsAlt();
        else
            m_board.UpdateCallButtons();
        return FALSE;
    }
    // A pending five with a level card beside it is sent as count 3 with that card as the extra.
    // For example, the pending code 55 with extra e goes out as (55, 3, e), while a plain counter
    // call goes out as (card, 2, -1).
    const BOOL twoCard = m_pendingCall != 0 && m_pendingExtra != -1;
    int sentCard = card, sentCount = count, sentExtra = -1;
    BOOL ok;
    if (counterCalling) {
        if (twoCard)
            sentCard = m_pendingCall, sentCount = 3, sentExtra = m_pendingExtra;
        else
            sentCount = 2;
        ok = requester->SendCounterCall(sentCard, sentCount, sentExtra);
    } else {
        // The banker's five during the calling phase takes the same form as a counter call. Every
        // other first call keeps the count found above.
        if (state->IsCalling() && state->GetBanker() == own && m_pendingCall != 0) {
            if (twoCard)
                sentCard = m_pendingCall, sentCount = 3, sentExtra = m_pendingExtra;
            else
                sentCount = 2;
        }
        ok = requester->SendTrumpCall(sentCard, sentCount, sentExtra);
    }
    if (!ok) {
        // The pending call is forgotten first, so no later click on a level button can complete it
        // on the reloaded table.
        ClearPendingCall();
        ReloadTable();
        return FALSE;
    }
    ShowButton(&m_callAgainButton, FALSE);
    state->SetCallCard(card);
    state->SetCallCount(sentCount);
    state->SetTrumpSuit(CardSuit(card));
    state->SetCaller(own);
    // Must come before ClearPendingCall, while m_pendingExtra still belongs to this call.
    state->SetCallExtra(m_pendingExtra);
    state->RedrawInfoPanel();
    ClearPendingCall();
    m_board.ShowTrumpCall();
    if (GetViewWidth() < 800) ShowCallButtons(TRUE);
    m_board.UpdateCallButtons();
    ShowCallModeButtonA(FALSE);
    ShowCallModeButtonB(FALSE);
    if (m_board.IsDealing()) {
        SetTimer(IDT_DEAL, kDealPeriodMs, nullptr);
    } else {
        // The own seat calls at most once after the deal.
        OnNoCall();
        // OnNoCall may return early by its own check of phase and chair, so the buttons are shut
        // here as well.
        DisableCallButtons();
        if (m_noCallButton.GetSafeHwnd()) m_noCallButton.EnableWindow(FALSE);
        ShowButton(&m_noCallButton, FALSE);
    }
    return TRUE;
}

void CTableView::PressIfEnabled(UINT id) {
    if (!IsButtonShown(static_cast<int>(id)) || !IsButtonEnabled(static_cast<int>(id))) return;
    CRoundState* state = RoundState();
    // Without a round state the level is passed as 0. That has no effect, because CallTrump
    // refuses when there is no state.
    CallTrump(CallButtonCard(id, state ? state->GetLevel() : 0));
}

void CTableView::OnCallBigJoker() {
    PressIfEnabled(IDC_CALL_BIG_JOKER);
}

void CTableView::OnCallSmallJoker() {
    PressIfEnabled(IDC_CALL_SMALL_JOKER);
}

void CTableView::OnCallDiamondFive() {
    PressIfEnabled(IDC_CALL_DIAMOND_FIVE);
}

namespace {

// A level button completes a pending two-card call, else calls its own card.
void LevelCall(CTableView* view, UINT id, int pendingCall, int* pendingExtra) {
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    const int card = CallButtonCard(id, state->GetLevel());
    const BOOL window = state->IsCounterCalling() || (state->IsCalling() && state->GetBanker() == app->GetChairNo());
    if (window && pendingCall != 0) {
        *pendingExtra = card;
        view->CallTrump(pendingCall);
        return;
    }
    if (view->IsButtonShown(static_cast<int>(id)) && view->IsButtonEnabled(static_cast<int>(id))) view->CallTrump(card);
}

}  // namespace

void CTableView::OnCallSpades() {
    LevelCall(this, IDC_CALL_SPADES, m_pendingCall, &m_pendingExtra);
}

void CTableView::OnCallHearts() {
    LevelCall(this, IDC_CALL_HEARTS, m_pendingCall, &m_pendingExtra);
}

void CTableView::OnCallClubs() {
    LevelCall(this, IDC_CALL_CLUBS, m_pendingCall, &m_pendingExtra);
}

void CTableView::OnCallDiamonds() {
    LevelCall(this, IDC_CALL_DIAMONDS, m_pendingCall, &m_pendingExtra);
}

void CTableView::OnCallAgain() {
    // Calls the waiting five when the player picks no level card to go with it.
    if (m_pendingCall != 0) CallTrump(m_pendingCall);
}

// Puts the table into the wait for the level card: it shows the five as the call, offers the
// matching buttons and the call-again button, and gives the own seat six seconds.
void CTableView::PrepareFiveCall() {
    ShowButton(&m_passButton, FALSE);
    m_board.ShowCallCards(kViewPosOwn, kHeartFive, 2, -1);
    if (GetViewWidth() < 800) ShowCallButtons(TRUE);
    m_board.UpdateCallButtonsFive();
    ShowButton(&m_callAgainButton, TRUE);
    if (m_callAgainButton.GetSafeHwnd()) m_callAgainButton.EnableWindow(TRUE);
    MoveSeatClock(kViewPosOwn, kFiveCallSeconds, -1);
}

void CTableView::OnCallHeartFive() {
    CRoundState* state = RoundState();
    if (IsOnlookerNow() || !state) return;
    auto levelEnabled = [this] {
        for (UINT id : kLevelButtons)
            if (IsButtonShown(static_cast<int>(id)) && IsButtonEnabled(static_cast<int>(id))) return true;
        return false;
    };
    const BOOL counterCalling = state->IsCounterCalling();
    const BOOL bankerCalling = state->IsCalling() && state->GetBanker() == OwnChair() && IsButtonShown(IDC_NO_CALL);
    if (counterCalling || bankerCalling) {
        // With a level card to go with it the five waits for that card (or IDC_CALL_AGAIN).
        m_board.UpdateCallButtonsFive();
        m_pendingCall = kHeartFive;
        if (levelEnabled()) {
            PrepareFiveCall();
            return;
        }
        // No level card can be added, so the extra is emptied and CallTrump sends the five without
        // one.
        m_pendingExtra = -1;
        CallTrump(kHeartFive);
        return;
    }
    if (IsButtonShown(IDC_CALL_HEART_FIVE) && IsButtonEnabled(IDC_CALL_HEART_FIVE)) CallTrump(kHeartFive);
}

void CTableView::OnNoCall() {
    CRoundState* state = RoundState();
    if (IsOnlookerNow() || !state) return;
    const int own = OwnChair();
    // Returns only if all three hold: the calling phase is over, it is not the own turn, and the
    // own seat is not the banker.
    if (!state->IsCalling() && state->GetCurrentChair() != own && state->GetBanker() != own) return;
    DisableCallButtons();
    if (m_noCallButton.GetSafeHwnd()) m_noCallButton.EnableWindow(FALSE);
    ShowButton(&m_noCallButton, FALSE);
    if (GetSafeHwnd()) m_board.noCallTimer = SetTimer(IDT_NO_CALL, 10, nullptr);
}

// The two modes swap their buttons, so the one shown always leads to the other mode. m_callMode
// remembers the choice, and CallTrump uses it to pick the right button update after a refused
// call.
void CTableView::OnCallModeA() {
    m_board.UpdateCallButtons();
    m_callMode = 0;
    ShowButton(&m_modeAButton, FALSE);
    ShowCallModeButtonB(TRUE);
}

void CTableView::OnCallModeB() {
    m_board.UpdateCallButtonsAlt();
    m_callMode = 1;
    ShowButton(&m_modeBButton, FALSE);
    ShowCallModeButtonA(TRUE);
}

void CTableView::PassCall() {
    CRoundState* state = RoundState();
    CGameRequester* requester = Requester();
    if (IsOnlookerNow() || !state || !requester) return;
    if (!state->IsCounterCalling() && state->GetCurrentChair() != OwnChair()) return;
    // The controls are disabled and hidden before the request, so the pass cannot be clicked again
    // while the reply is awaited.
    DisableCallButtons();
    PlaySound(IDSND_PASS, 5);
    ShowButton(&m_passButton, FALSE);
    ShowCallButtons(FALSE);
    ShowButton(&m_modeAButton, FALSE);
    ShowButton(&m_modeBButton, FALSE);
    // A pass travels as a counter call without a card: code -1, count 0 and no extra.
    if (!requester->SendCounterCall(-1, 0, -1)) ReloadTable();
}

void CTableView::AckCounterCall() {
    CRoundState* state = RoundState();
    CGameRequester* requester = Requester();
    if (IsOnlookerNow() || !state || !requester) return;
    if (state->IsCounterCalling() || state->GetCurrentChair() == OwnChair()) requester->SendCounterDone();
}

// ---- Bury and reviews

void CTableView::OnBury() {
    m_board.BuryBottom();
}

void CTableView::OnViewBottom() {
    m_board.ShowBottom();
}

void CTableView::OnShowWonPoints() {
    m_board.ShowWonPoints();
}

void CTableView::OnShowLastTrick() {
    m_board.ShowLastTrick();
}

void CTableView::OnAskWatch() {
    CGameApp* app = GetApp();
    CGameRequester* requester = Requester();
    if (!app || !requester || !IsOnlookerNow()) return;
    // There is nothing to ask for while the watched hand is empty or already visible.
    if (m_board.GetHandCount(kViewPosOwn) == 0 || m_board.IsHandVisible(kViewPosOwn)) return;
    PlaySound(IDSND_CLICK, 5);
    // The button is disabled as the timer starts, which keeps the onlooker from asking again at
    // once.
    if (GetSafeHwnd()) m_askWatchTimer = SetTimer(IDT_ASK_WATCH, kAskWatchMs, nullptr);
    if (m_askWatchButton.GetSafeHwnd()) m_askWatchButton.EnableWindow(FALSE);
    requester->SendWatchAsk();
    std::string name = app->GetRoster().GetChairDisplayName(app->GetChairNo());
    char line[160];
    // snprintf keeps the line within the 160 bytes, terminator included, however long the name is.
    snprintf(line, sizeof line, " <c=%d>请求%s给我看牌\r\n", kAskWatchColor, name.c_str());
    app->AppendChatText(line);
}

// ---- Auto-play

void CTableView::OnAutoPlayOn() {
    CRoundState* state = RoundState();
    m_seats.SetClockAutoPlay(1);
    // The clock is only ever shortened here, and only on the own turn. With an auto-play time of
    // 3, a clock at 20 drops to 3 and a clock at 2 stays at 2.
    if (state && m_seats.GetClockPos() == kViewPosOwn && m_seats.GetClockSeconds() > state->GetAutoPlayTime())
        m_seats.SetClockSeconds(state->GetAutoPlayTime());
    SetAutoPlayButton(0);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// Also reached from OnLButtonDown, where a press on the table ends auto-play. The clock keeps the
// seconds it has; time cut by OnAutoPlayOn is not given back.
void CTableView::OnAutoPlayOff() {
    m_seats.SetClockAutoPlay(0);
    if (!IsButtonShown(IDC_AUTO_PLAY) || IsOnlookerNow()) {
        if (m_autoPlayButton.GetSafeHwnd()) m_autoPlayButton.EnableWindow(TRUE);
    } else {
        SetAutoPlayButton(1);
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- Reload

void CTableView::ReloadTable() {
    CGameApp* app = GetApp();
    CGameRequester* requester = Requester();
    Trace("table reload");
    // The reset runs even if the request after it fails, so old buttons and waits are gone on
    // every path.
    ResetTable();
    if (requester && requester->SendGetTableState()) {
        m_board.RebuildFromSnapshot();
        m_seats.SyncFromState();
        RefreshPane();
        return;
    }
    // The server went away under the request: the connection-lost box, whose notification is on its way,
    // ends the session.
    if (requester && requester->IsPeerGone()) return;
    // Not even the table's state: the program closes and starts itself again.
    if (app) {
        // The relaunch flag is set before the server is disconnected and the window closed, so it
        // is already in place when the program shuts down.
        app->SetRelaunchFlag(1);
        app->DisconnectServer();
    }
    CloseMainWindow();
}

// Reports the player as present when the seats still mark the own chair offline. OnTableReady
// calls it after a rejoin.
void CTableView::CheckOwnOffline() {
    CGameRequester* requester = Requester();
    if (IsOnlookerNow() || !requester) return;
    if (m_seats.IsChairOffline(OwnChair())) requester->SendAlive();
}
