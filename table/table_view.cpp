/*
 * Sets up the table pane, maps its messages and turns round notifications into seat panel changes.
 * The constructor ties the card board to the view and loads the pictures, the initial update
 * prepares the buttons, and a size change places them. The round start, banker and snapshot hooks
 * change m_seats first and then call RefreshPane.
 */
#include "table/table_view.h"

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/trace.h"
#include "res/table_dialogs.h"
#include "rules/records.h"
#include "table/skin_files.h"
#include "table/table_view2.h"
#include "platform/afx/dc.h"

IMPLEMENT_DYNCREATE(CTableView, CGameTableView)

BEGIN_MESSAGE_MAP(CTableView, CGameTableView)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    // Buttons, commands and input
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(IDC_START, OnStart)
    ON_COMMAND(IDC_BURY, OnBury)
    ON_COMMAND(IDC_PLAY, OnPlay)
    ON_COMMAND(IDC_PASS, OnPass)
    ON_COMMAND(IDC_CALL_MODE_A, OnCallModeA)
    ON_COMMAND(IDC_CALL_MODE_B, OnCallModeB)
    ON_COMMAND(IDC_VIEW_BOTTOM, OnViewBottom)
    ON_COMMAND(IDC_WON_POINTS, OnShowWonPoints)
    ON_COMMAND(IDC_LAST_TRICK, OnShowLastTrick)
    ON_COMMAND(IDC_ASK_WATCH, OnAskWatch)
    ON_COMMAND(IDC_AUTO_PLAY, OnAutoPlayOn)
    ON_COMMAND(IDC_AUTO_PLAY_OFF, OnAutoPlayOff)
    ON_COMMAND(IDC_CALL_BIG_JOKER, OnCallBigJokerCommand)
    ON_COMMAND(IDC_CALL_SMALL_JOKER, OnCallSmallJokerCommand)
    ON_COMMAND(IDC_CALL_SPADES, OnCallSpadesCommand)
    ON_COMMAND(IDC_CALL_HEARTS, OnCallHeartsCommand)
    ON_COMMAND(IDC_CALL_CLUBS, OnCallClubsCommand)
    ON_COMMAND(IDC_CALL_DIAMONDS, OnCallDiamondsCommand)
    ON_COMMAND(IDC_CALL_DIAMOND_FIVE, OnCallDiamondFiveCommand)
    ON_COMMAND(IDC_CALL_HEART_FIVE, OnCallHeartFiveCommand)
    ON_COMMAND(IDC_SCREENSHOT, OnScreenshotCommand)
    ON_COMMAND(IDC_NO_CALL, OnNoCallCommand)
    ON_COMMAND(IDC_CALL_AGAIN, OnCallAgainCommand)
END_MESSAGE_MAP()

namespace {

// Null when the application is absent or is not a CMavoApp, so callers test the result before use.
CRoundState* RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

}  // namespace

CTableView::CTableView() : CGameTableView(IDD_TABLE_VIEW) {
    m_normalFont = CreateFont(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                              CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "宋体");
    // Card values start at 0, so an empty slot has to be -1; the member's zero fill would read as
    // cards.
    for (int& card : m_turnedBottom) card = -1;
    m_board.Attach(this);
    m_board.AttachCalls(this);
    LoadPngResources();
    LoadSkin();
}

// This body runs before the base destructor, so m_memDC is still alive here. GDI does not delete a
// bitmap while it is selected into a DC, hence the old object goes back in.
CTableView::~CTableView() {
    if (m_normalFont) DeleteObject(m_normalFont);
    if (m_boldFont) DeleteObject(m_boldFont);
    if (m_faceBrush) DeleteObject(m_faceBrush);
    // The frame's bitmap leaves the DC before the base deletes both.
    if (m_memDC.GetSafeHdc() && m_memOld) ::SelectObject(m_memDC.GetSafeHdc(), m_memOld);
}

