// The table view's buttons: binding, fonts and pictures, their places for the client size, and the
// helpers that show, hide and enable them as the round goes.
#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "platform/afx/ddx.h"
#include "platform/skin/skin.h"
#include "res/table_dialogs.h"
#include "table/table_view.h"

namespace {

// Binds the dialog's buttons to members, finds them by id, and places and switches them during the
// round. DoDataExchange must come first, since a button without a window is treated as absent;
// InitButtons then sets fonts and pictures and marks the buttons ready, without which
// LayoutButtons does nothing. LayoutButtons also stores the calling plate's origin, which
// ShowCallButtons and the overlay painting use later. Most show helpers turn a show into a hide
// for an onlooker. The rest answers the card board's questions about buttons, tips and the clock.
HFONT MakeSongFont(int height, int weight) {
    return CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
                      CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "宋体");
}

// DrawOverlays passes the same 265 and 37 as plain numbers, so a change of the plate's size has to
// be made there too.
constexpr int kPlateWidth = 265;
constexpr int kPlateHeight = 37;
// The call buttons' x in the calling plate, in the plate's order.
constexpr int kCallButtonX[kCallButtonCount] = {13, 43, 73, 103, 133, 163, 193, 223};
// The order in which LayoutButtons looks for a shown tip; the first one found is the one it
// places.
constexpr int kTipOrder[4] = {IDT_TIP_BURY_BANKER, IDT_TIP_WAIT_BANKER, IDT_TIP_BURY, IDT_TIP_WAIT_OTHER};

int TipHeight(int id) {
    return id == IDT_TIP_BURY ? 37 : 34;
}

}  // namespace

void CTableView::DoDataExchange(CDataExchange* dx) {
    CGameTableView::DoDataExchange(dx);
    DDX_Control(dx, IDC_START, m_startButton);
    DDX_Control(dx, IDC_BURY, m_buryButton);
    DDX_Control(dx, IDC_PLAY, m_playButton);
    DDX_Control(dx, IDC_PASS, m_passButton);
    DDX_Control(dx, IDC_NO_CALL, m_noCallButton);
    DDX_Control(dx, IDC_CALL_AGAIN, m_callAgainButton);
    DDX_Control(dx, IDC_CALL_MODE_A, m_modeAButton);
    DDX_Control(dx, IDC_CALL_MODE_B, m_modeBButton);
    DDX_Control(dx, IDC_VIEW_BOTTOM, m_viewBottomButton);
    DDX_Control(dx, IDC_WON_POINTS, m_wonPointsButton);
    DDX_Control(dx, IDC_LAST_TRICK, m_lastTrickButton);
    DDX_Control(dx, IDC_ASK_WATCH, m_askWatchButton);
    DDX_Control(dx, IDC_AUTO_PLAY, m_autoPlayButton);
    DDX_Control(dx, IDC_SCREENSHOT, m_screenshotButton);
    // Button i belongs to kCallButtons[i]. GetTableButton, the pictures and the x table rely on
    // the same index.
    for (int i = 0; i < kCallButtonCount; ++i) DDX_Control(dx, static_cast<int>(kCallButtons[i]), m_callButtons[i]);
}

// Returns null for an unknown id and also for a button whose window does not exist, so callers
// need only test the pointer.
CButton* CTableView::GetTableButton(int id) {
    struct Entry {
        int id;
        CButton* button;
    };
    const Entry entries[] = {
        {IDC_START, &m_startButton},           {static_cast<int>(IDC_BURY), &m_buryButton},
        {IDC_PLAY, &m_playButton},             {IDC_PASS, &m_passButton},
        {IDC_NO_CALL, &m_noCallButton},        {IDC_CALL_AGAIN, &m_callAgainButton},
        {IDC_CALL_MODE_A, &m_modeAButton},     {IDC_CALL_MODE_B, &m_modeBButton},
        {IDC_VIEW_BOTTOM, &m_viewBottomButton}, {IDC_WON_POINTS, &m_wonPointsButton},
        {IDC_LAST_TRICK, &m_lastTrickButton},  {IDC_ASK_WATCH, &m_askWatchButton},
        {IDC_AUTO_PLAY, &m_autoPlayButton},    {IDC_SCREENSHOT, &m_screenshotButton},
    };
    CButton* found = nullptr;
    for (const Entry& e : entries)
        if (e.id == id) found = e.button;
    for (int i = 0; i < kCallButtonCount; ++i)
        if (static_cast<int>(kCallButtons[i]) == id) found = &m_callButtons[i];
    return found && found->GetSafeHwnd() ? found : nullptr;
}

