/*
 * Runs the game's main window and turns lobby records, socket messages and timers into calls on
 * the application, its roster, the requester and the table view. An accepted snapshot posts
 * WM_LOBBY_DATA_ACCEPTED, whose handler posts WM_ENTER_GAME; a successful entry then sends
 * WM_TABLE_READY and starts the statistics timer. Closing goes through OnClose and its questions,
 * except when the lobby window has vanished, which ends the message loop directly. A skin change
 * hides the window and finishes in a timer. Several steps are posted rather than called, so their
 * order depends on the message queue.
 */
#include "app/game_frame.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "app/comm_thread.h"
#include "app/comm_wait_look.h"
#include "app/game_app.h"
#include "app/game_notify_handler.h"
#include "app/game_requester.h"
#include "app/game_table_view.h"
#include "app/lobby_messages.h"
#include "app/notice_download.h"
#include "app/skin_manager.h"
#include "app/trace.h"
#include "net/log.h"
#include "net/msg_socket.h"
#include "net/util.h"
#include "platform/base/clock.h"
#include "platform/ipc/ipc.h"
#include "platform/skin/skin.h"
#include "platform/user/menu.h"

IMPLEMENT_DYNCREATE(CGameFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CGameFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_LOBBY_DATA_ACCEPTED, OnLobbyDataAccepted)
    ON_MESSAGE(WM_ENTER_GAME, OnEnterGame)
    ON_MESSAGE(WM_SOCKET_MESSAGE, OnSocketMessage)
    ON_MESSAGE(WM_BROWSER_DONE, OnBrowserDone)
    ON_MESSAGE(WM_SKIN_MENU, OnShowSkinMenu)
    ON_MESSAGE(WM_APPLY_SKIN, OnSkinCommand)
    ON_MESSAGE(WM_NOTIFY_DOWNLOADED, OnNotifyFileReady)
END_MESSAGE_MAP()

namespace {
constexpr int kSkinFrameFlags = 128;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // A longer result is cut to 511 bytes, as vsnprintf keeps the last byte for the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
}  // namespace

CGameFrameWnd::CGameFrameWnd() = default;

CGameFrameWnd::~CGameFrameWnd() { FreeNoticeDownloads(); }

BOOL CGameFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // A frame that cannot be made has deleted itself.
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) return FALSE;
    // The lobby sends its records here.
    if (!ExposeWindow(m_hWnd)) WriteLog("the main window cannot be reached by the lobby");
    return TRUE;
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // The title is the game's own, without a document name.
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

void CGameFrameWnd::ActivateFrame(int showCommand) {
    // The menu is detached before the base call shows the frame, so no menu bar appears.
    if (::GetMenu(m_hWnd)) ::SetMenu(m_hWnd, nullptr);
    CFrameWnd::ActivateFrame(showCommand);
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    SkinFrame(m_hWnd, kSkinFrameFlags);
    m_lobbyTimer = SetTimer(kLobbyCheckTimer, 1000);
    return 0;
}

CSkinManager* CGameFrameWnd::GetAppSkinManager() {
    CGameApp* app = GetGameApp();
    return app ? app->GetSkinManager() : nullptr;
}

// ---- Timers

void CGameFrameWnd::StartStatsTimer(int seconds) {
    // Zero or a negative number falls back to a minute; 30 gives a period of 30000 ms.
    if (seconds <= 0) seconds = 60;
    m_statsTimer = SetTimer(kStatsTimer, static_cast<UINT>(seconds) * 1000u);
}

