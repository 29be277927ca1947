#include "app/game_frame.h"

#include <cstdlib>

#include "app/comm_thread.h"
#include "app/game_app.h"
#include "app/game_notify_handler.h"
#include "app/game_requester.h"
#include "app/game_table_view.h"
#include "app/lobby_messages.h"
#include "app/trace.h"
#include "net/log.h"
#include "net/msg_socket.h"
#include "platform/ipc/ipc.h"

IMPLEMENT_DYNCREATE(CGameFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

BEGIN_MESSAGE_MAP(CGameFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_LOBBY_DATA_ACCEPTED, OnLobbyDataAccepted)
    ON_MESSAGE(WM_SOCKET_MESSAGE, OnSocketMessage)
    ON_MESSAGE(WM_BROWSER_DONE, OnBrowserDone)
END_MESSAGE_MAP()

CGameFrameWnd::CGameFrameWnd() = default;

BOOL CGameFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // A frame that cannot be made has deleted itself.
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
    // The lobby sends its records here.
    if (!ExposeWindow(m_hWnd)) WriteLog("the main window cannot be reached by the lobby");
    return TRUE;
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    m_lobbyTimer = SetTimer(kLobbyCheckTimer, 1000);
    return 0;
}

void CGameFrameWnd::OnTimer(UINT_PTR id) {
    if (id != kLobbyCheckTimer) return;
    CGameApp* app = GetGameApp();
    if (app && !::IsWindow(app->GetLobbyWindow())) {
        // The lobby is gone: the program ends at once, without the close flow.
        KillTimer(kLobbyCheckTimer);
        m_lobbyTimer = 0;
        Trace("lobby-gone");
        ::PostQuitMessage(0);
    }
}

void CGameFrameWnd::OnClose() {
    CGameApp* app = GetGameApp();
    Trace("closing");
    if (app) {
        app->ReportToLobby(m_hWnd);
        app->StopCommThread();
    }
    DestroyWindow();
}

void CGameFrameWnd::OnDestroy() {
    if (m_lobbyTimer) KillTimer(kLobbyCheckTimer);
    m_lobbyTimer = 0;
    UnexposeWindow(m_hWnd);
    CFrameWnd::OnDestroy();
}

BOOL CGameFrameWnd::OnCopyData(CWnd* window, COPYDATASTRUCT* data) {
    if (!data) return FALSE;
    UINT_PTR kind = data->dwData;
    if (kind != CD_LOBBY_SNAPSHOT && kind != CD_WATCHER_JOINED && kind != CD_USER_LEFT && kind != CD_USER_INFO &&
        kind != CD_FRAME_HOOK)
        return CWnd::OnCopyData(window, data);
    std::vector<BYTE> plain;
    if (!DecodeLobbyRecord(kind, data->lpData, data->cbData, &plain)) return FALSE;  // logged
    switch (kind) {
        case CD_LOBBY_SNAPSHOT:
            OnLobbySnapshot(plain.data(), plain.size());
            break;
        case CD_WATCHER_JOINED:
        case CD_USER_INFO: {
            USER_RECORD record;
            if (!ReadLobbyUserRecord(kind, plain.data(), plain.size(), &record)) {
                Trace("record-ignored %u", static_cast<unsigned>(kind));
                break;
            }
            if (kind == CD_WATCHER_JOINED)
                OnLookerEnter(record);
            else
                ForwardUserDetails(record);
            break;
        }
        case CD_USER_LEFT: {
            LOBBY_USER_LEFT record;
            if (!ReadLobbyUserLeft(plain.data(), plain.size(), &record)) {
                Trace("record-ignored %u", static_cast<unsigned>(kind));
                break;
            }
            OnLobbyUserQuit(record);
            break;
        }
        case CD_FRAME_HOOK:
            OnFrameHook(plain.data(), plain.size());
            break;
    }
    return TRUE;
}

void CGameFrameWnd::OnLobbySnapshot(const BYTE* body, size_t length) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    if (app->GetRoster().LoadLobbySnapshot(body, length)) {
        Trace("snapshot accepted");
        PostMessage(WM_LOBBY_DATA_ACCEPTED);
    } else {
        // The client waits for the next one.
        Trace("snapshot refused");
    }
}

void CGameFrameWnd::OnLookerEnter(const USER_RECORD& record) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    int index = app->GetRoster().AddWatcher(record);
    Trace("watcher %d at %d", record.userId, index);
}

void CGameFrameWnd::OnLobbyUserQuit(const LOBBY_USER_LEFT& record) {
    CGameApp* app = GetGameApp();
    if (!app || !m_closeOnTimer) return;
    if (record.tableNo != app->GetTableNo() || static_cast<int>(record.lobbyWnd) != app->GetLobbyWnd()) return;
    Trace("user-left %d", record.userId);
}

void CGameFrameWnd::ForwardUserDetails(const USER_RECORD& record) {
    Trace("user-info %d", record.userId);
}

LRESULT CGameFrameWnd::OnLobbyDataAccepted(WPARAM, LPARAM) {
    CGameApp* app = GetGameApp();
    if (!app) return 0;
    app->LoadChairPortraits();
    return 0;
}

LRESULT CGameFrameWnd::OnSocketMessage(WPARAM wParam, LPARAM lParam) {
    auto* context = reinterpret_cast<MSG_CONTEXT*>(wParam);
    auto* record = reinterpret_cast<MSG_RECORD*>(lParam);
    CGameApp* app = GetGameApp();
    CGameRequester* requester = app ? app->GetRequester() : nullptr;
    CGameNotifyHandler* handler = app ? app->GetNotifyHandler() : nullptr;
    if (context && record && handler && requester) {
        DWORD id = record->header.messageId;
        // Records of a connection that is gone (a disconnect, or one under a modal box) are dropped.
        bool current = context->connectionId != 0 && context->connectionId == requester->GetConnectionId();
        if (id != NTF_CONNECTION_CLOSED && id != NTF_CONNECTION_ERROR && current)
            handler->OnNotify(static_cast<int>(id), record->data, record->data ? record->dataLength : 0);
    }
    FreeSocketMessage(WM_SOCKET_MESSAGE, wParam, lParam);
    return 0;
}

CGameTableView* CMainFrame::GetTableView() {
    // Until the frame lays out its panes, the document's view is the table pane when it is one.
    if (!m_tableView && GetSafeHwnd()) m_tableView = dynamic_cast<CGameTableView*>(GetActiveView());
    return m_tableView;
}

CGameNotifyHandler* CMainFrame::GetNotifyHandler() {
    CGameApp* app = GetGameApp();
    return app ? app->GetNotifyHandler() : nullptr;
}

LRESULT CGameFrameWnd::OnBrowserDone(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<URL_OPEN_PARAM*>(wParam);
    if (CGameApp* app = GetGameApp()) app->ShowStatus(nullptr, FALSE);
    return 0;
}