// IsWindowVisible also looks at the parents, so a button in a hidden view counts as not shown. A
// missing button gives FALSE.
BOOL CTableView::IsButtonShown(int id) {
    CButton* button = GetTableButton(id);
    return button && button->IsWindowVisible() ? TRUE : FALSE;
}

BOOL CTableView::IsButtonEnabled(int id) {
    CButton* button = GetTableButton(id);
    return button && button->IsWindowEnabled() ? TRUE : FALSE;
}

void CTableView::InitButtons() {
    // Made once and kept, as the buttons go on using the font after WM_SETFONT. The negative
    // height asks for characters 16 units high, not a 16-unit line.
    if (!m_boldFont) m_boldFont = MakeSongFont(-16, FW_BOLD);
    for (int id : {IDC_START, IDC_PLAY, static_cast<int>(IDC_BURY), IDC_VIEW_BOTTOM, IDC_LAST_TRICK, IDC_WON_POINTS,
                   IDC_ASK_WATCH, IDC_PASS, IDC_CALL_MODE_A, IDC_CALL_MODE_B, IDC_AUTO_PLAY, IDC_SCREENSHOT})
        if (CButton* button = GetTableButton(id))
            button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), 0);
    // The picture ids run in step with the index: button 3 takes the third id after the first in
    // both the normal and the disabled series.
    for (int i = 0; i < kCallButtonCount; ++i)
        m_callButtons[i].LoadPictures(IDB_CALL_BUTTON_FIRST + i, IDB_CALL_BUTTON_DISABLED_FIRST + i);
    // The start button's window stands for all of them; the layout still checks each window by
    // itself.
    m_buttonsReady = m_startButton.GetSafeHwnd() != nullptr;
    // The card board's deck, bottom, hands and played areas start empty, the clock stands still.
    m_board.LayoutDeck();
    m_board.ResetBottom();
    m_board.ResetHands();
    m_board.ResetPlayedAreas();
    m_seats.ResetClock();
    srand(static_cast<unsigned>(time(nullptr)));
    // Comes last because LayoutButtons returns at once until m_buttonsReady is set.
    LayoutButtons();
}

// Returns a brush that the view keeps and reuses, so the receiver must not delete it. The DC's
// text and background colours are set on every call, as the DC may be a different one.
HBRUSH CTableView::ButtonFace(CDC* dc) {
    // Without a skin these are the built-in face and text colours.
    const COLORREF face = SkinColor(0);
    // A new skin colour replaces the brush. The old one is deleted first, or each change would
    // leak a GDI object.
    if (!m_faceBrush || face != m_faceColor) {
        if (m_faceBrush) DeleteObject(m_faceBrush);
        m_faceBrush = CreateSolidBrush(face);
        m_faceColor = face;
    }
    dc->SetTextColor(SkinColor(1));
    dc->SetBkColor(face);
    return m_faceBrush;
}