void CGameFrameWnd::OnTimer(UINT_PTR id) {
    CGameApp* app = GetGameApp();
    switch (id) {
        case kLobbyCheckTimer:
            // IsWindow is false for a null handle too, so without a known lobby window the program
            // ends at the first tick, about a second after creation.
            if (app && !::IsWindow(app->GetLobbyWindow())) {
                // The lobby is gone: the program ends at once, without the close flow.
                KillTimer(kLobbyCheckTimer);
                m_lobbyTimer = 0;
                Trace("lobby-gone");
                ::PostQuitMessage(0);
            }
            break;
        case kNoticeTimer:
            StartNoticeDownload();
            break;
        case kCloseTimer:
            // The timer is used as a one-shot. The close is posted, so it starts after this
            // handler has returned, and only while m_closeOnTimer is still set.
            KillTimer(kCloseTimer);
            m_closeTimer = 0;
            Trace("close timer %d", m_closeOnTimer ? 1 : 0);
            if (m_closeOnTimer && AfxGetMainWnd()) PostMessage(WM_CLOSE);
            break;
        case kApplySkinTimer: {
            // One-shot as well: OnSkinCommand hid the window and stored the chosen path, and the
            // rest of the change happens here.
            KillTimer(kApplySkinTimer);
            CSkinManager* skins = GetAppSkinManager();
            if (skins) ApplySkin(skins->GetChosenPath().c_str());
            break;
        }
        case kStatsTimer:
            if (app && app->GetRequester()) app->GetRequester()->SendNetStats();
            break;
        case kStartTimeoutTimer:
            // Stopped before the box opens, because timers keep firing while the box waits and
            // would open another one.
            KillTimer(kStartTimeoutTimer);
            if (app)
                app->ShowCountdownMessage("由于您长时间没有开始，系统请您离开游戏！", "确定", "取消", 10, 65, 0, 0,
                                          FALSE, FALSE);
            break;
        default:
            break;
    }
    Default();
}

void CGameFrameWnd::OnDestroy() {
    const UINT_PTR timers[] = {kLobbyCheckTimer, kNoticeTimer, kCloseTimer, kStatsTimer};
    for (UINT_PTR timer : timers) KillTimer(timer);
    m_lobbyTimer = m_noticeTimer = m_closeTimer = m_statsTimer = 0;
    FreeNoticeDownloads();
    // Pairs with ExposeWindow in LoadFrame and needs the handle, which is still valid here.
    UnexposeWindow(m_hWnd);
    CFrameWnd::OnDestroy();
}

// ---- Closing

BOOL CGameFrameWnd::ConfirmExit() {
    CGameApp* app = GetGameApp();
    if (!app) return TRUE;
    int seconds = 5;
    // With the quit lock on, the box only informs: whatever the player answers, the exit is
    // refused.
    if (app->GetRoster().IsQuitLocked()) {
        app->CountdownMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)",
                                 "确定", "取消", &seconds, 0, 0, 0, FALSE, FALSE);
        return FALSE;
    }
    int answer = app->CountdownMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", "确定",
                                          "取消", &seconds, 33, 0, 0, FALSE, FALSE);
    // Only IDCANCEL keeps the player in the game; any other result of the box counts as consent to
    // leave.
    return answer == IDCANCEL ? FALSE : TRUE;
}

// TRUE lets the window close. Without an application or a requester there is nobody to ask or to
// tell, so the close goes ahead.
BOOL CGameFrameWnd::RunCloseFlow() {
    CGameApp* app = GetGameApp();
    CGameRequester* requester = app ? app->GetRequester() : nullptr;
    if (!app || !requester) return TRUE;
    // The order matters: an onlooker sends no query and sees no question, and a player is asked
    // only when SendQueryExit answers non-zero.
    if (!app->IsOnlooker() && requester->SendQueryExit() && !ConfirmExit()) {
        Trace("close cancelled");
        return FALSE;
    }
    if (app->GetRoster().IsRandomSeatRoom()) {
        std::string text;
        // In a random-seat room the server can refuse: a non-zero result means refused, and the
        // text filled in by the call is shown as the reason. In other rooms the result of
        // SendLeaveTable is not looked at, so it cannot stop the close.
        if (requester->SendLeaveGame(text, app->GetUserId(), app->GetChairNo())) {
            Trace("leave refused");
            int seconds = 5;
            app->CountdownMessageBox(text.c_str(), "确定", "取消", &seconds, 0, 0, 0, FALSE, FALSE);
            return FALSE;
        }
    } else {
        requester->SendLeaveTable(app->GetUserId(), app->GetChairNo());
    }
    return TRUE;
}

