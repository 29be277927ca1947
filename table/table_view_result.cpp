// The round's end on the table view: the result shown on its panel, the booking of the hand's scores
// when the panel closes, and the next round prepared.

#include <cstring>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/score_panel_hooks.h"
#include "app/session_records.h"
#include "app/sounds.h"
#include "app/trace.h"
#include "net/log.h"
#include "platform/base/gbk.h"
#include "rules/game_helpers.h"
#include "rules/records.h"
#include "table/result_dlg.h"
#include "table/table_view.h"

namespace {

// Carries a finished round from the incoming record to a table ready for the next deal.
// OnRoundResult copies the record into m_keptResult, and the panel and the booking both read that
// copy by byte offset. OnResultClosed books the scores and then calls PrepareNextRound.
// m_resultOpen links the two halves: it is raised when a result arrives and lowered by the first
// close.
CRoundState* RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

// Null when the main window is missing or is no CMainFrame, so callers test the result before each
// use.
CScorePanelHooks* ScorePanel() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->GetScorePanel() : nullptr;
}

// Copied bytewise because a record offset need not be aligned for an int. There is no bounds
// check: the caller vouches that offset + 4 lies inside the record.
int IntAt(const BYTE* record, size_t offset) {
    int32_t v;
    memcpy(&v, record + offset, 4);
    return v;
}

// Levels below 2 count as 1.
int CorrectedLevel(int level) {
    return level < 2 ? 1 : level;
}

}  // namespace

// The table is cleared first and the bottom cards are laid out on it afterwards. The result counts
// as open before the panel is built, so the booking stays due even when the panel can't be
// created.
void CTableView::OnRoundResult(const BYTE* body, size_t length) {
    Trace("hook table.OnRoundResult length=%zu", length);
    // Checked before anything is touched: a short body leaves the table and an earlier kept result
    // as they were. The later reads reach offset 1312, so they need 1316 bytes.
    if (!body || length < HAND_RESULT_SIZE) {
        WriteLog("table: round result dropped (%zu bytes): short body", length);
        Trace("table-dropped round result length=%zu short body", length);
        return;
    }
    ResetTable();
    m_seats.SetAllStarted(0);
    for (int pos = 0; pos < 4; ++pos) m_seats.RedrawPanel(pos);
    m_board.watchAllowed = 0;
    m_board.ClearDeck();
    int eight[kBottomSlots];
    for (int i = 0; i < kBottomSlots; ++i) {
        const int card = IntAt(body, 596 + 4 * static_cast<size_t>(i));
        // Card numbers run from 0 to 107, two packs of 54, and -1 marks an empty slot. Anything
        // else becomes empty too, so 108 or -5 is stored as -1.
        eight[i] = card >= -1 && card <= 107 ? card : -1;
    }
    m_board.SetBottomCards(eight);
    m_board.SpreadBottom(TRUE);
    m_board.SetBottomPresent(TRUE);
    m_board.bottomOnTop = 1;
    m_board.handSeen = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
    memcpy(m_keptResult, body, HAND_RESULT_SIZE);
    m_resultOpen = TRUE;
    ShowResultPanel();
}

// The view owns the panel. The member is cleared before the window goes, so code that runs during
// DestroyWindow finds no panel and a nested call returns at once.
void CTableView::DestroyResultPanel() {
    if (!m_resultPanel) return;
    CResultDlg* panel = m_resultPanel;
    m_resultPanel = nullptr;
    if (panel->GetSafeHwnd()) panel->DestroyWindow();
    delete panel;
}