// Computes every place from the client size, so it has to run again after a resize. A view without
// an area is left as it is.
void CTableView::LayoutButtons() {
    if (!m_buttonsReady) return;
    const int w = GetViewWidth(), h = GetViewHeight();
    if (w <= 0 || h <= 0) return;
    CGameApp* app = GetApp();
    const BOOL small = app && app->IsSmallScreen();
    // Moves without repainting; the single Invalidate at the end covers all the moves.
    auto place = [](CWnd& button, int x, int y, int cx, int cy) {
        if (button.GetSafeHwnd()) button.MoveWindow(x, y, cx, cy, FALSE);
    };
    // Several buttons share this spot above the own hand, so which one the player sees depends on
    // the show helpers alone.
    place(m_startButton, w / 2 - 35, small ? h - 164 : h - 184, 76, 30);
    place(m_buryButton, w / 2 - 35, h - 184, 64, 30);
    place(m_playButton, w / 2 - 30, h - 184, 64, 30);
    place(m_passButton, w / 2 - 35, small ? h - 194 : h - 184, 64, 30);
    place(m_noCallButton, w / 2 - 35, h - 184, 64, 30);
    place(m_callAgainButton, w / 2 - 35, h - 184, 64, 30);
    // Both mode buttons have the same rectangle; showing one without hiding the other would stack
    // them.
    place(m_modeAButton, w / 2 + 38, small ? h - 194 : h - 184, 71, 30);
    place(m_modeBButton, w / 2 + 38, small ? h - 194 : h - 184, 71, 30);
    // Three buttons, each 51 wide, fill the bottom right corner without gaps: in a view 800 wide
    // they start at 647, 698 and 749.
    place(m_viewBottomButton, w - 153, h - 27, 51, 24);
    place(m_wonPointsButton, w - 102, h - 27, 51, 24);
    place(m_lastTrickButton, w - 51, h - 27, 51, 24);
    place(m_askWatchButton, 66, h - 30, 64, 27);
    place(m_autoPlayButton, 66, h - 30, 64, 27);
    place(m_screenshotButton, 2, h - 30, 64, 27);
    // Must be set before the call buttons, which are placed relative to it. On a large screen with
    // a view of 1024 by 768 the origin is 679, 536, and the first call button starts at x 692.
    m_plateOrigin = POINT{small ? w - 283 : w - 345, small ? h - 210 : h - 232};
    for (int i = 0; i < kCallButtonCount; ++i)
        place(m_callButtons[i], m_plateOrigin.x + kCallButtonX[i], m_plateOrigin.y, kCallButtonWidth,
              kCallButtonHeight);
    // Passes the new origin with no DC and state 0; showing and hiding pass 2 and 1 instead.
    m_seats.DrawCallPlate(m_plateOrigin.x, m_plateOrigin.y, kPlateWidth, kPlateHeight, 0, nullptr);
    for (int id : kTipOrder) {
        // State 2 is what ShowBuryTip passes for a shown tip. The loop stops at the first, so at
        // most one tip is moved.
        if (m_seats.GetTipState(id) != 2) continue;
        m_seats.DrawWaitTip(id, w / 2 - 90, h - 260, 190, TipHeight(id), 0, nullptr);
        break;
    }
    Invalidate(FALSE);
}

// ---- Showing and hiding

void CTableView::ShowButton(CWnd* button, BOOL show) {
    if (!button || !button->GetSafeHwnd()) return;
    // ShowControl tells the skin library before a hide.
    ShowControl(button, show ? SW_SHOW : SW_HIDE);
}

// Without an app the answer is FALSE, so the buttons then behave as for a player.
BOOL CTableView::IsOnlookerNow() {
    CGameApp* app = GetApp();
    return app && app->IsOnlooker() ? TRUE : FALSE;
}

int CTableView::OwnChair() {
    CGameApp* app = GetApp();
    return app ? app->GetChairNo() : -1;
}

void CTableView::ShowPlayButton(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_playButton, visible);
    // A visible play button is enabled only while the selected cards can be played, so this has to
    // be called again when the selection should count anew.
    if (m_playButton.GetSafeHwnd()) m_playButton.EnableWindow(visible && CanPlaySelection());
}

