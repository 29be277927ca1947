// The table view's timers: the bubbles and the banner, the deal and the steps after it, the reviews, the
// trick's collection, the silence and time-out reports, the result's close, and the seat clock's tick
// with the automatic action when the own time runs out.

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "rules/game_helpers.h"
#include "table/result_dlg.h"
#include "table/table_app.h"
#include "table/table_view.h"

namespace {

using table_app::MavoApp;
using table_app::RoundState;
using table_app::Requester;

// The phases after the calling: a deal's end or a give-up that comes this late belongs to a phase the
// server has closed.
constexpr int kPastCalling = TS_BURYING | TS_COUNTER_CALL | TS_TRICKS;

}  // namespace

void CTableView::OnTimer(UINT_PTR id) {
    // Every id from the clock's up takes the clock's path.
    if (id >= IDT_CLOCK) {
        OnClockTick(id);
        return;
    }
    if (id >= IDT_BUBBLE_LEFT && id <= IDT_BUBBLE_SELF) {
        OnBubbleTimer(static_cast<int>(id - IDT_BUBBLE_LEFT));
        return;
    }
    switch (id) {
        case IDT_WAIT_BANNER: OnBannerTimer(); return;
        case IDT_DEAL: m_board.OnDealTimer(); return;
        case IDT_DEAL_DONE: OnDealDoneTimer(); return;
        case IDT_TURNED_BOTTOM: OnTurnedBottomTimer(); return;
        case IDT_BOTTOM_VIEW:
            KillTimer(IDT_BOTTOM_VIEW);
            InvalidateRect(m_board.GetBottomRect(), FALSE);
            return;
        case IDT_LAST_TRICK:
        case IDT_WON_POINTS: OnReviewTimer(id); return;
        case IDT_COLLECT_TRICK: OnCollectTimer(); return;
        case IDT_ASK_WATCH:
            KillTimer(IDT_ASK_WATCH);
            EnableTableButton(IDC_ASK_WATCH, TRUE);
            return;
        case IDT_BURY_TIP: OnBuryTipTimer(); return;
        case IDT_REPORT_TIMEOUT: OnReportTimeoutTimer(); return;
        case IDT_NO_CALL: OnNoCallTimer(); return;
        case IDT_SYNC:
            KillTimer(IDT_SYNC);
            if (CGameRequester* requester = Requester()) requester->SendAlive();
            return;
        case IDT_CLOSE_RESULT: OnCloseResultTimer(); return;
        case IDT_SYNC_DELAY: OnSyncDelayTimer(); return;
        case IDT_OFFLINE_WAIT: OnOfflineWaitTimer(); return;
        default: break;
    }
    CGameTableView::OnTimer(id);
}

void CTableView::StartOwnTimer(UINT_PTR id, UINT ms, UINT_PTR* kept) {
    if (!GetSafeHwnd()) return;
    UINT_PTR started = SetTimer(id, ms, nullptr);
    if (kept) *kept = started;
}

void CTableView::StopOwnTimer(UINT_PTR id, UINT_PTR* kept) {
    if (GetSafeHwnd()) KillTimer(id);
    if (kept) *kept = 0;
}

void CTableView::OnBubbleTimer(int viewPos) {
    KillTimer(IDT_BUBBLE_LEFT + viewPos);
    m_bubbleTimer[viewPos] = 0;
    InvalidateRect(GetBubbleRect(viewPos), FALSE);
}

void CTableView::OnBannerTimer() {
    if (!m_bannerOn) {
        KillTimer(IDT_WAIT_BANNER);
        m_bannerTimer = 0;
        return;
    }
    ++m_bannerBlink;
    InvalidateRect(GetBannerRect(), FALSE);
}

void CTableView::OnTurnedBottomTimer() {
    KillTimer(IDT_TURNED_BOTTOM);
    m_turnedBottomTimer = 0;
    m_board.HideTurnedBottom();
}

void CTableView::ShowTurnedBottomFor(const int* list) {
    if (!list || !GetSafeHwnd()) return;
    for (int i = 0; i < 32; ++i) m_turnedBottom[i] = list[i];
    m_turnedBottomTimer = SetTimer(IDT_TURNED_BOTTOM, kTurnedBottomMs, nullptr);
    m_board.ShowTurnedBottom(TurnedBottomIndex(), m_turnedBottom);
}

int CTableView::TurnedBottomIndex() const {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    int level = app ? app->GetRoundState().GetLevel() : 0;
    for (int i = kBottomSlots - 1; i >= 0; --i) {
        int card = m_turnedBottom[i];
        // Level indexes count "2" as 1; within a suit a card's rank counts "2" as 0.
        if (card >= 0 && card < 104 && card % 13 + 1 == level) return i;
    }
    return 0;
}