// Rebuilds the panel from the kept record, replacing one still open. Without a window the data,
// the banker marks and the sound are still handled; only the dialog is left out.
void CTableView::ShowResultPanel() {
    DestroyResultPanel();
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    const BYTE* r = m_keptResult;
    RESULT_PANEL_DATA& d = m_resultData;
    memset(&d, 0, sizeof d);
    for (int chair = 0; chair < 4; ++chair) {
        d.scores[chair] = IntAt(r, 288 + 4 * static_cast<size_t>(chair));
        d.levels[chair] = std::max(1, IntAt(r, 724 + 4 * static_cast<size_t>(chair)));
    }
    d.bottomPoints = IntAt(r, 592);
    d.bottomMultiplier = IntAt(r, 588);
    d.nextBanker = IntAt(r, 756);
    d.nextBankerViewPos = m_board.ChairToViewPos(d.nextBanker);
    d.endReason = IntAt(r, 0);
    d.banker = state->GetBanker();
    d.bankerViewPos = m_board.ChairToViewPos(d.banker);
    d.completedRounds = IntAt(r, 560);
    d.attackerPoints = IntAt(r, 580);
    d.throwBalance = IntAt(r, 1304);
    d.bankerLevelDrop = IntAt(r, 1308);
    d.attackerLevelDrop = IntAt(r, 1312);
    const int own = app->GetChairNo();
    for (int i = 0; i < 4; ++i) {
        const int chair = m_board.ViewPosToChair(i);
        // The chair indexes d.names, so a position without a valid chair is skipped. Names are
        // stored by chair, while ownSeatIndex holds the view position.
        if (chair < 0 || chair > 3) continue;
        // 31 bytes at most, so the slot keeps its terminator.
        GbkCopyTruncated(d.names[chair], sizeof d.names[chair], m_seats.GetSeatName(i));
        if (chair == own) d.ownSeatIndex = i;
    }
    d.bankerSideWon = IntAt(r, 52);
    m_seats.SetBankerKnown(d.endReason);
    // Comes after the call above so that its 0 wins whenever completedRounds is set, whatever the
    // end reason was.
    if (d.completedRounds != 0) {
        m_seats.SetBankerKnown(0);
        state->Snapshot().matchWord = 0;
    }
    app->PlayGameSound(IDSND_RESULT, kSoundAsync | kSoundMemory);
    ShowTableButton(IDC_ASK_WATCH, FALSE);
    // OnClockTick hands its ticks to the panel only while the clock is marked running, so the
    // countdown depends on this.
    m_seats.SetClockRunning(1);
    if (!GetSafeHwnd()) return;
    auto* panel = new CResultDlg(this);
    if (!panel->Create(this)) {
        delete panel;
        return;
    }
    m_resultPanel = panel;
    panel->SetData(d);
    // Bit 0 of the word at offset 4 decides: 3 gives a countdown, 2 gives none. A countdown of -1
    // makes OnClockTick pass the panel by.
    const bool goesOn = (IntAt(r, 4) & 1) != 0;
    if (goesOn && !app->IsOnlooker()) {
        panel->SetCountdown(kResultCountdownSeconds);
    } else {
        StopClockTimer();
        panel->SetCountdown(-1);
    }
    const int w = GetViewWidth(), h = GetViewHeight();
    // Centred for a 217 by 334 panel, then moved 140 right and 20 up: an 800 by 600 view gives
    // 431, 113.
    panel->ShowAt((w - 217) / 2 + 140, (h - 334) / 2 - 20, this);
    Trace("table result shown countdown=%d next=%d", panel->GetCountdown(), d.nextBanker);
}