void CTableView::ShowBuryButton(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_buryButton, visible);
    // Enabled only with exactly kBottomSlots own cards selected, as CanBury demands.
    if (m_buryButton.GetSafeHwnd()) m_buryButton.EnableWindow(visible && CanBury());
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CTableView::ShowPassButton(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_passButton, visible);
    // Visible and enabled go together here, which also undoes an earlier disabling.
    if (m_passButton.GetSafeHwnd()) m_passButton.EnableWindow(visible);
}

void CTableView::ShowCallModeButtonA(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_modeAButton, visible);
    if (m_modeAButton.GetSafeHwnd()) m_modeAButton.EnableWindow(visible);
}

void CTableView::ShowCallModeButtonB(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_modeBButton, visible);
    if (m_modeBButton.GetSafeHwnd()) m_modeBButton.EnableWindow(visible);
}

void CTableView::ShowCallButtons(BOOL show) {
    // Onlookers take the hide path instead of returning early, so a plate still standing is
    // removed.
    if (IsOnlookerNow()) show = FALSE;
    m_seats.DrawCallPlate(m_plateOrigin.x, m_plateOrigin.y, kPlateWidth, kPlateHeight, show ? 2 : 1, nullptr);
    for (CCallCardButton& button : m_callButtons) ShowButton(&button, show);
    // Hiding takes the call-again button along, but showing does not bring it back.
    if (!show) ShowButton(&m_callAgainButton, FALSE);
    if (!GetSafeHwnd()) return;
    CRect plate(m_plateOrigin.x, m_plateOrigin.y, m_plateOrigin.x + kPlateWidth, m_plateOrigin.y + kPlateHeight);
    InvalidateRect(plate, FALSE);
    // This marks the whole view and paints at once, so the plate and buttons change before the
    // call returns.
    InvalidateBubbles();
}

// The buttons stay visible and only stop taking clicks; ShowCallButtons does not enable them
// again.
void CTableView::DisableCallButtons() {
    for (CCallCardButton& button : m_callButtons)
        if (button.GetSafeHwnd()) button.EnableWindow(FALSE);
}

void CTableView::ShowReviewButtons(BOOL show) {
    const BOOL visible = show && !IsOnlookerNow();
    ShowButton(&m_lastTrickButton, visible);
    ShowButton(&m_wonPointsButton, visible);
}

void CTableView::SetAutoPlayButton(int state) {
    // The own auto-play mark is cleared for every state, even when the button has no window. Only
    // state 0 sets it again below.
    m_seats.SetOwnAutoPlay(0);
    if (!m_autoPlayButton.GetSafeHwnd()) return;
    if (state == 1) {
        ShowButton(&m_autoPlayButton, TRUE);
        m_autoPlayButton.EnableWindow(TRUE);
    } else if (state == 0) {
        // State 0 leaves the button's visibility alone: it is greyed where it stands while the
        // mark is on. Any value other than 0 and 1 hides it.
        m_autoPlayButton.EnableWindow(FALSE);
        m_seats.SetOwnAutoPlay(1);
    } else {
        ShowButton(&m_autoPlayButton, FALSE);
    }
}

void CTableView::ShowViewBottomButton(BOOL show) {
    ShowButton(&m_viewBottomButton, show && !IsOnlookerNow());
}

// Has no onlooker test, unlike most of the show helpers.
void CTableView::ShowScreenshotButton() {
    ShowButton(&m_screenshotButton, TRUE);
}

BOOL CTableView::IsAskWatchVisible() {
    return IsButtonShown(IDC_ASK_WATCH);
}

BOOL CTableView::CanPlaySelection() {
    // Asks the board with the clock's seat and whether the trick is complete, so the answer can
    // change without a new selection.
    return m_board.CanPlaySelection(m_seats.GetClockPos(), m_seats.IsTrickComplete());
}

BOOL CTableView::CanBury() {
    return m_board.CountSelected(kViewPosOwn) == kBottomSlots ? TRUE : FALSE;
}

