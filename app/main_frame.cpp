/*
 * Builds the client area from two nested splitters, with the table on the left and the operate,
 * score, player and chat panes stacked on the right, and then passes events between the
 * application and those panes. OnCreateClient creates the panes from registered runtime classes
 * and keeps both window pointers and hook interfaces found by dynamic_cast; a pane without the
 * wanted interface leaves a null hook, and calls through it are skipped. Skin changes, the
 * table-ready message and new onlookers are spread from here. The quit, settings and details
 * dialogs are also created from registered classes, the first two modal and the last kept for
 * reuse.
 */
#include "app/main_frame.h"

#include <cstdio>

#include "app/game_app.h"
#include "app/game_requester.h"
#include "app/game_table_view.h"
#include "app/chat_hooks.h"
#include "app/chat_link_hooks.h"
#include "app/main_frame_dialogs.h"
#include "app/main_frame_panes.h"
#include "app/mavo_app.h"
#include "app/operate_view_hooks.h"
#include "app/player_list_hooks.h"
#include "app/score_panel_hooks.h"
#include "app/settings_dialog_hooks.h"
#include "app/sounds.h"
#include "app/user_details_hooks.h"
#include "platform/afx/dialog.h"
#include "app/skin_manager.h"
#include "app/trace.h"
#include "platform/skin/skin.h"
#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CGameFrameWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_TABLE_READY, OnTableReady)
    ON_MESSAGE(WM_SHOW_USER_INFO, OnUserDetails)
    ON_COMMAND(ID_OPERATE_RULES, OnRules)
    ON_COMMAND(ID_OPERATE_SETTINGS, OnSettings)
    ON_COMMAND(ID_OPERATE_RESERVED, OnReserved)
    ON_COMMAND(ID_OPERATE_EXIT, OnExit)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

// The result is in pixels, rounded down: 1920 gives 1920 * 13 / 18 = 1386, leaving 534 for the
// side column. A compact 1024 gives 739 + 60 = 799, leaving 225.
int CMainFrame::GetTableViewWidth(int screenWidth, BOOL compact) {
    return screenWidth * 13 / 18 + (compact ? 60 : 0);
}

CGameTableView* CMainFrame::GetTableView() {
    // Before the panes exist, or when they were not named, the active view is tried. A failed cast
    // stays null and is tried again on the next call; a found view is cached.
    if (!m_tableView && GetSafeHwnd()) m_tableView = dynamic_cast<CGameTableView*>(GetActiveView());
    return m_tableView;
}

CGameNotifyHandler* CMainFrame::GetNotifyHandler() {
    CGameApp* app = GetGameApp();
    return app ? app->GetNotifyHandler() : nullptr;
}

CGameRequester* CMainFrame::GetRequester() {
    CGameApp* app = GetGameApp();
    return app ? app->GetRequester() : nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // The base must create the window first, since the dialog bar needs it as parent. Returning -1
    // makes the window's creation fail.
    if (CGameFrameWnd::OnCreate(cs) == -1) return -1;
    const UINT style = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_dialogBar.Create(this, IDD_MAIN_DIALOG_BAR, style, IDD_MAIN_DIALOG_BAR)) {
        Trace("the dialog bar cannot be made");
        return -1;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) {
    const MAIN_FRAME_PANES& panes = GetMainFramePanes();
    // A frame whose panes nobody named shows the document's view alone.
    if (!panes.tableView && !panes.operateView && !panes.scorePanel && !panes.playerView && !panes.chatView)
        return CGameFrameWnd::OnCreateClient(cs, context);
    // With some panes named, the four fixed ones are required. The chat pane may be absent because
    // it has a fallback below.
    if (!panes.tableView || !panes.operateView || !panes.scorePanel || !panes.playerView) return FALSE;
    CGameApp* app = GetGameApp();
    const BOOL compact = app && app->IsSmallScreen();
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const int tableWidth = GetTableViewWidth(screenWidth, compact);
    const int sideWidth = screenWidth - tableWidth;
    if (!m_outer.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!m_outer.CreateView(0, 0, panes.tableView, CSize(tableWidth, screenHeight), context)) return FALSE;
    // The inner splitter is a child of the outer one and takes the id of cell (0, 1), which is how
    // the outer splitter finds it as its right pane.
    if (!m_inner.CreateStatic(&m_outer, 4, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(m_outer.IdFromRowCol(0, 1))))
        return FALSE;
    if (!m_inner.CreateView(0, 0, panes.operateView, CSize(sideWidth, 50), context) ||
        !m_inner.CreateView(1, 0, panes.scorePanel, CSize(sideWidth, GetScorePanelHeight(screenHeight)), context) ||
        !m_inner.CreateView(2, 0, panes.playerView, CSize(sideWidth, GetPlayerAreaHeight()), context))
        return FALSE;
    // A failure here is not final: the fallback class is tried in the same cell, and only if that
    // fails too does the frame's creation fail.
    const bool chat = panes.chatView && m_inner.CreateView(3, 0, panes.chatView, CSize(sideWidth, 0), context);
    if (!chat) {
        Trace("the chat pane cannot be made");
        if (!panes.chatFallback || !m_inner.CreateView(3, 0, panes.chatFallback, CSize(sideWidth, 0), context))
            return FALSE;
    }
    m_tableView = dynamic_cast<CGameTableView*>(m_outer.GetPane(0, 0));
    m_operatePane = m_inner.GetPane(0, 0);
    m_scorePane = m_inner.GetPane(1, 0);
    m_playerPane = m_inner.GetPane(2, 0);
    // The fallback pane does not count as the chat pane. The pointer stays null, so both chat
    // casts below give null and chat calls are dropped.
    m_chatPane = chat ? m_inner.GetPane(3, 0) : nullptr;
    m_operateHooks = dynamic_cast<COperateViewHooks*>(m_operatePane);
    m_chatLinks = dynamic_cast<CChatLinkHooks*>(m_chatPane);
    m_chatView = dynamic_cast<CChatHooks*>(m_chatPane);
    m_playerView = dynamic_cast<CPlayerListHooks*>(m_playerPane);
    m_scorePanel = dynamic_cast<CScorePanelHooks*>(m_scorePane);
    // Must follow the assignments above, because it loads the skin through the stored table view
    // and operate hooks.
    OnSkinChanged();
    return TRUE;
}