void CTableView::OnReviewTimer(UINT_PTR id) {
    KillTimer(id);
    if (id == IDT_LAST_TRICK)
        m_board.lastTrickShown = 0;
    else
        m_board.wonPointsShown = 0;
    Invalidate(FALSE);
}

void CTableView::OnBuryTipTimer() {
    KillTimer(IDT_BURY_TIP);
    if (IsOwnOnlooker()) ShowTableButton(IDC_ASK_WATCH, TRUE);
    const int w = GetViewWidth(), h = GetViewHeight();
    CRect box(w / 2 - 90, h - 260, w / 2 + 100, h - 226);
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    const bool banker = state && app && state->GetBanker() == app->GetChairNo();
    m_seats.DrawWaitTip(banker ? IDT_TIP_BURY_BANKER : IDT_TIP_WAIT_BANKER, w / 2 - 90, h - 260, 190, 34, 2,
                        nullptr);
    InvalidateRect(box, FALSE);
}

// ---- The trick's collection, the deal's end and the give-up

void CTableView::OnCollectTimer() {
    StopOwnTimer(IDT_COLLECT_TRICK, &m_collectTimer);
    if (m_board.GetHandCount(kViewPosOwn) == 0 || !m_board.AllPlayedEqual()) return;
    for (int pos = 0; pos < 4; ++pos) {
        m_board.RepaintPlayed(pos);
        m_board.ClearPlayed(pos);
    }
    Trace("table trick collected");
    if (m_seats.GetClockPos() == kViewPosOwn && !IsOwnOnlooker()) {
        if (CGameApp* app = GetGameApp()) app->PlayGameSound(IDSND_TURN, kSoundAsync | kSoundMemory);
        ShowPlayButton(TRUE);
    }
    // A review stays over the cleared table.
    if (m_board.lastTrickShown) m_board.ShowLastTrick();
    if (m_board.wonPointsShown) m_board.ShowWonPoints();
}

void CTableView::OnDealDoneTimer() {
    KillTimer(IDT_DEAL_DONE);
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    // Late, when the calling closed under the deal: the bury or the tricks have begun, and a give-up or a
    // reopened calling now would be out of phase.
    if (state->GetStatus() & kPastCalling) {
        Trace("table deal done late status=0x%x", state->GetStatus());
        return;
    }
    const int own = app->GetChairNo();
    const bool ownBanker = state->GetBanker() == own && !app->IsOnlooker();
    const bool firstRound = state->GetRound() == 1;
    const bool othersCall = state->GetCaller() != own && state->GetCallCount() > 0;
    Trace("table deal done banker=%d caller=%d count=%d", state->GetBanker(), state->GetCaller(),
          state->GetCallCount());
    if (ownBanker && !firstRound && othersCall) {
        DisableCallButtons();
        ShowCallButtons(TRUE);
        m_board.UpdateCallButtons();
        ShowTableButton(IDC_NO_CALL, TRUE);
        EnableTableButton(IDC_NO_CALL, TRUE);
        // Nothing beats the five of hearts.
        if (state->GetCallCard() == 55) {
            ShowTableButton(IDC_NO_CALL, FALSE);
            OnNoCall();
        }
    } else if (ownBanker) {
        StartOwnTimer(IDT_NO_CALL, kNoCallAfterDealMs, &m_board.noCallTimer);
    } else {
        ShowCallButtons(FALSE);
    }
    if (!firstRound && state->GetBanker() != state->GetCaller() && state->GetCallCount() > 0) {
        state->SetStatus(TS_CALLING);
        m_seats.StartCallClock();
        m_seats.RedrawClock();
        Trace("table calling banker=%d", state->GetBanker());
    }
    if (firstRound && state->GetBanker() != own) StartOwnTimer(IDT_SYNC, kSyncMs, nullptr);
}

void CTableView::OnDealStarted() {
    DisableCallButtons();
    ShowCallButtons(TRUE);
}

void CTableView::OnNoCallTimer() {
    KillTimer(IDT_NO_CALL);
    m_board.noCallTimer = 0;
    CRoundState* state = RoundState();
    // Late behind a busy deal: the banker is fixed and the bury or the counter-calls have begun. A
    // give-up now would be out of phase, and the burying status would end the own counter-call turn.
    if (state && (state->GetStatus() & kPastCalling)) {
        Trace("table give-up late status=0x%x", state->GetStatus());
        return;
    }
    if (state) state->SetStatus(TS_BURYING);
    Trace("table give-up");
    if (IsOwnOnlooker()) return;
    CGameRequester* requester = Requester();
    if (!requester) return;
    if (!requester->SendTrumpCall(-1, 0, -1)) {
        ReloadTable();
        return;
    }
    ShowCallButtons(FALSE);
    requester->SendAlive();
}

// ---- Silence, time-outs and the result's close

void CTableView::OnSyncDelayTimer() {
    StopOwnTimer(IDT_SYNC_DELAY, &m_syncDelayTimer);
    if (CGameRequester* requester = Requester()) requester->SendAlive();
}