// Counts nested messages so that the object outlives its own handlers. WM_CLOSE runs at depth 1;
// its DestroyWindow brings WM_NCDESTROY at depth 2, where PostNcDestroy only marks the object. The
// count falls to 1, then to 0 when WM_CLOSE returns, and the object is deleted then. After that
// only the local result may be touched.
LRESULT CGameFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    ++m_dispatchDepth;
    LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    if (--m_dispatchDepth == 0 && m_deletePending) delete this;
    return result;
}

// The base version deletes the frame. Doing that inside a message would leave the handlers further
// up the stack, such as OnClose, with a dead object.
void CGameFrameWnd::PostNcDestroy() {
    if (m_dispatchDepth > 0) {
        m_deletePending = TRUE;
        return;
    }
    CFrameWnd::PostNcDestroy();
}

void CGameFrameWnd::OnClose() {
    // A box of the flow, timer 3 or a table reset may ask again while the flow waits: one flow only.
    if (m_closing) {
        Trace("close ignored");
        return;
    }
    m_closing = TRUE;
    if (!RunCloseFlow()) {
        // Cleared only on a refusal, so the user can try again later. After a consent it stays
        // set, and close requests that arrive during the shut-down are ignored.
        m_closing = FALSE;
        return;
    }
    CGameApp* app = GetGameApp();
    Trace("closing");
    if (app) {
        // The report takes the window handle, so it must go out before DestroyWindow.
        app->ReportToLobby(m_hWnd);
        app->StopCommThread();
    }
    DestroyWindow();
}

// ---- Lobby records

BOOL CGameFrameWnd::OnCopyData(CWnd* window, COPYDATASTRUCT* data) {
    if (!data) return FALSE;
    UINT_PTR kind = data->dwData;
    if (kind != CD_LOBBY_SNAPSHOT && kind != CD_WATCHER_JOINED && kind != CD_USER_LEFT && kind != CD_USER_INFO &&
        kind != CD_FRAME_HOOK)
        return CWnd::OnCopyData(window, data);
    std::vector<BYTE> plain;
    // The readers below work on the decoded copy, never on the sender's buffer. FALSE tells the
    // sender that the record could not be decoded.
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
    // TRUE means decoded, not accepted: a refused snapshot or an ignored record gets this answer
    // too.
    return TRUE;
}

void CGameFrameWnd::OnLobbySnapshot(const BYTE* body, size_t length) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    if (app->GetRoster().LoadLobbySnapshot(body, length)) {
        Trace("snapshot accepted");
        // Posted, because the lobby waits in its WM_COPYDATA call until this handler returns.
        // Loading the portraits and entering the game must not hold it up.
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
    // m_closeOnTimer guards the whole reaction here as well as the close in OnTimer; while it is
    // off, a departure changes nothing.
    if (!app || !m_closeOnTimer) return;
    // The record must name both this table and this lobby window; departures from other tables are
    // dropped.
    if (record.tableNo != app->GetTableNo() || static_cast<int>(record.lobbyWnd) != app->GetLobbyWnd()) return;
    // A chair the table does not have names nobody.
    if (record.chair < 0 || record.chair >= kChairRecords) return;
    Trace("user-left %d", record.userId);
    // The leave is sent for the user named in the record, not for this player, and an onlooker
    // sends none.
    if (!app->IsOnlooker() && app->GetRequester()) app->GetRequester()->SendLeaveTable(record.userId, record.chair);
    if (CGameTableView* table = GetTableViewPane()) table->ResetTable();
    OnUserQuitGame(record);
}

