// The least of the buttons' and requests' side that the timers and hooks use: buttons found on the
// template by id, the own selection sent as a play, the give-up and the pass sent, the table state
// asked for again.

#include "app/game_requester.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/trace.h"
#include "table/table_view.h"

namespace {

// Finds the table's buttons by control id and turns the player's choices, or the timers' choices
// made for the player, into calls on the requester. The button helpers do nothing, or answer
// FALSE, while the window or the button is missing. The hand and the table are redrawn only after
// the requester reports success.
CGameRequester* Requester() {
    CGameApp* app = GetGameApp();
    return app ? app->GetRequester() : nullptr;
}

}  // namespace

void CTableView::ShowTableButton(UINT id, BOOL show) {
    if (!GetSafeHwnd()) return;
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) ShowControl(button, show ? SW_SHOW : SW_HIDE);
}

void CTableView::EnableTableButton(UINT id, BOOL enable) {
    if (!GetSafeHwnd()) return;
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(enable);
}

// IsWindowVisible also looks at the parent windows, so a shown button still answers FALSE while
// the table itself is hidden.
BOOL CTableView::IsTableButtonShown(UINT id) {
    CWnd* button = GetSafeHwnd() ? GetDlgItem(static_cast<int>(id)) : nullptr;
    return button && button->IsWindowVisible() ? TRUE : FALSE;
}

BOOL CTableView::IsTableButtonEnabled(UINT id) {
    CWnd* button = GetSafeHwnd() ? GetDlgItem(static_cast<int>(id)) : nullptr;
    return button && button->IsWindowEnabled() ? TRUE : FALSE;
}

// A negative state hides the button, 1 shows it enabled, and 0 or any other positive value shows
// it disabled.
void CTableView::SetAutoPlayButton(int state) {
    ShowTableButton(IDC_AUTO_PLAY, state >= 0);
    EnableTableButton(IDC_AUTO_PLAY, state == 1);
}

void CTableView::ShowCallButtons(BOOL show) {
    for (UINT id : kCallButtons) ShowTableButton(id, show);
}

void CTableView::DisableCallButtons() {
    for (UINT id : kCallButtons) EnableTableButton(id, FALSE);
}

void CTableView::WidenTableColumn(BOOL) {}

BOOL CTableView::CanPlaySelection() {
    return m_board.CanPlaySelection(kViewPosOwn, m_seats.IsTrickComplete());
}

void CTableView::PlaySelected() {
    CGameApp* app = GetGameApp();
    CGameRequester* requester = Requester();
    if (!app || app->IsOnlooker() || !requester) return;
    int cards[kHandSlots];
    if (m_board.GetSelectedCards(kViewPosOwn, cards) == 0) return;
    // A finished trick still waiting is collected now, ahead of its timer. This has to precede
    // hiding the play button, because OnCollectTimer may show that button again.
    if (m_collectTimer) OnCollectTimer();
    int corrected[kHandSlots], next = -1, complete = 0, values[kPlayOutputValues] = {};
    ShowTableButton(IDC_PLAY, FALSE);
    // On refusal the hand keeps its cards; they are taken out below only once the play has gone
    // through.
    if (!requester->SendPlay(cards, corrected, &next, &complete, values)) {
        Trace("table play refused");
        return;
    }
    int rest[kHandSlots];
    const int left = m_board.HandMinusList(kViewPosOwn, rest, cards);
    m_board.SetHand(kViewPosOwn, left, rest);
    m_board.SortHand(kViewPosOwn);
    m_board.PaintHand(kViewPosOwn);
}

// Sends nothing itself: OnNoCallTimer gives up when the timer fires, after checking that the
// calling phase hasn't passed.
void CTableView::OnNoCall() {
    ShowTableButton(IDC_NO_CALL, FALSE);
    StartOwnTimer(IDT_NO_CALL, kNoCallNowMs, &m_board.noCallTimer);
}

void CTableView::PassCall() {
    ShowTableButton(IDC_PASS, FALSE);
    CGameApp* app = GetGameApp();
    if (!app || app->IsOnlooker()) return;
    // The same -1, 0, -1 that OnNoCallTimer sends as its give-up, here meaning a pass in the
    // counter-calling.
    if (CGameRequester* requester = Requester()) requester->SendCounterCall(-1, 0, -1);
}

int CTableView::GetPendingCallCard() {
    return 0;
}

void CTableView::CallTrump(int) {}

// Without a requester or after a failed request, the board and the seats keep what they show.
void CTableView::ReloadTable() {
    CGameRequester* requester = Requester();
    if (!requester || !requester->SendGetTableState()) return;
    m_board.RebuildFromSnapshot();
    m_seats.SyncFromState();
}
