// The main window: the framework's frame (CGameFrameWnd) with the lobby's records, the lobby check and
// the close flow, and the game's frame (CMainFrame). This is what start-up and shut-down need of them;
// the panes, the splitters, the server messages' routing and the close flow's server requests come
// with the frame's own work.
#pragma once

#include "app/lobby_records.h"
#include "platform/afx/frame_wnd.h"

// Private messages of the frame.
inline constexpr UINT WM_LOBBY_DATA_ACCEPTED = 0x8615;
inline constexpr UINT WM_ENTER_GAME = 0x8616;
inline constexpr UINT WM_NOTIFY_DOWNLOADED = 0x8617;
inline constexpr UINT WM_SHOW_USER_INFO = 0x8679;

// The frame's timers.
inline constexpr UINT_PTR kLobbyCheckTimer = 1;

class CGameFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CGameFrameWnd)
public:
    CGameFrameWnd();
    // The framework's frame, hidden, then exposed to the lobby.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    // Cleared by the table-reset notification: then the close timer does not close and CD_USER_LEFT is
    // ignored.
    void SetCloseOnTimer(BOOL on) { m_closeOnTimer = on; }
    BOOL IsCloseOnTimer() const { return m_closeOnTimer; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnDestroy();
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    LRESULT OnLobbyDataAccepted(WPARAM wParam, LPARAM lParam);
    LRESULT OnSocketMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBrowserDone(WPARAM wParam, LPARAM lParam);

    virtual void OnLobbySnapshot(const BYTE* body, size_t length);
    virtual void OnLookerEnter(const USER_RECORD& record);
    virtual void OnLobbyUserQuit(const LOBBY_USER_LEFT& record);
    virtual void ForwardUserDetails(const USER_RECORD& record);
    virtual void OnFrameHook(const BYTE* body, size_t length) { (void)body, (void)length; }
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_lobbyTimer = 0;
    BOOL m_closeOnTimer = TRUE;
};

class CGameTableView;
class CChatHooks;
class CPlayerListHooks;
class CScorePanelHooks;
class CGameNotifyHandler;

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame() = default;

    // The panes the notification handlers reach; null while a pane does not exist (the frame's
    // layout creates them).
    virtual CGameTableView* GetTableView();
    virtual CChatHooks* GetChatView() { return m_chatView; }
    virtual CPlayerListHooks* GetPlayerView() { return m_playerView; }
    virtual CScorePanelHooks* GetScorePanel() { return m_scorePanel; }
    // The application's handler.
    CGameNotifyHandler* GetNotifyHandler();

protected:
    CGameTableView* m_tableView = nullptr;
    CChatHooks* m_chatView = nullptr;
    CPlayerListHooks* m_playerView = nullptr;
    CScorePanelHooks* m_scorePanel = nullptr;
};