// Works from the kept record alone, since OnCloseResultTimer has already deleted the panel when it
// calls this.
void CTableView::OnResultClosed() {
    // Once per result: a second close, or a refresh after it, finds nothing to book.
    if (!m_resultOpen) return;
    m_resultOpen = FALSE;
    CRoundState* state = RoundState();
    CGameApp* app = GetGameApp();
    if (!state || !app) return;
    state->SetStatus(0);
    StopClockTimer();
    int levels[4];
    for (int chair = 0; chair < 4; ++chair)
        levels[chair] = CorrectedLevel(IntAt(m_keptResult, 724 + 4 * static_cast<size_t>(chair)));
    const int round = state->GetRound();
    if (AfxGetMainWnd()) {
        if (CScorePanelHooks* score = ScorePanel()) {
            int* history = score->GetRoundHistory();
            int* totals = score->GetRoundTotals();
            // The history is one flat array with 100 rounds per chair: chair 2, round 7 lands at
            // 207. The range check keeps a round inside its chair's row. With a leave queued
            // nothing is booked.
            if (m_leaveCount == 0 && round >= 0 && round < 100) {
                for (int chair = 0; chair < 4; ++chair) {
                    const int value = IntAt(m_keptResult, 288 + 4 * static_cast<size_t>(chair));
                    if (history) history[chair * 100 + round] = value;
                    if (totals) totals[chair] += value;
                }
                score->FillScoreList(round + 1);
                Trace("table booked round=%d", round);
            } else {
                score->FillScoreList(1);
            }
        }
    }
    const int next = IntAt(m_keptResult, 756);
    const int nextLevel = next >= 0 && next <= 3 ? levels[next] : 1;
    m_board.bottomOnTop = 0;
    // Must follow the booking, because the preparation zeroes the m_leaveCount tested there.
    // handSeen was cleared when the result arrived, so an onlooker skips this only if it was set
    // since.
    if (!(app->IsOnlooker() && m_board.handSeen)) PrepareNextRound(next, nextLevel);
    for (int chair = 0; chair < 4; ++chair) {
        state->Snapshot().callState.chairLevels[chair] = levels[chair];
        for (int kind = 1; kind <= 4; ++kind) m_seats.SetMarkCount(chair, kind, 0);
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
    if (CScorePanelHooks* score = ScorePanel()) score->ClearPointCards();
    Trace("table result closed flags=%d", IntAt(m_keptResult, 4));
    // Posted, not called, so the start command runs after this handler has finished.
    if ((IntAt(m_keptResult, 4) & 1) && GetSafeHwnd()) PostMessage(WM_COMMAND, IDC_START, 0);
    if (!app->GetNoticeUrl().IsEmpty())
        if (CScorePanelHooks* score = ScorePanel()) score->ClickLinkByText("刷新排名");
}

// While a deal is running nothing is changed, and queued leaves stay queued.
void CTableView::PrepareNextRound(int banker, int level) {
    if (m_board.IsDealing()) return;
    m_board.ShowWholeDeck();
    m_board.ResetPlayedAreas();
    m_board.ResetHands();
    m_board.ResetBottom();
    m_board.LayoutDeck();
    const BOOL system = GetGameApp() && GetGameApp()->GetRoster().IsSystemSeating();
    if (system)
        m_board.ClearDeck();
    else
        m_board.ShowWholeDeck();
    m_seats.ResetClock();
    m_seats.ResetSeatMarks();
    // A next banker outside the table gets no team and no level.
    if (banker >= 0 && banker <= 3) {
        m_seats.SetTeamMark(banker, 1);
        // Partners sit two chairs apart: banker 3 shares the mark with chair 1.
        m_seats.SetTeamMark((banker + 2) % 4, 1);
        if (CRoundState* state = RoundState()) state->SetBankerLevel(banker, level);
    }
    if (system) {
        // Three leaves at most wait for the next round; the fourth is dropped.
        const int applied = std::min(m_leaveCount, 3);
        for (int i = 0; i < applied; ++i) {
            USER_RECORD record;
            memcpy(&record, m_leaveQueue[i], sizeof record);
            ApplyUserLeave(record);
        }
    }
    // Emptied under either seating, though only system seating applies the leaves. The zero count
    // also lets the next result be booked.
    memset(m_leaveQueue, 0, sizeof m_leaveQueue);
    m_leaveCount = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
    CGameApp* app = GetGameApp();
    if (app && !app->IsOnlooker() && !IsTableButtonShown(IDC_START)) ShowTableButton(IDC_START, TRUE);
    if (CScorePanelHooks* score = ScorePanel()) score->ClearPointCards();
    for (int pos = 0; pos < 4; ++pos) m_seats.RedrawStatus(pos);
}

// The panel stays open; -1 only stops OnClockTick from ticking it.
void CTableView::StopResultCountdown() {
    if (m_resultPanel) m_resultPanel->SetCountdown(-1);
}

LRESULT CTableView::OnRefreshRanking(WPARAM, LPARAM) {
    OnResultClosed();
    return 0;
}
