// The framework's main window (CGameFrameWnd): the lobby's records, the lobby check, the server
// messages' routing, the connection-lost box, entering the game after the lobby snapshot, the close
// flow with its server requests, the skin menu and the frame's timers. The game's frame with its
// panes is CMainFrame (app/main_frame.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/comm_wait_look.h"
#include "app/lobby_records.h"
#include "platform/afx/frame_wnd.h"

// Private messages of the frame.
inline constexpr UINT WM_LOBBY_DATA_ACCEPTED = 0x8615;
inline constexpr UINT WM_ENTER_GAME = 0x8616;
inline constexpr UINT WM_NOTIFY_DOWNLOADED = 0x8617;
inline constexpr UINT WM_SHOW_USER_INFO = 0x8679;
inline constexpr UINT WM_SKIN_MENU = 0x724;


// The frame's timers.
inline constexpr UINT_PTR kLobbyCheckTimer = 1;
inline constexpr UINT_PTR kNoticeTimer = 2;
inline constexpr UINT_PTR kCloseTimer = 3;
inline constexpr UINT_PTR kApplySkinTimer = 4;
inline constexpr UINT_PTR kStatsTimer = 5;
inline constexpr UINT_PTR kStartTimeoutTimer = 1005;

class CGameTableView;
class CSkinManager;
struct NOTIFY_DOWNLOAD;

class CGameFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CGameFrameWnd)
public:
    CGameFrameWnd();
    ~CGameFrameWnd() override;
    // The framework's frame, hidden, then exposed to the lobby.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int showCommand = -1) override;
    // Cleared by the table-reset notification: then the close timer does not close and CD_USER_LEFT is
    // ignored.
    void SetCloseOnTimer(BOOL on) { m_closeOnTimer = on; }
    BOOL IsCloseOnTimer() const { return m_closeOnTimer; }

    // ---- The frame's own operations (CMainFrame answers the panes)
    virtual CWnd* GetDialogBarWindow() { return nullptr; }
    virtual CGameTableView* GetTableViewPane() { return nullptr; }
    virtual CWnd* GetSafeBoxPane() { return nullptr; }
    virtual void OnSkinChanged() {}
    virtual void OnConnectionLost();
    // CD_USER_LEFT's body, once the table view is reset.
    virtual void OnUserQuitGame(const LOBBY_USER_LEFT& record);
    virtual BOOL ConfirmExit();
    virtual int GetPlayerAreaHeight();
    virtual void StartStatsTimer(int seconds);
    virtual void StartStatsTimerDefault() { StartStatsTimer(60); }
    // With the skin.ini of the chosen skin (timer 4).
    virtual void ApplySkin(const char* path);
    virtual void ShowNoticeText(const char* text);
    // Timer 2 and the chat pane's table-ready: a new notice download unless one still runs.
    void StartNoticeDownload();
    BOOL IsClosing() const { return m_closing; }
    // A frame destroyed while one of its messages is being handled (a box's loop inside the close
    // flow, say) is deleted when the outermost of them returns, so no handler runs on freed memory.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnDestroy();
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    LRESULT OnLobbyDataAccepted(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
    LRESULT OnSocketMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBrowserDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowSkinMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnSkinCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotifyFileReady(WPARAM wParam, LPARAM lParam);
    void FreeNoticeDownloads();

    virtual void OnLobbySnapshot(const BYTE* body, size_t length);
    virtual void OnLookerEnter(const USER_RECORD& record);
    virtual void OnLobbyUserQuit(const LOBBY_USER_LEFT& record);
    virtual void ForwardUserDetails(const USER_RECORD& record);
    virtual void OnFrameHook(const BYTE* body, size_t length) { (void)body, (void)length; }
    // The close flow's steps before the framework's close; FALSE when it is cancelled.
    BOOL RunCloseFlow();
    CSkinManager* GetAppSkinManager();
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_lobbyTimer = 0;
    UINT_PTR m_noticeTimer = 0;
    UINT_PTR m_closeTimer = 0;
    UINT_PTR m_statsTimer = 0;
    BOOL m_closeOnTimer = TRUE;
    // Shared with their threads; kept until the frame is destroyed.
    std::vector<std::shared_ptr<NOTIFY_DOWNLOAD>> m_noticeDownloads;
    unsigned m_noticeSequence = 0;
    BOOL m_closing = FALSE;
    int m_dispatchDepth = 0;
    BOOL m_deletePending = FALSE;
};