void CTableView::WidenTableColumn(BOOL wide) {
    CGameApp* app = GetApp();
    // Only small screens change the column; elsewhere the call does nothing.
    if (!app || !app->IsSmallScreen()) return;
    auto* frame = dynamic_cast<CMainFrame*>(GetTopLevelParent());
    if (!frame || !frame->GetOuterSplitter().GetSafeHwnd()) return;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int width = wide ? screenWidth : CMainFrame::GetTableViewWidth(screenWidth, TRUE);
    frame->GetOuterSplitter().SetColumnInfo(0, width, 0);
    // The splitter moves its panes only on RecalcLayout; SetColumnInfo just stores the width.
    frame->GetOuterSplitter().RecalcLayout();
}

void CTableView::DeselectAll() {
    // With nothing selected there is neither sound nor repaint.
    if (m_board.CountSelected(kViewPosOwn) == 0 && m_board.CountSelectedBottom() == 0) return;
    if (CGameApp* app = GetApp()) app->PlayGameSound(IDSND_CLICK, 5);
    m_board.SelectAll(kViewPosOwn, FALSE);
    m_board.SelectAllBottom(FALSE);
    m_board.PaintHand(kViewPosOwn);
    m_board.PaintBottom();
    // With no card selected nothing can be played or buried, so both buttons are disabled without
    // asking the board.
    if (m_playButton.GetSafeHwnd()) m_playButton.EnableWindow(FALSE);
    if (m_buryButton.GetSafeHwnd()) m_buryButton.EnableWindow(FALSE);
}

// ---- The card board's calling

BOOL CTableView::IsCallButtonVisible(UINT id) {
    return IsButtonShown(static_cast<int>(id));
}

BOOL CTableView::IsCallButtonEnabled(UINT id) {
    return IsButtonEnabled(static_cast<int>(id));
}

// An id without a live button is ignored.
void CTableView::EnableCallButton(UINT id, BOOL enable) {
    if (CButton* button = GetTableButton(static_cast<int>(id))) button->EnableWindow(enable);
}

BOOL CTableView::IsCallPlateShown() {
    return m_seats.GetPlateState() == 2 ? TRUE : FALSE;
}

void CTableView::ShowBuryTip(int id, BOOL show) {
    const int w = GetViewWidth(), h = GetViewHeight();
    // The place equals the one in LayoutButtons, so a tip shown now does not jump at the next
    // resize. State 2 shows it, 1 hides it.
    m_seats.DrawWaitTip(id, w / 2 - 90, h - 260, 190, TipHeight(id), show ? 2 : 1, nullptr);
    if (GetSafeHwnd()) InvalidateRect(GetTipBox(), FALSE);
}

void CTableView::MoveSeatClock(int pos, int seconds, int sound) {
    // The place it leaves is drawn again without it.
    const int before = m_seats.GetClockPos();
    // Skipped when the clock stays at its seat, where RedrawClock is enough, and when it had no
    // seat yet.
    if (before >= 0 && before != pos && GetSafeHwnd()) m_seats.InvalidateClock(before);
    m_seats.SetClock(pos, seconds);
    // A negative sound keeps the setting the clock already has.
    if (sound >= 0) m_seats.SetClockSound(sound);
    m_seats.RedrawClock();
}

CScorePanelHooks* CTableView::GetScorePanelHooks() {
    // The cast gives null when the top-level window is not the main frame, so callers must be
    // ready for a null result.
    auto* frame = dynamic_cast<CMainFrame*>(GetTopLevelParent());
    return frame ? frame->GetScorePanel() : nullptr;
}

void CTableView::ShowInfoMessage(const char* text) {
    // The box is modal: the call returns only after the user closes it. A null text shows as an
    // empty one.
    MessageBox(text ? text : "", "提示", MB_OK | MB_ICONINFORMATION);
}
