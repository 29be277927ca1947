/*
 * Gives the table view its timers, background, cursor and the requests a player starts from the
 * table. On its first update the view registers as the requester's table hooks, so server replies
 * can reset, stop or check things here; the destructor takes that registration back. The clock
 * timer runs on the view's own window, the start time-out on the main window, and their ids are
 * kept so that a restart kills the old one first. Background painting works from a copy stretched
 * to the view, renewed on a size or skin change.
 */
#include "app/game_table_view.h"

#include <string>

#include "app/draw.h"
#include "app/game_app.h"
#include "app/session_records.h"
#include "platform/afx/scroll_view.h"
#include "platform/base/clock.h"
#include "platform/user/cursor.h"
#include "platform/user/dialog.h"

IMPLEMENT_DYNAMIC(CGameTableView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameTableView, CGameFormView)
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// A null application gives FALSE, so callers may use the pointer freely once this is TRUE.
BOOL IsTimedRandomSeatRoom(CGameApp* app) {
    return app && app->GetRoster().IsRandomSeatRoom() && app->GetRoster().IsTimedStartRoom();
}

// A null or invalid handle gives 0 by 0, which the stretching code treats as nothing to draw.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

CGameTableView::CGameTableView(UINT templateId) : CGameFormView(templateId) {
    m_handCursor = LoadCursor(nullptr, IDC_HAND);
    m_arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    m_sizeAllCursor = LoadCursor(nullptr, IDC_SIZEALL);
}

CGameTableView::~CGameTableView() {
    // System cursors are shared: destroying them leaves them to the others.
    DestroyCursor(m_handCursor);
    DestroyCursor(m_arrowCursor);
    DestroyCursor(m_sizeAllCursor);
    // The background bitmap is the skin's; only the stretched copy is ours.
    if (m_stretchedBack) DeleteObject(m_stretchedBack);
    if (CGameApp* app = GetGameApp()) {
        // Only the own registration is removed: another view may have taken the hooks since. Left
        // in place, it would have the requester call a destroyed view.
        if (CGameRequester* requester = app->GetRequester())
            if (requester->GetTableHooks() == this) requester->SetTableHooks(nullptr);
    }
}

void CGameTableView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{0, 0});
    // The connection's replies reach the start time-out through the view.
    if (CGameApp* app = GetApp())
        if (CGameRequester* requester = app->GetRequester()) requester->SetTableHooks(this);
}

// ---- Clock

void CGameTableView::StartClockTimer() {
    if (!GetSafeHwnd()) return;
    // A restart drops the running timer, so the first tick comes a full 1000 ms from now.
    StopClockTimer();
    m_clockTimer = SetTimer(IDT_CLOCK, 1000, nullptr);
}

// The id is cleared even when the window is gone, since its timers went with it.
void CGameTableView::StopClockTimer() {
    if (m_clockTimer && GetSafeHwnd()) KillTimer(m_clockTimer);
    m_clockTimer = 0;
}

// ---- Start time-out

void CGameTableView::InitStartTimeout() {
    // Only sets the seconds; no timer starts until StartStartTimeout. In other rooms the old value
    // stays.
    if (IsTimedRandomSeatRoom(GetApp())) m_startTimeout = kRandomSeatStartTimeoutSeconds;
}

void CGameTableView::RestartStartTimeout() {
    StartStartTimeout();
}

// The old timer is stopped before the conditions are checked, so a call that cannot start a new
// one still ends the old. A time-out below 1 means none.
void CGameTableView::StartStartTimeout() {
    StopStartTimeout();
    CGameApp* app = GetApp();
    if (!IsTimedRandomSeatRoom(app) || m_startTimeout < 1) return;
    CWnd* main = app->m_pMainWnd;
    if (!main || !main->GetSafeHwnd()) return;
    // The timer messages go to the main window, so that is also where the timer must be killed.
    // With m_startTimeout at 30 it fires every 30000 ms until then.
    m_startTimer = main->SetTimer(IDT_START_TIMEOUT, static_cast<UINT>(m_startTimeout) * 1000, nullptr);
}

void CGameTableView::StopStartTimeout() {
    // A zero id means that no timer runs, which makes repeated calls harmless.
    if (m_startTimer == 0) return;
    CGameApp* app = GetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (main && main->GetSafeHwnd()) main->KillTimer(m_startTimer);
    m_startTimer = 0;
}