void CGameFrameWnd::OnUserQuitGame(const LOBBY_USER_LEFT& record) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    std::string name = app->GetRoster().GetChairDisplayName(record.chair);
    app->ShowStatusFor(Format("%s已经退出,游戏结束。", name.c_str()).c_str(), 3);
    // Matches the three seconds of the status text. A second departure in that time restarts the
    // timer under the same id instead of adding another.
    m_closeTimer = SetTimer(kCloseTimer, 3000);
}

void CGameFrameWnd::ForwardUserDetails(const USER_RECORD& record) {
    Trace("user-info %d", record.userId);
    // The message carries a writable pointer, so receivers get a copy. SendMessage returns only
    // after they have run, so the local lives long enough, but nobody may keep the pointer.
    USER_RECORD copy = record;
    SendMessage(WM_SHOW_USER_INFO, reinterpret_cast<WPARAM>(&copy));
}

// ---- Entering the game

LRESULT CGameFrameWnd::OnLobbyDataAccepted(WPARAM, LPARAM) {
    CGameApp* app = GetGameApp();
    if (!app) return 0;
    const UINT period = NoticeTimerPeriod(app->GetRoster().GetRoomInfo().noticeIntervalSeconds);
    // A period of 0 means no notice timer, and then no notices are fetched.
    if (period) m_noticeTimer = SetTimer(kNoticeTimer, period);
    app->LoadChairPortraits();
    PostMessage(WM_ENTER_GAME);
    return 0;
}

LRESULT CGameFrameWnd::OnEnterGame(WPARAM, LPARAM) {
    CGameApp* app = GetGameApp();
    CGameRequester* requester = app ? app->GetRequester() : nullptr;
    if (!requester) return 0;
    std::string text;
    // Non-zero means success here, the opposite of SendLeaveGame, where it means refusal.
    if (requester->SendEnterGame(text)) {
        Trace("entered");
        SendMessage(WM_TABLE_READY);
        StartStatsTimerDefault();
        return 0;
    }
    Trace("enter refused");
    // The text comes from the failed call. This thread then handles no messages for three seconds,
    // and the posted WM_CLOSE goes through the usual close flow.
    app->ShowStatus(text.c_str(), TRUE);
    ::Sleep(3000);
    PostMessage(WM_CLOSE);
    return 0;
}

// ---- Server messages

void CGameFrameWnd::OnConnectionLost() {
    CGameApp* app = GetGameApp();
    if (!app) return;
    // The lobby reads the flag from the report: a dropped game is one that was running.
    app->SetDroppedFlag(app->IsGameRunning());
    app->DisconnectServer();
    std::string text = "与服务器连接断开。";
    int extraHeight = 0;
    // Only a seated player in a running round is told the area and room to return to; onlookers
    // and idle tables keep the short text.
    if (app->IsGameRunning() && !app->IsOnlooker()) {
        text = Format("断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。", app->GetRoster().GetAreaName().c_str(),
                      app->GetRoster().GetRoomName().c_str());
        extraHeight = 16;
    }
    Trace("connection lost");
    if (CGameTableView* table = GetTableViewPane()) {
        table->ResetTable();
        // The game ends with the connection: no clock runs out behind the box and plays on it.
        table->StopClockTimer();
    }
    if (AfxGetMainWnd())
        app->ShowCountdownMessage(text.c_str(), "确定", "取消", 30, 65, extraHeight, 0, FALSE, FALSE);
}