void CTableView::OnInitialUpdate() {
    CGameTableView::OnInitialUpdate();
    InitButtons();
    // Stands for the frame's table-ready message until the frame sends one: the info panel's
    // pictures are loaded once the pane exists.
    if (CRoundState* state = RoundState()) {
        // Skipped when the round state already has the pictures, so a repeated call does not load
        // them twice.
        if (!state->HasPanelBitmaps()) state->OnTableReady();
    }
}

void CTableView::OnSize(UINT type, int cx, int cy) {
    BOOL changed = CGameTableView::OnSize(type, cx, cy);
    CWnd* top = GetTopLevelParent();
    if (!top || cx <= 0 || cy <= 0) return;
    CRect own, outer;
    GetWindowRect(&own);
    top->GetWindowRect(&outer);
    // Both rectangles are in screen coordinates, so the differences give the pane's offset inside
    // the top-level window.
    Trace("table-view x=%d y=%d width=%d height=%d", own.left - outer.left, own.top - outer.top, cx, cy);
    if (!changed) return;
    CGameApp* app = GetApp();
    BOOL small = app && app->IsSmallScreen();
    int w = GetViewWidth(), h = GetViewHeight();
    // The plate keeps a fixed distance from the right and bottom edges. A 1000x700 view puts it at
    // (655, 468), or at (717, 490) on a small screen.
    m_plateOrigin = POINT{small ? w - 283 : w - 345, small ? h - 210 : h - 232};
    LayoutButtons();
}

// A panel set through SetPointPanel wins over the frame's score pane. The result is null when
// there is neither, as a failed dynamic_cast yields null.
CTableView2* CTableView::GetPointPanel() {
    if (m_pointPanel) return m_pointPanel;
    auto* frame = dynamic_cast<CMainFrame*>(GetTopLevelParent());
    return frame ? dynamic_cast<CTableView2*>(frame->GetScorePane()) : nullptr;
}

void CTableView::OnPaint() {
    // CPaintDC validates the update region; without it Windows would go on sending WM_PAINT.
    CPaintDC paint(this);
    OnDraw(&paint);
}

void CTableView::OnRoundStart(const BYTE* body, size_t length) {
    Trace("hook table.OnRoundStart length=%zu", length);
    m_seats.LoadSeats();
    m_seats.NewRound();
    if (length >= HAND_START_SIZE) {
        // The own hand's count; the others hold as many at the deal.
        HAND_START hand;
        // The body is a plain byte buffer with no promised alignment, so it is copied into a
        // HAND_START before its fields are read.
        memcpy(&hand, body, sizeof hand);
        int n = 0;
        // Negative entries are empty slots and 0 is a real card: 12, 0, -1, 40, -1 counts as 3.
        for (int card : hand.hand) n += card >= 0;
        for (int pos = 0; pos < 4; ++pos) m_seats.SetHandCount(pos, n);
    }
    RefreshPane();
}

// The body is not read; the arrival alone matters. Without a round state the match word is
// skipped, but the banker flag and the call clock are still set.
void CTableView::OnBankerSet(const BYTE*, size_t length) {
    Trace("hook table.OnBankerSet length=%zu", length);
    if (CRoundState* state = RoundState()) state->Snapshot().matchWord = 1;
    m_seats.SetBankerKnown(1);
    m_seats.StartCallClock();
    RefreshPane();
}

void CTableView::OnPlayStart() {
    Trace("hook table.OnPlayStart");
}

void CTableView::OnRoundResult(const BYTE*, size_t length) {
    Trace("hook table.OnRoundResult length=%zu", length);
}

void CTableView::OnCardsPlayed(const BYTE*, size_t length) {
    Trace("hook table.OnCardsPlayed length=%zu", length);
}

void CTableView::OnPointsUpdate(const BYTE*, size_t length) {
    Trace("hook table.OnPointsUpdate length=%zu", length);
}

// Unlike a round start, this reloads the seats without calling NewRound or setting hand counts
// from the body.
void CTableView::OnTableSnapshot(const BYTE*, size_t length) {
    Trace("hook table.OnTableSnapshot length=%zu", length);
    m_seats.LoadSeats();
    RefreshPane();
}

void CTableView::OnPlayerStart(const BYTE*, size_t length) {
    Trace("hook table.OnPlayerStart length=%zu", length);
}