// ---- Table change

BOOL CGameTableView::ChangeTable() {
    CGameApp* app = GetApp();
    // Only for timed random-seat rooms where the server does not do the seating; CheckRoomSilver
    // serves the system-seated ones.
    if (!IsTimedRandomSeatRoom(app) || app->GetRoster().IsSystemSeating()) return FALSE;
    CGameConnection* connection = app->GetRequester();
    if (!connection) return FALSE;
    std::string text;
    if (!connection->SendChangeTable(text)) return FALSE;
    // Only a request that succeeded earns a fresh waiting period; after a failure the old timer
    // runs on.
    RestartStartTimeout();
    return TRUE;
}

BOOL CGameTableView::CheckRoomSilver() {
    CGameApp* app = GetApp();
    if (!app || !app->GetRoster().IsSystemSeating()) return FALSE;
    CGameConnection* connection = app->GetRequester();
    if (!connection) return FALSE;
    std::string text;
    return connection->SendChangeTableAlt(text);
}

// ---- Waiting requests

template <typename Request>
BOOL CGameTableView::WithWaitText(const char* text, Request request) {
    // Callers check the application first; it is used here without a test. The request has to
    // finish its work before it returns, because the wait text is taken down right after.
    CGameApp* app = GetApp();
    app->ShowStatus(text, TRUE);
    BOOL result = request(app);
    app->ShowStatus(nullptr, FALSE);
    return result;
}

void CGameTableView::RequestSubsidyConfig(int value) {
    CGameApp* app = GetApp();
    if (!app) return;
    CGameConnection* connection = app->GetRequester();
    std::string text;
    BYTE config[kSubsidyConfigBytes] = {};
    BOOL ok = WithWaitText("正在获取低保配置，请稍等......", [&](CGameApp*) {
        // A missing connection counts as a failed request instead of an early return, so the
        // application still hears a result, with an empty text and a zeroed config.
        return connection ? connection->SendGetSubsidyConfig(text, value, config) : FALSE;
    });
    app->OnSubsidyConfigResult(ok, text.c_str(), value, config);
}

void CGameTableView::ClaimSubsidy(int value, int choice) {
    CGameApp* app = GetApp();
    if (!app) return;
    CGameConnection* connection = app->GetRequester();
    std::string text;
    int amount = 0;
    BOOL ok = WithWaitText("正在领取低保，请稍等......", [&](CGameApp*) {
        return connection ? connection->SendClaimSubsidy(text, value, choice, &amount) : FALSE;
    });
    // Success and failure both go to the application; the amount stays 0 unless the request fills
    // it.
    app->OnSubsidyClaimResult(ok, text.c_str(), value, choice, amount);
}

void CGameTableView::ClaimSubsidy2(int value, int choice) {
    CGameApp* app = GetApp();
    if (!app) return;
    CGameConnection* connection = app->GetRequester();
    std::string text;
    int amount = 0;
    BOOL ok = WithWaitText("正在领取低保，请稍等......", [&](CGameApp*) {
        // Differs from ClaimSubsidy only in the request it sends; the result takes the same path.
        return connection ? connection->SendClaimSubsidyEx(text, value, choice, &amount) : FALSE;
    });
    app->OnSubsidyClaimResult(ok, text.c_str(), value, choice, amount);
}

void CGameTableView::ClaimSilverReward(int value) {
    CGameApp* app = GetApp();
    if (!app) return;
    CGameConnection* connection = app->GetRequester();
    std::string text;
    BOOL ok = WithWaitText("正在领取银子奖励，请稍等......", [&](CGameApp*) {
        return connection ? connection->SendClaimSilverReward(text, value) : FALSE;
    });
    // Lets the wait window go before the box takes the screen.
    Sleep(100);
    // Only a failure is shown here, with the text the request left.
    if (!ok) {
        CString title = app->GetGameTitle();
        CWnd* main = app->m_pMainWnd;
        ::MessageBox(main ? main->GetSafeHwnd() : nullptr, text.c_str(), title.GetString(), MB_ICONINFORMATION);
    }
}

// ---- Timers the notification handlers start