LRESULT CGameFrameWnd::OnSocketMessage(WPARAM wParam, LPARAM lParam) {
    auto* context = reinterpret_cast<MSG_CONTEXT*>(wParam);
    auto* record = reinterpret_cast<MSG_RECORD*>(lParam);
    CGameApp* app = GetGameApp();
    CGameRequester* requester = app ? app->GetRequester() : nullptr;
    CGameNotifyHandler* handler = app ? app->GetNotifyHandler() : nullptr;
    if (context && record && requester) {
        DWORD id = record->header.messageId;
        // Records of a connection that is gone (a disconnect, or one under a modal box) are dropped.
        bool current = context->connectionId != 0 && context->connectionId == requester->GetConnectionId();
        // Zero never counts as current, so two unset ids do not match each other. A lost
        // connection is handled even without a notify handler, and a record without data is passed
        // on with length 0.
        if (current && (id == NTF_CONNECTION_CLOSED || id == NTF_CONNECTION_ERROR))
            OnConnectionLost();
        else if (current && handler)
            handler->OnNotify(static_cast<int>(id), record->data, record->data ? record->dataLength : 0);
    }
    // Reached on every path, also for dropped records. The handler's data goes with the record, so
    // it must copy what it wants to keep.
    FreeSocketMessage(WM_SOCKET_MESSAGE, wParam, lParam);
    return 0;
}

LRESULT CGameFrameWnd::OnBrowserDone(WPARAM wParam, LPARAM) {
    delete reinterpret_cast<URL_OPEN_PARAM*>(wParam);
    if (CGameApp* app = GetGameApp()) app->ShowStatus(nullptr, FALSE);
    return 0;
}

// ---- Notices

void CGameFrameWnd::StartNoticeDownload() {
    CGameApp* app = GetGameApp();
    if (!app) return;
    // One download at a time: an unfinished record makes this tick do nothing. Finished records
    // stay in the list until FreeNoticeDownloads.
    for (const auto& running : m_noticeDownloads)
        if (!running->finished) return;
    const LOBBY_ROOM_INFO& room = app->GetRoster().GetRoomInfo();
    auto record = std::make_shared<NOTIFY_DOWNLOAD>();
    record->frame = m_hWnd;
    record->baseAddress = app->GetRoster().GetNoticeHost();
    // For game 12 this is /notify/game/12.txt. With noticeFileNo 7 and m_noticeSequence at 2, the
    // local name is the temporary folder followed directly by 7_12_3.txt.
    record->remotePath = Format("/notify/game/%d.txt", app->GetGameId());
    // A name of its own, so that downloads never share a file.
    record->localFile = Format("%s%d_%d_%u.txt", static_cast<const char*>(app->GetTempDir()), room.noticeFileNo,
                               app->GetGameId(), ++m_noticeSequence);
    // Kept before the thread starts, since OnNotifyFileReady accepts only records in this list. A
    // failed start is marked finished, or it would block every later tick.
    m_noticeDownloads.push_back(record);
    if (!StartNoticeThread(record, WM_NOTIFY_DOWNLOADED)) record->finished = TRUE;
}

LRESULT CGameFrameWnd::OnNotifyFileReady(WPARAM, LPARAM lParam) {
    // The posted pointer is only compared until it is found in the list, because its record may
    // have been released in the meantime.
    const auto* posted = reinterpret_cast<const NOTIFY_DOWNLOAD*>(lParam);
    NOTIFY_DOWNLOAD* record = nullptr;
    for (const auto& kept : m_noticeDownloads)
        if (kept.get() == posted) record = kept.get();
    if (!record || !record->done) return 0;
    std::string text;
    if (FILE* file = fopen(record->localFile.c_str(), "rb")) {
        char chunk[1024];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
        fclose(file);
    }
    remove(record->localFile.c_str());
    // Clearing the flag makes a repeated message for the same record stop at the check above, as
    // the file has been removed.
    record->done = FALSE;
    if (!text.empty()) ShowNoticeText(text.c_str());
    return 0;
}

void CGameFrameWnd::FreeNoticeDownloads() {
    // A thread still running keeps its own share and finds the window gone.
    m_noticeDownloads.clear();
}

void CGameFrameWnd::ShowNoticeText(const char* text) {
    (void)text;
}

// ---- Skins