// Runs once when the panes are made and can be repeated; a splitter without a window gets its
// bitmaps but is not invalidated.
void CMainFrame::OnSkinChanged() {
    HBITMAP vertical = skinppGetBitmapRes("SplitterVerBK");
    HBITMAP horizontal = skinppGetBitmapRes("SplitterHorBK");
    for (CSkinSplitterWnd* splitter : {&m_outer, &m_inner}) {
        splitter->SetStyle(2);
        splitter->SetBarBitmaps(vertical, horizontal);
        if (splitter->GetSafeHwnd()) splitter->Invalidate(TRUE);
    }
    if (CGameTableView* table = GetTableView()) table->LoadSkin();
    if (m_operateHooks) m_operateHooks->LoadSkin();
}

LRESULT CMainFrame::OnTableReady(WPARAM, LPARAM) {
    // The round state is told before the panes, so it has already handled the event when their
    // handlers run.
    if (auto* app = dynamic_cast<CMavoApp*>(GetGameApp())) app->GetRoundState().OnTableReady();
    CWnd* const panes[] = {m_chatPane, m_operatePane, m_playerPane, GetTableView(), m_scorePane};
    for (CWnd* pane : panes)
        if (pane && pane->GetSafeHwnd()) pane->SendMessage(WM_TABLE_READY);
    return 0;
}

void CMainFrame::ShowNoticeText(const char* text) {
    if (m_chatLinks && text) m_chatLinks->AddLinkLine(text);
}

void CMainFrame::OnLookerEnter(const USER_RECORD& record) {
    CGameFrameWnd::OnLookerEnter(record);
    CGameApp* app = GetGameApp();
    // A full onlooker list took nobody.
    if (m_playerView && app && app->GetRoster().FindUser(record.userId)) m_playerView->AddWatcher(record);
    // Unlike the player list, the chat pane is told even when the roster did not take the
    // onlooker.
    if (m_chatView) m_chatView->OnLookerEnter(record);
}

// ---- Exit and the player's details

BOOL CMainFrame::ConfirmExit() {
    CGameApp* app = GetGameApp();
    auto* game = dynamic_cast<CMavoApp*>(app);
    if (!game || !GetMainFrameDialogs().quitRequest || app->GetRoster().IsSystemSeating())
        return CGameFrameWnd::ConfirmExit();
    // A chair outside the table has no requests to make.
    const int asked = game->GetRoundState().GetQuitAskCount(app->GetChairNo());
    // Only counts 0 and 1 lead to the quit request; from 2 on, the base class's confirmation is
    // used.
    if (asked < 0 || asked >= 2) return CGameFrameWnd::ConfirmExit();
    PlaySoundRes(IDSND_POPUP);
    Trace("quit request");
    const INT_PTR result = RunQuitRequestDialog();
    Trace("quit request ended %d", static_cast<int>(result));
    // Anything but IDOK keeps the game open, including the -1 for a dialog that could not be made.
    return result == IDOK ? TRUE : FALSE;
}

INT_PTR CMainFrame::RunQuitRequestDialog() {
    const CRuntimeClass* type = GetMainFrameDialogs().quitRequest;
    CObject* object = type ? type->CreateObject() : nullptr;
    auto* dialog = dynamic_cast<CDialog*>(object);
    if (!dialog) {
        // The object may exist but be no dialog, so it is freed through the base pointer; deleting
        // null does nothing.
        delete object;
        return -1;
    }
    dialog->m_pParentWnd = this;
    const INT_PTR result = dialog->DoModal();
    delete dialog;
    return result;
}

