// The game's main window: the dialog bar along the top, a 1x2 skinned splitter with the table on the
// left and a 4x1 one on the right with the operate pane, the score panel, the player list and the
// chat. It holds the pointers through which the other parts reach the panes.
#pragma once

#include "app/game_frame.h"
#include "app/mavo_dialog_bar.h"
#include "controls/skin_splitter_wnd.h"

class CChatHooks;
class CChatLinkHooks;
class COperateViewHooks;
class CPlayerListHooks;
class CScorePanelHooks;
class CUserDetailsHooks;
class CGameNotifyHandler;
class CGameRequester;

// Commands of the operate pane's buttons.
inline constexpr UINT ID_OPERATE_RULES = 1001;
inline constexpr UINT ID_OPERATE_SETTINGS = 1002;
inline constexpr UINT ID_OPERATE_RESERVED = 1003;
inline constexpr UINT ID_OPERATE_EXIT = 1004;

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The table pane's width for a screen width: 13/18 of it, 60 more on a small screen.
    static int GetTableViewWidth(int screenWidth, BOOL compact);
    // The score panel's height for a screen height.
    static int GetScorePanelHeight(int screenHeight) { return screenHeight / 6 + 45; }

    CMavoDialogBar* GetDialogBar() { return &m_dialogBar; }
    // The panes the notification handlers reach; null while a pane does not exist or does not take
    // those hooks. Without panes of its own the document's view is the table pane when it is one.
    virtual CGameTableView* GetTableView();
    virtual CChatHooks* GetChatView() { return m_chatView; }
    virtual CPlayerListHooks* GetPlayerView() { return m_playerView; }
    virtual CScorePanelHooks* GetScorePanel() { return m_scorePanel; }
    // The pane windows; the chat pane is none when it could not be made.
    CWnd* GetChatPane() { return m_chatPane; }
    CWnd* GetPlayerPane() { return m_playerPane; }
    CWnd* GetScorePane() { return m_scorePane; }
    CWnd* GetOperatePane() { return m_operatePane; }
    CSkinSplitterWnd& GetOuterSplitter() { return m_outer; }
    CSkinSplitterWnd& GetInnerSplitter() { return m_inner; }
    CSkinManager* GetSkinManager() { return GetAppSkinManager(); }
    CGameNotifyHandler* GetNotifyHandler();
    CGameRequester* GetRequester();

    CWnd* GetDialogBarWindow() override { return &m_dialogBar; }
    CGameTableView* GetTableViewPane() override { return GetTableView(); }
    void OnSkinChanged() override;
    BOOL ConfirmExit() override;
    void ShowNoticeText(const char* text) override;
    void ShowUserDetails(const USER_RECORD& record);
    // The roster takes the onlooker, then the player list shows him and the chat welcomes him.
    void OnLookerEnter(const USER_RECORD& record) override;
    // The details dialog's window once it was made and while it lives, else null.
    CWnd* GetDetailsDialog();

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnTableReady(WPARAM wParam, LPARAM lParam);
    LRESULT OnUserDetails(WPARAM wParam, LPARAM lParam);
    void OnRules();
    void OnSettings();
    void OnReserved() {}
    void OnExit();
    // The dialogs of the program's record (main_frame_dialogs.h); nothing without one.
    virtual void ShowSettingsDialog();
    virtual void ShowDetailsDialog(const USER_RECORD& record);
    // The quit-request dialog's answer: IDOK for a forced quit; -1 when there is no such dialog.
    virtual INT_PTR RunQuitRequestDialog();
    DECLARE_MESSAGE_MAP()

    CMavoDialogBar m_dialogBar;
    CSkinSplitterWnd m_outer;
    CSkinSplitterWnd m_inner;
    CGameTableView* m_tableView = nullptr;
    CChatHooks* m_chatView = nullptr;
    CPlayerListHooks* m_playerView = nullptr;
    CScorePanelHooks* m_scorePanel = nullptr;
    CWnd* m_scorePane = nullptr;
    CWnd* m_playerPane = nullptr;
    CWnd* m_chatPane = nullptr;
    CWnd* m_operatePane = nullptr;
    CChatLinkHooks* m_chatLinks = nullptr;
    COperateViewHooks* m_operateHooks = nullptr;
    // The details dialog, made on first use; it deletes itself with its window.
    CUserDetailsHooks* m_details = nullptr;
    HWND m_detailsWnd = nullptr;
};