void CTableView::OnReportTimeoutTimer() {
    KillTimer(IDT_REPORT_TIMEOUT);
    m_board.reportTimer = 0;
    CRoundState* state = RoundState();
    if (!state || state->IsIdle() || IsOwnOnlooker()) return;
    // The left neighbour's time ran out and nothing came: reported in its name.
    if (m_seats.GetClockPos() != kViewPosLeft || m_seats.GetClockSeconds() != 0) return;
    Trace("table report-timeout");
    if (CGameRequester* requester = Requester()) requester->SendNextSeatTimeout();
}

void CTableView::OnOfflineWaitTimer() {
    StopOwnTimer(IDT_OFFLINE_WAIT, &m_offlineWaitTimer);
    if (IsOwnOnlooker()) return;
    const int chair = m_board.ViewPosToChair(m_seats.GetClockPos());
    if (CGameRequester* requester = Requester()) requester->SendOfflineTimeout(chair);
}

void CTableView::OnCloseResultTimer() {
    KillTimer(IDT_CLOSE_RESULT);
    // A late close after the panel went (a new round, an earlier close) does nothing.
    if (!m_resultPanel) return;
    DestroyResultPanel();
    OnResultClosed();
}

// ---- The seat clock

void CTableView::OnClockTick(UINT_PTR id) {
    if (m_seats.IsClockRunning() && m_resultPanel && m_resultPanel->GetCountdown() >= 0) {
        m_resultPanel->Tick();
        return;
    }
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    const int pos = m_seats.GetClockPos();
    if (pos >= 0 && pos != kViewPosOwn && m_seats.GetClockSeconds() == 0 && !m_offlineWaitTimer &&
        !state->IsIdle()) {
        if (++m_silentTicks > kSilentTickLimit) {
            m_silentTicks = 0;
            StartOwnTimer(IDT_SYNC_DELAY, kSyncDelayMs, &m_syncDelayTimer);
        }
    }
    if (id != IDT_CLOCK) return;
    if (!m_seats.IsClockRunning() || m_seats.GetClockSeconds() <= 0) return;
    m_seats.DecClockSeconds();
    m_seats.RedrawClock();
    const int seconds = m_seats.GetClockSeconds();
    if (m_seats.IsClockSound() && pos == kViewPosOwn && seconds < 7 && !m_seats.IsClockAutoPlay())
        app->PlayGameSound(IDSND_COUNTDOWN_0 + static_cast<UINT>(seconds), kSoundAsync | kSoundMemory);
    if (seconds != 0) return;
    // The tick that takes the last second acts, once.
    if (state->IsCalling() && state->GetBanker() == app->GetChairNo() && IsTableButtonEnabled(IDC_NO_CALL) &&
        IsTableButtonShown(IDC_NO_CALL)) {
        OnNoCall();
        return;
    }
    OnClockExpired();
}

void CTableView::OnClockExpired() {
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app || app->IsOnlooker() || !app->IsGameRunning()) return;
    const int pos = m_seats.GetClockPos();
    Trace("table clock-expired pos=%d", pos);
    if (state->IsCounterCalling() && pos == kViewPosOwn) {
        // The automatic counter-call or pass ends the turn.
        if (int card = GetPendingCall()) {
            CallTrump(card);
            return;
        }
        if (IsTableButtonEnabled(IDC_PASS) && IsTableButtonShown(IDC_PASS)) {
            PassCall();
            return;
        }
    }
    if (pos != kViewPosOwn) StartOwnTimer(IDT_SYNC_DELAY, kSyncDelayMs, &m_syncDelayTimer);
    if (pos == kViewPosLeft && m_board.GetHandCount(kViewPosLeft) != kHandSlots)
        StartOwnTimer(IDT_REPORT_TIMEOUT, kReportTimeoutMs, &m_board.reportTimer);
    if (pos != kViewPosOwn) return;
    if (m_board.GetHandCount(kViewPosOwn) == kHandSlots) {
        m_seats.SetClockSeconds(1);
        m_board.AutoBury();
        return;
    }
    // A play only in the play phase: a clock that runs out while the deal is still on the screen (the
    // calling or a counter-call without its buttons yet) sent a play the server refused, and the
    // refusal reloaded the table.
    if (!state->IsPlayingTricks()) return;
    if (m_seats.IsTrickComplete()) {
        m_board.SelectLastCard(kViewPosOwn);
    } else {
        int list[kHandSlots];
        m_board.SuggestPlay(list);
        m_board.SelectCards(kViewPosOwn, list);
    }
    m_board.PaintHand(kViewPosOwn);
    EnableTableButton(IDC_PLAY, TRUE);
    PlaySelected();
    if (!m_seats.GetOwnAutoPlay() && state->IsPlayingTricks()) state->CountAutoPlay();
}