void CMainFrame::ShowUserDetails(const USER_RECORD& record) {
    // Works on a copy, because the watched player's name is written into it for an onlooker.
    USER_RECORD shown = record;
    CGameApp* app = GetGameApp();
    // The chair is checked before it is used to look up a name in the roster.
    if (shown.chair < 0 || shown.chair >= kChairRecords) return;
    if (app && shown.onlooker) {
        std::string name = app->GetRoster().GetChairUserName(shown.chair);
        snprintf(shown.watchedName, sizeof shown.watchedName, "%s", name.c_str());
    }
    ShowDetailsDialog(shown);
}

CWnd* CMainFrame::GetDetailsDialog() {
    // The stored handle is tested before the object is used. Once the window is gone, both values
    // are forgotten without a delete here, and the next request makes a new dialog.
    if (!m_details || !::IsWindow(m_detailsWnd)) {
        m_details = nullptr;
        m_detailsWnd = nullptr;
        return nullptr;
    }
    return m_details->GetDetailsWindow();
}

void CMainFrame::ShowDetailsDialog(const USER_RECORD& record) {
    if (!GetDetailsDialog()) {
        const CRuntimeClass* type = GetMainFrameDialogs().details;
        CObject* object = type ? type->CreateObject() : nullptr;
        auto* details = dynamic_cast<CUserDetailsHooks*>(object);
        if (!details) {
            delete object;
            return;
        }
        // Until the window exists the object belongs to this method, so a failure deletes it;
        // m_details is set only after success.
        if (!details->CreateDetails(this) || !details->GetDetailsWindow()) {
            delete details;
            return;
        }
        m_details = details;
        m_detailsWnd = details->GetDetailsWindow()->GetSafeHwnd();
    }
    CWnd* dialog = m_details->GetDetailsWindow();
    // Right edge 5 pixels left of the player list, top at the table's top; the size is the dialog's.
    CRect own;
    dialog->GetWindowRect(&own);
    CRect players, table;
    int x = own.left, y = own.top;
    if (m_playerPane && m_playerPane->GetSafeHwnd()) {
        m_playerPane->GetWindowRect(&players);
        // With the list's left edge at 1386 and a dialog 300 wide, x is 1386 - 5 - 300 = 1081.
        // Without a player pane the dialog keeps its own position.
        x = players.left - 5 - own.Width();
    }
    CWnd* tableWindow = GetTableView();
    if (tableWindow && tableWindow->GetSafeHwnd()) {
        tableWindow->GetWindowRect(&table);
        y = table.top;
    }
    dialog->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The record is set before the repaint and the show, so a reused dialog is redrawn for the new
    // user.
    m_details->SetUserRecord(record);
    dialog->Invalidate(TRUE);
    dialog->UpdateWindow();
    dialog->ShowWindow(SW_SHOW);
}

LRESULT CMainFrame::OnUserDetails(WPARAM wParam, LPARAM) {
    // wParam carries a pointer to the record, which must stay valid until this handler returns;
    // null is ignored.
    if (auto* record = reinterpret_cast<const USER_RECORD*>(wParam)) ShowUserDetails(*record);
    return 0;
}

// ---- The operate pane's commands

void CMainFrame::OnRules() {
    CGameApp* app = GetGameApp();
    if (!app) return;
    CWaitCursor wait;
    char address[512];
    snprintf(address, sizeof address, "%srules/%s.html", kMakerWebBase, app->GetGameName().GetString());
    app->OpenUrl(address, FALSE);
}

void CMainFrame::OnSettings() {
    ShowSettingsDialog();
}

void CMainFrame::ShowSettingsDialog() {
    auto* game = dynamic_cast<CMavoApp*>(GetGameApp());
    const CRuntimeClass* type = GetMainFrameDialogs().settings;
    if (!game || !type) return;
    CObject* object = type->CreateObject();
    auto* dialog = dynamic_cast<CDialog*>(object);
    auto* hooks = dynamic_cast<CSettingsDialogHooks*>(object);
    if (!dialog || !hooks) {
        delete object;
        return;
    }
    // The dialog gets the address of this copy, so cancelling leaves the application's settings as
    // they were. The copy outlives the dialog, which is deleted before the result is looked at.
    GAMESET_BLOCK copy = game->GetGameSettings();
    hooks->SetSettingsBlock(&copy);
    dialog->m_pParentWnd = this;
    const INT_PTR result = dialog->DoModal();
    delete dialog;
    if (result != IDOK) return;
    // The settings are stored before the table refreshes, so that the refresh can already use
    // them.
    game->GetGameSettings() = copy;
    if (CGameTableView* table = GetTableView()) table->RefreshPane();
}

void CMainFrame::OnExit() {
    // Takes the ordinary window-closing route instead of destroying the frame directly.
    SendMessage(WM_CLOSE);
}