void CGameTableView::KillWaitTimer() {
    // Timers are addressed by their fixed id here, so no member needs to remember them.
    if (GetSafeHwnd()) KillTimer(IDT_SYNC_DELAY);
}

// Starting an id that already runs replaces its timer. It repeats until it is killed.
void CGameTableView::StartViewTimer(UINT_PTR id, UINT milliseconds) {
    if (GetSafeHwnd()) SetTimer(id, milliseconds, nullptr);
}

// ---- Background and cursor

void CGameTableView::SetBackground(COLORREF color, HBITMAP bitmap) {
    m_backColor = color;
    m_backBitmap = bitmap;
    // Without a bitmap StretchBackground returns at once, so the old copy must go here or it would
    // still be painted over the new colour.
    if (!bitmap && m_stretchedBack) {
        DeleteObject(m_stretchedBack);
        m_stretchedBack = nullptr;
    }
    StretchBackground();
}

void CGameTableView::StretchBackground() {
    if (!m_backBitmap || !GetSafeHwnd()) return;
    SIZE size = BitmapSize(m_backBitmap);
    int w = GetViewWidth(), h = GetViewHeight();
    // Leaves before the old copy is deleted, so a view shrunk to nothing keeps its last
    // background.
    if (size.cx <= 0 || size.cy <= 0 || w <= 0 || h <= 0) return;
    if (m_stretchedBack) {
        DeleteObject(m_stretchedBack);
        m_stretchedBack = nullptr;
    }
    HDC window = ::GetDC(m_hWnd);
    // Made from the window's context: a fresh memory context holds a monochrome bitmap, and a copy
    // made from it would lose its colours.
    m_stretchedBack = CreateCompatibleBitmap(window, w, h);
    HDC source = CreateCompatibleDC(window);
    HDC dest = CreateCompatibleDC(window);
    HGDIOBJ oldSource = SelectObject(source, m_backBitmap);
    HGDIOBJ oldDest = SelectObject(dest, m_stretchedBack);
    StretchBlt(dest, 0, 0, w, h, source, 0, 0, size.cx, size.cy, SRCCOPY);
    // Both bitmaps must be out of these contexts before they go: a bitmap can be selected into
    // only one context at a time, and PaintBackground selects the copy again.
    SelectObject(source, oldSource);
    SelectObject(dest, oldDest);
    DeleteDC(source);
    DeleteDC(dest);
    ::ReleaseDC(m_hWnd, window);
}

void CGameTableView::PaintBackground(CDC* dc, const RECT& rect) {
    if (!dc || !dc->GetSafeHdc()) return;
    HDC hdc = dc->GetSafeHdc();
    if (m_stretchedBack) {
        HDC source = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(source, m_stretchedBack);
        // Source and target use the same corner, so a partial repaint lines up with the rest: a
        // rectangle from (10, 20) to (110, 70) copies 100 by 50 pixels from (10, 20) of the copy.
        BitBlt(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, rect.left, rect.top,
               SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        return;
    }
    HBRUSH brush = CreateSolidBrush(m_backColor);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void CGameTableView::TileBackground(CDC* dc, const RECT& rect) {
    if (!dc || !dc->GetSafeHdc()) return;
    // Tiles the skin's bitmap in its own size, not the stretched copy.
    TileBitmap(dc->GetSafeHdc(), rect, m_backBitmap, m_backColor);
}

BOOL CGameTableView::OnSetCursor(CWnd*, UINT, UINT) {
    HCURSOR cursor = m_cursorMode == kCursorHand      ? m_handCursor
                     : m_cursorMode == kCursorSizeAll ? m_sizeAllCursor
                                                      : m_arrowCursor;
    SetCursor(cursor);
    // TRUE ends the handling of the message; otherwise the default would put the class cursor
    // back.
    return TRUE;
}

BOOL CGameTableView::OnSize(UINT type, int cx, int cy) {
    if (!CGameFormView::OnSize(type, cx, cy)) return FALSE;
    // Painting waits for its message, so the new copy is ready by then. No erase is asked for, as
    // the background covers the area anyway.
    Invalidate(FALSE);
    StretchBackground();
    return TRUE;
}

void CGameTableView::OnDestroy() {
    // Must come before the base call, while the window handle is still there to kill the timer on.
    StopClockTimer();
    CGameFormView::OnDestroy();
}