int CGameFrameWnd::GetPlayerAreaHeight() {
    CGameApp* app = GetGameApp();
    BOOL compact = app && app->IsSmallScreen();
    // The fixed heights equal the formula below with one chair: 16 + 56 = 72 and 32 + 72 = 104.
    if (app && !app->IsOnlooker() && app->GetRoster().IsAnonymousRoom()) return compact ? 72 : 104;
    int n = app ? app->GetMaxChairCount() : 4;
    if (n > 4) n = 4;
    // Four chairs give 4 * 32 + 72 = 200, or 4 * 16 + 56 = 120 on a small screen; more chairs add
    // nothing.
    return compact ? 16 * n + 56 : 32 * n + 72;
}

LRESULT CGameFrameWnd::OnShowSkinMenu(WPARAM wParam, LPARAM) {
    CSkinManager* skins = GetAppSkinManager();
    if (!skins) return 1;
    CRect frame;
    GetWindowRect(&frame);
    const RECT* anchor = reinterpret_cast<const RECT*>(wParam);
    // A frame reaching past the screen would put the menu out of sight: with its right edge at
    // 1400 on a 1280 wide screen, x is 1280. The anchor's bottom is taken relative to the frame's
    // top.
    int x = std::min<int>(frame.right, ::GetSystemMetrics(SM_CXSCREEN));
    int y = frame.top + (anchor ? anchor->bottom : 0);
    UINT command = skins->TrackSkinMenu(x, y, GetDialogBarWindow() ? GetDialogBarWindow() : this);
    // Zero means nothing was chosen. The command is posted, so the skin change starts after the
    // menu handling is over.
    if (command > 0) PostMessage(WM_APPLY_SKIN, command);
    return 1;
}

LRESULT CGameFrameWnd::OnSkinCommand(WPARAM wParam, LPARAM) {
    CGameApp* app = GetGameApp();
    CSkinManager* skins = GetAppSkinManager();
    if (!app || !skins) return 0;
    CWaitCursor wait;
    const UINT command = static_cast<UINT>(wParam);
    if (command == kSkinMenuMore) {
        app->OpenUrl(app->GetSkinWebUrl(), FALSE);
        return 0;
    }
    // Valid commands run from kSkinMenuFirst up to, but not including, kSkinMenuFirst +
    // kSkinMenuMaxSkins; the offset is the index into the mapped paths.
    if (command < kSkinMenuFirst || command >= kSkinMenuFirst + kSkinMenuMaxSkins) return 0;
    std::string path = skins->GetMappedPath(static_cast<int>(command - kSkinMenuFirst));
    // An unmapped entry, a missing skin and the skin already in use all end here, before the
    // window is hidden.
    if (path.empty() || !PathExists(path.c_str(), FALSE) || skins->IsCurrentSkin(path.c_str())) return 0;
    Trace("skin change %s", path.c_str());
    // Hidden while the look changes (iconifying is asynchronous under X11).
    ShowWindow(SW_HIDE);
    // The timer carries no path, so the choice is stored for OnTimer to read before it calls
    // ApplySkin.
    skins->SetChosenPath(path);
    SetTimer(kApplySkinTimer, 1);
    return 0;
}

void CGameFrameWnd::ApplySkin(const char* path) {
    CSkinManager* skins = GetAppSkinManager();
    if (skins && path && *path) {
        skins->SetSkinPath(path);
        // The wait dialog belongs to the communication thread and may not exist; when it does, it
        // is sent the path separately.
        HWND wait = g_pCommThread ? g_pCommThread->GetWaitDialogWindow() : nullptr;
        if (wait) SendSkinPath(wait, path);
        SkinChange(path, 1);
        OnSkinChanged();
    }
    // Outside the condition on purpose: OnSkinCommand hid the window, and it must come back even
    // when no skin was applied.
    ShowWindow(SW_SHOW);
    CRect rect;
    GetWindowRect(&rect);
    // The window's size has not changed, so no WM_SIZE is due; sending one runs the layout again
    // under the new skin.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
    Invalidate(TRUE);
}
