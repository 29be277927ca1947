/*
 * Runs the game's application object from start to exit: it reads the session from the command
 * line, starts a communication thread that shows status texts and receives lobby answers, connects
 * to the game server and trades window messages with the lobby program. The session is kept in
 * m_roster, and the lobby reports, room switches and relaunch command lines are built from it.
 * g_pCommThread is shared state: it must be running before the connection is made, and once it is
 * null the status calls do nothing. A relaunch is only recorded by the destructor and is carried
 * out after the object is gone.
 */
#include "app/game_app.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app/chat_messages.h"
#include "app/comm_thread.h"
#include "app/countdown_box.h"
#include "app/lobby_cipher.h"
#include "app/lobby_messages.h"
#include "app/lobby_paths.h"
#include "app/game_table_view.h"
#include "app/seat_layout.h"
#include "app/main_frame.h"
#include "app/sign_requests.h"
#include "app/trace.h"
#include "app/url_query.h"
#include "net/log.h"
#include "net/msg_socket.h"
#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/base/url.h"
#include "platform/ipc/ipc.h"
#include "res/dialogs.h"

// Handed to posix_spawn so that started programs inherit this process's environment; POSIX leaves
// the declaration to the program.
extern char** environ;

namespace {

constexpr DWORD kLogFlags = 0xA001D;
// How long a failure text stays up before ConnectServer gives up; the FALSE it then returns makes
// InitInstance fail as well.
constexpr DWORD kFailurePauseMs = 3000;
constexpr DWORD kCommThreadStopMs = 1000;
// Upper bound for the wait on the thread's windows. Start-up goes on after it whatever the wait
// returned.
constexpr DWORD kCommThreadStartMs = 5000;

// The arguments joined by spaces, without the program name. Must be filled before InitInstance,
// which parses it.
std::string g_commandLine;
// FALSE makes AskUser write its question to stderr and pick the answer itself, so no box waits for
// a user.
BOOL g_interactive = TRUE;

// The attribute lets the compiler check the arguments against the format. Results are cut to 1023
// bytes plus the NUL.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

// Starts at 1 to skip the program name. The borders between arguments are lost: "a" and "b c" are
// stored as "a b c", the single text that the lobby parser expects.
void SetProcessArguments(int argc, char** argv) {
    g_commandLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1) g_commandLine += ' ';
        g_commandLine += argv[i];
    }
}

void SetInteractive(BOOL interactive) {
    g_interactive = interactive;
}

std::string GetProcessCommandLine() {
    return g_commandLine;
}

// A function-local static outlives the application object, so what ~CGameApp records here can
// still be read after the object has been destroyed.
PENDING_RELAUNCH& PendingRelaunch() {
    static PENDING_RELAUNCH pending;
    return pending;
}

// The whole argument text becomes one argv[1], with no shell and no splitting at spaces; an empty
// text is still passed as an empty argument. TRUE means that the process was started, not that it
// succeeded, and nobody waits for it here.
BOOL StartProgram(const std::string& program, const std::string& argument) {
    std::string path = NativePath(program.c_str());
    std::string arg = argument;
    // posix_spawn takes writable char pointers, so they point into local strings that must live
    // through the call. The null ends the list.
    std::vector<char*> argv = {path.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        WriteLog("cannot start %s", program.c_str());
        return FALSE;
    }
    return TRUE;
}

// Null when there is no application object yet or when it is of another class, so callers can test
// the result.
CGameApp* GetGameApp() {
    return dynamic_cast<CGameApp*>(AfxGetApp());
}

// ---- Construction

CGameApp::CGameApp(const char* shortName, int defaultPort, int majorVersion, int minorVersion)
    : CWinApp(nullptr),
      m_ownMajor(majorVersion),
      m_ownMinor(minorVersion),
      m_defaultPort(defaultPort),
      m_shortName(shortName) {
    // A height of exactly 600 still counts as small: 800x600 gives 1, 1024x768 gives 0.
    m_smallScreen = GetSystemMetrics(SM_CYSCREEN) <= 600 ? 1 : 0;
    CreatePortraitLists();
}

CGameApp::~CGameApp() {
    // The communication thread has ended (ExitInstance), so no answer can arrive any more.
    FreeSignRequests();
    // Members are destroyed only after this body, so Relaunch can still read the session in
    // m_roster.
    if (m_relaunch) Relaunch();
}

// ---- Start-up

BOOL CGameApp::InitInstance() {
    // The log comes first because the next steps may already write to it.
    InitLog("Game", kLogFlags);
    LoadCurrentSkin();
    // Not fatal: the failure is logged and start-up goes on, since the methods that talk to the
    // lobby test its window before using it.
    if (!InitWindowIpc()) WriteLog("the lobby cannot be reached: %s", GetWindowRegistryError().c_str());
    // Ends the start before the thread, the socket window class or the connection exist.
    if (!ParseCommandLine()) return FALSE;
    BYTE key[kLobbyKeyBytes];
    ReadLobbyKeySetting(GetLobbyIniPath(), key);
    SetLobbyKey(key);
    memset(key, 0, sizeof key);
    SetCountdownBoxTitle(GetGameTitle());
    // The builder captures this, so it may only be called while the application object lives. With
    // `sign` set it goes through RequestSign and can block while the lobby answers.
    SetCountdownUrlBuilder([this](const std::string& link, bool sign) {
        return std::string(BuildUrl(link.c_str(), sign ? TRUE : FALSE).GetString());
    });
    RegisterSocketWindowClass();
    // Sockets need no start-up here; the socket layer reports its own failures.
    if (!StartCommThread()) {
        AskUser("通讯线程创建失败。", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // Comes after StartCommThread because ConnectServer shows its progress through that thread and
    // gives the connection its id.
    return ConnectServer();
}

BOOL CGameApp::ParseCommandLine() {
    return ParseCommandLineText(GetProcessCommandLine().c_str());
}

// Stores the session in the roster on success. On failure the roster is left as it was, the user
// is offered the lobby instead, and the FALSE ends the start whichever answer is given.
BOOL CGameApp::ParseCommandLineText(const char* commandLine) {
    SESSION_ARGS args;
    if (!ParseLobbyCommandLine(commandLine, m_defaultPort, &args)) {
        Trace("too-few-fields");
        if (AskUser("该程序必须从游戏大厅中启动,是否启动游戏大厅？", MB_YESNO | MB_ICONINFORMATION) == IDYES)
            StartLobby();
        return FALSE;
    }
    m_roster.SetSession(args);
    Trace("session game=%d room=%d user=%d table=%d chair=%d onlooker=%d relaunched=%d port=%d a=%d b=%d",
          args.gameId, args.roomId, args.userId, args.tableNo, args.chairNo, args.onlooker, args.relaunched,
          args.port, args.roomOptionsA, args.roomOptionsB);
    return TRUE;
}

// Works in two stages, the connection itself and then the version check. Either failure shows its
// reason, pauses, reports to the lobby with no window and returns FALSE; success clears the status
// text.
BOOL CGameApp::ConnectServer() {
    CGameConnection* connection = GetConnection();
    if (!connection) return FALSE;
    ShowStatus("正在连接游戏服务器......", TRUE);
    // The application, proxy settings, packet key and thread to notify are all set before the
    // connection is opened.
    connection->SetApp(this);
    connection->ReadProxySettings(GetLobbyIniPath());
    connection->SetPacketKey();
    connection->SetNotifyThread(g_pCommThread ? g_pCommThread->m_nThreadID : 0);
    BOOL proxyFailed = FALSE;
    SESSION_ARGS session = m_roster.GetSession();
    std::string text;
    if (!connection->ConnectServer("", session.serverHost, session.port, &proxyFailed)) {
        connection->GetConnectFailureText(text, proxyFailed);
        ShowStatus(text.c_str(), TRUE);
        Trace("connect-failed");
        // Blocks this thread only; the status text is shown by the communication thread and stays
        // readable meanwhile.
        Sleep(kFailurePauseMs);
        ReportToLobby(nullptr);
        return FALSE;
    }
    // Fills m_requiredMajor and m_requiredMinor, which ReportToLobby sends on, so a version
    // failure tells the lobby which version the server wants.
    if (!connection->SendCheckVersion(text, &m_requiredMajor, &m_requiredMinor)) {
        ShowStatus(text.c_str(), TRUE);
        Trace("version-failed %d.%d", m_requiredMajor, m_requiredMinor);
        Sleep(kFailurePauseMs);
        ReportToLobby(nullptr);
        return FALSE;
    }
    ShowStatus(nullptr, FALSE);
    Trace("connected");
    return TRUE;
}

// Does nothing without a connection object. Both LeaveGame and ExitInstance call it, so it can run
// twice in one session.
void CGameApp::DisconnectServer() {
    if (CGameConnection* connection = GetConnection()) connection->Disconnect();
}

// ---- Shut-down

int CGameApp::ExitInstance() {
    UnloadCurrentSkin();
    // The thread and the connection go first: both still use the log and the socket window class.
    StopCommThread();
    DisconnectServer();
    // Start-up may have failed before a main window was made, and a closed window may have no
    // handle left, hence both tests.
    if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->DestroyWindow();
    // Has to follow StopCommThread, which may still write a line to the log.
    ExitLog();
    UnregisterSocketWindowClass();
    Trace("exit");
    return CWinApp::ExitInstance();
}

// ---- The communication status thread

BOOL CGameApp::StartCommThread() {
    // A second call keeps the running thread and reports success.
    if (g_pCommThread) return TRUE;
    // Created suspended so that m_bAutoDelete and g_pCommThread are both set before the thread
    // runs its first instruction.
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) return FALSE;
    // Kept until it is stopped, so the stopping side always has a valid handle to wait on.
    thread->m_bAutoDelete = FALSE;
    g_pCommThread = static_cast<CGameCommThread*>(thread);
    thread->ResumeThread();
    // What follows names the thread's windows at once (a sign request's answer window, a new skin for
    // the dialog), so they must exist first.
    g_pCommThread->WaitStarted(kCommThreadStartMs);
    return TRUE;
}

// Asks the thread to quit and waits a bounded time. Either this method deletes the thread object
// or, after a successful Detach, the thread does; never both.
void CGameApp::StopCommThread() {
    CGameCommThread* thread = g_pCommThread;
    if (!thread) return;
    // Cleared before the quit message, so that ShowStatus, RequestSign and the others stop using a
    // thread that is about to end.
    g_pCommThread = nullptr;
    thread->PostThreadMessage(WM_COMM_QUIT, 0, 0);
    if (WaitForSingleObject(thread->m_hThread, kCommThreadStopMs) != WAIT_OBJECT_0) {
        // Killing it could leave a lock held or a record half freed: it is left to end by itself and
        // then deletes its own object. It has its quit message and ends as soon as it is free.
        WriteLog("the communication thread did not end within a second and is left to end by itself");
        // After a successful Detach the object belongs to the thread and must not be touched here.
        // Otherwise it is still ours and is deleted below.
        if (thread->Detach()) return;
    }
    delete thread;
}

// Posts a heap copy of the text, because the post returns before the thread has read it and the
// caller's buffer may be gone by then. A null text or show == FALSE posts the same message with no
// text.
void CGameApp::ShowStatus(const char* text, BOOL show) {
    if (!g_pCommThread) return;
    if (show && text) {
        // A failed post frees the copy itself.
        PostThreadMessageOwned(g_pCommThread->m_nThreadID, WM_COMM_STATUS_TEXT,
                               reinterpret_cast<WPARAM>(NewStatusText(text)), 0, FreeStatusTextMessage);
    } else {
        g_pCommThread->PostThreadMessage(WM_COMM_STATUS_TEXT, 0, 0);
    }
}

// Sends the same message as ShowStatus, with the number of seconds in lParam where ShowStatus
// passes 0. FALSE when there is no thread or the post failed.
BOOL CGameApp::ShowStatusFor(const char* text, int seconds) {
    if (!g_pCommThread) return FALSE;
    return PostThreadMessageOwned(g_pCommThread->m_nThreadID, WM_COMM_STATUS_TEXT,
                                  reinterpret_cast<WPARAM>(NewStatusText(text)), seconds, FreeStatusTextMessage);
}

// ---- The lobby

HWND CGameApp::GetLobbyWindow() const {
    // Looked up on each call and not cached, as the lobby can come and go while the game runs.
    // Callers test the result with IsWindow.
    return RegistryHandleToHwnd(static_cast<DWORD>(GetLobbyWnd()));
}

// The communication thread is told first and independently of the lobby, so it learns its target
// even when no lobby is running.
void CGameApp::AnnounceMainWindow(HWND window) {
    if (g_pCommThread) g_pCommThread->PostThreadMessage(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(window), 0);
    HWND lobby = GetLobbyWindow();
    if (!::IsWindow(lobby)) return;
    DWORD_PTR ignored = 0;
    // Sent with a time limit so that a lobby that does not respond cannot hang the game; the
    // outcome is not used.
    SendMessageTimeout(lobby, WM_LOBBY_GAME_WINDOW, reinterpret_cast<WPARAM>(window), GetTableNo(), SMTO_NORMAL,
                       kLobbySendTimeoutMs, &ignored);
}

// Sends the lobby the seat, the required version and the window. A null window is reported as 0,
// as after a failed connection. Nothing is sent once a relaunch is pending.
void CGameApp::ReportToLobby(HWND window) {
    if (m_relaunch) return;
    HWND lobby = GetLobbyWindow();
    if (!::IsWindow(lobby)) return;
    STATUS_REPORT report{};
    // The lobby is another process, so it gets the exposed handle and not this process's own
    // window pointer.
    report.window = window ? GetExposedHandle(window) : 0;
    report.userId = GetUserId();
    report.tableNo = GetTableNo();
    report.chair = GetChairNo();
    report.requiredMajor = m_requiredMajor;
    report.onlooker = IsOnlooker();
    report.dropped = m_dropped;
    report.gameId = GetGameId();
    report.requiredMinor = m_requiredMinor;
    report.roomId = GetRoomId();
    // The record is the same for both kinds; m_dropped only chooses the message number, which also
    // goes into the encoding, so the two must agree.
    UINT_PTR kind = m_dropped ? CD_DROPPED_REPORT : CD_STATUS_REPORT;
    // `data` points into this vector, which must live until the send returns. The length is taken
    // from the encoded body, which need not be as long as the record.
    std::vector<BYTE> body = EncodeLobbyRecord(kind, &report, sizeof report);
    COPYDATASTRUCT data{kind, static_cast<DWORD>(body.size()), body.data()};
    DWORD_PTR ignored = 0;
    SendMessageTimeout(lobby, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data),
                       SMTO_NORMAL, kLobbySendTimeoutMs, &ignored);
}

// Creates a numbered request, posts its number to the lobby and blocks for up to kSignWaitMs until
// the answer is filed under that number. An empty string stands for each failure: no lobby, no
// request, no answer window or a failed post.
CString CGameApp::RequestSign() {
    HWND lobby = GetLobbyWindow();
    if (!::IsWindow(lobby)) return CString();
    CWaitCursor wait;
    uint32_t reference = CreateSignRequest(GetUserId());
    // The answer goes to a window of the communication thread, because this thread is about to
    // block in WaitSignRequest.
    HWND answerTo = g_pCommThread ? g_pCommThread->GetWaitWindow() : nullptr;
    if (!reference || !answerTo) return CString();
    if (!::PostMessage(lobby, WM_LOBBY_SIGN_REQUEST, reinterpret_cast<WPARAM>(answerTo), reference))
        return CString();
    return CString(WaitSignRequest(reference, kSignWaitMs).c_str());
}

// Finds the lobby's frame by window class, not through the handle GetLobbyWindow uses. The message
// is dropped silently when there is no such window.
void CGameApp::PostToLobbyFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND frame = ::FindWindow(LOBBY_FRAME_CLASS, nullptr);
    if (frame && ::IsWindow(frame)) ::PostMessage(frame, message, wParam, lParam);
}

// FALSE means that the roster refused the room. A missing or unresponsive lobby still gives TRUE,
// so the result does not prove that a switch is under way.
BOOL CGameApp::RequestRoomSwitch(int targetRoomId) {
    ROOM_SWITCH_REQUEST request;
    if (!m_roster.BuildRoomSwitchRequest(targetRoomId, IsGameRunning() ? TRUE : FALSE, &request)) return FALSE;
    HWND lobby = GetLobbyWindow();
    if (!::IsWindow(lobby)) return TRUE;
    std::vector<BYTE> body = EncodeLobbyRecord(CD_ROOM_SWITCH, &request, sizeof request);
    COPYDATASTRUCT data{CD_ROOM_SWITCH, static_cast<DWORD>(body.size()), body.data()};
    DWORD_PTR ignored = 0;
    // The game closes only if the lobby took the request in time; otherwise the player keeps the
    // table. WM_CLOSE is posted, so this method returns before the window starts to close.
    if (SendMessageTimeout(lobby, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kLobbySendTimeoutMs,
                           &ignored) &&
        m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
    return TRUE;
}

BOOL CGameApp::SwitchToPreviousRoom() {
    int target = m_roster.FindNeighbourRoom(TRUE, IsGameRunning() ? TRUE : FALSE);
    // No qualifying neighbour: nothing is asked of the lobby.
    return target >= 0 ? RequestRoomSwitch(target) : FALSE;
}

// Differs from SwitchToPreviousRoom only in the direction flag. A negative target means no
// neighbour; 0 is a valid room number.
BOOL CGameApp::SwitchToNextRoom() {
    int target = m_roster.FindNeighbourRoom(FALSE, IsGameRunning() ? TRUE : FALSE);
    return target >= 0 ? RequestRoomSwitch(target) : FALSE;
}

// Reads the session as it stands in the roster, so changes meant for the new process must be
// stored there first, as Relaunch does.
std::string CGameApp::GetRelaunchCommandLine() const {
    return BuildRelaunchCommandLine(m_roster.GetSession());
}

void CGameApp::Relaunch() {
    SESSION_ARGS session = m_roster.GetSession();
    // The new process takes part as a player even if this one was looking on, and is marked as
    // relaunched.
    session.onlooker = 0;
    session.relaunched = 1;
    m_roster.SetSession(session);
    char path[1024] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    // main starts it once this object is gone.
    PENDING_RELAUNCH& pending = PendingRelaunch();
    pending.wanted = true;
    pending.program = path;
    pending.commandLine = GetRelaunchCommandLine();
    Trace("relaunch %s", pending.commandLine.c_str());
}

// Unlike Relaunch, this starts the second process at once, while this one is still running, and
// passes the caller's text instead of a command line built from the session. The stored session is
// changed all the same.
void CGameApp::RunSelf(const char* arguments) {
    SESSION_ARGS session = m_roster.GetSession();
    session.onlooker = 0;
    session.relaunched = 1;
    m_roster.SetSession(session);
    char path[1024] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    std::string text = arguments ? arguments : "";
    // Cuts at 1023 bytes without splitting a two-byte GBK character: if the cut would fall inside
    // one, the text ends a byte earlier.
    text.resize(GbkCutLength(text.c_str(), 1023));
    StartProgram(path, text);
}

void CGameApp::StartLobby() {
    std::string lobby = GetLobbyExePath();
    if (lobby.empty()) {
        WriteLog("no lobby program is recorded");
        return;
    }
    std::string path = NativePath(lobby.c_str());
    // The lobby gets its path and nothing else, whereas StartProgram would add an argv[1] even for
    // an empty text.
    std::vector<char*> argv = {path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        WriteLog("cannot start the lobby");
    Trace("lobby-started %d", pid ? 1 : 0);
}

void CGameApp::LeaveGame() {
    // The leave request and the table reset belong to the table's pieces; the connection goes here.
    DisconnectServer();
}

// ---- Roster hooks

BOOL CGameApp::ApplyTableAssignment(const BYTE* body, size_t length) {
    return m_roster.ApplyTableAssignment(body, length);
}
BOOL CGameApp::ApplyTableMove(const BYTE* body, size_t length) {
    return m_roster.ApplyTableMove(body, length);
}
// The roster takes the snapshot first and hands back the part that describes a running round, if
// there is one. The portraits are loaded after that, since the chairs are known only then. If the
// roster refuses the data, nothing else is changed here.
BOOL CGameApp::ApplyTableSnapshot(const BYTE* data, size_t length) {
    const BYTE* round = nullptr;
    size_t roundLength = 0;
    if (!m_roster.ApplyTableSnapshot(data, length, &round, &roundLength)) return FALSE;
    LoadChairPortraits();
    if (roundLength > 0) {
        // Round data means that play is already going on: a seated player is coming back to it, an
        // onlooker is merely watching.
        m_rejoined = IsOnlooker() ? 0 : 1;
        // The block is one snapshot long; a longer reply must not run past it.
        if (BYTE* block = GetRoundStateBlock()) memcpy(block, round, std::min(roundLength, kRoundStateBlockBytes));
    }
    return TRUE;
}
BOOL CGameApp::UpdateChairNames(const BYTE* body, size_t length) {
    return m_roster.UpdateChairNames(body, length);
}
BOOL CGameApp::SetChairWealth(const BYTE* body, size_t length) {
    return m_roster.SetChairWealth(body, length);
}
BOOL CGameApp::SetChairWealthEx(const BYTE* body, size_t length) {
    return m_roster.SetChairWealthEx(body, length);
}
BOOL CGameApp::AddChairScore(const BYTE* body, size_t length) {
    return m_roster.AddChairScore(body, length);
}
BOOL CGameApp::SetUserClothes(const BYTE* body, size_t length) {
    return m_roster.SetUserClothes(body, length);
}
BOOL CGameApp::SetUserMembership(const BYTE* body, size_t length) {
    return m_roster.SetUserMembership(body, length);
}

// Returns the timer's id and not a plain 0 or 1, which is why callers turn it into TRUE or FALSE
// before passing it on. Without a table view no round can be running.
int CGameApp::IsGameRunning() {
    // The table view's clock timer runs while a round is played.
    CGameTableView* view = CSeatLayout::GetTableView();
    return view ? static_cast<int>(view->GetClockTimer()) : 0;
}

// ---- Silver and subsidy answers

namespace {

// Both silver answers carry the player's silver at 8 and the room's limit at 12; the texts take their
// difference in 64 bits, as a hostile answer may hold any two values.
bool ReadSilverLimit(const BYTE* data, size_t length, int* own, int* limit) {
    // 16 is the end of the second field, 12 + 4. A shorter answer leaves both outputs untouched,
    // and the callers then show nothing.
    if (!data || length < 16) return false;
    // Copied bytewise because the message body need not be aligned for an int.
    memcpy(own, data + 8, 4);
    memcpy(limit, data + 12, 4);
    return true;
}

}  // namespace

// Shows the plain text in a box that does not block when silver cannot be transferred, and
// otherwise the transfer text in a modal box, which holds the caller until it closes.
void CGameApp::ShowSilverAdvice(const char* plainText, const std::string& transferText) {
    if (!CanTransferSilver()) {
        ShowCountdownMessage(plainText, "确定", "取消", 10, 65, 0, 0, FALSE, FALSE);
        return;
    }
    int seconds = 10;
    // This program has no safe-box pane: OK only closes the box.
    CountdownMessageBox(transferText.c_str(), "确定", "取消", &seconds, 33, 0, 0, FALSE, FALSE);
}

void CGameApp::OnTooLittleSilver(const BYTE* data, size_t length) {
    int own = 0, minimum = 0;
    if (!ReadSilverLimit(data, length, &own, &minimum)) return;
    // With a minimum of 1000 and 300 carried, the text says that 700 are still lacking. The cast
    // comes before the subtraction, so the difference is computed in 64 bits.
    ShowSilverAdvice("客官您的银子不够啦，取点银子再来吧！",
                     Format("本房间最少需携带银子%d两\r\n您只携带了%d两\r\n仍少了%lld两,是否从保险箱划银？",
                            minimum, own, static_cast<long long>(minimum) - own));
}

void CGameApp::OnTooMuchSilver(const BYTE* data, size_t length) {
    int own = 0, maximum = 0;
    if (!ReadSilverLimit(data, length, &own, &maximum)) return;
    // The difference is taken the other way round here: 5000 carried against a limit of 2000 gives
    // 3000 too much.
    ShowSilverAdvice("客官，您的银子也太多了，快去存起来吧！",
                     Format("本房间最多可携带银子%d两\r\n您携带了%d两\r\n仍超了%lld两,是否将银子存入保险箱？",
                            maximum, own, static_cast<long long>(own) - maximum));
}

// Only a failure is shown, as a chat line; an empty or null message is replaced by a standard
// text.
void CGameApp::OnSubsidyConfigResult(BOOL success, const char* message, int, const BYTE*) {
    if (success) return;
    const char* text = message && *message ? message : "获取低保活动配置失败!";
    char line[256];
    snprintf(line, sizeof line, " <z=kv系统通知> <c=255>%s\r\n", text);
    // snprintf may have cut the line at 255 bytes in the middle of a GBK character, so the end is
    // moved back to the last whole one. The index is at most 255 and stays inside the array.
    line[GbkCutLength(line, sizeof line - 1)] = 0;
    AppendChatText(line);
}

// A paid subsidy is confirmed in a modal box with one button that runs for 10 seconds. A failure
// only adds a chat line, in the manner of OnSubsidyConfigResult.
void CGameApp::OnSubsidyClaimResult(BOOL success, const char* message, int, int, int amount) {
    if (success) {
        std::string text = Format("已赠送银子%d两到%s中!", amount, "游戏");
        int seconds = 10;
        CountdownMessageBox(text.c_str(), "确定", "取消", &seconds, 65, 0, 0, TRUE, FALSE);
        return;
    }
    const char* text = message && *message ? message : "领取银子失败!";
    char line[256];
    snprintf(line, sizeof line, " <z=kv系统通知> <c=255>%s\r\n", text);
    line[GbkCutLength(line, sizeof line - 1)] = 0;
    AppendChatText(line);
}

// Returns 1 when the text was handed to the chat pane, and 0 for a null text, a main window of
// another class or a pane without a window.
int CGameApp::AppendChatText(const char* text) {
    if (!text) return 0;
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CWnd* chat = frame ? frame->GetChatPane() : nullptr;
    if (!chat || !::IsWindow(chat->GetSafeHwnd())) return 0;
    // Sent, not posted: the text stays the caller's.
    ::SendMessage(chat->GetSafeHwnd(), WM_CHAT_APPEND, reinterpret_cast<WPARAM>(text), 0);
    return 1;
}

// ---- Browser

CString CGameApp::BuildUrl(const char* address, BOOL appendSign) {
    std::string url = address ? address : "";
    if (!appendSign) return CString(url.c_str());
    // Can block while the lobby answers. If no sign comes the address is still built, with an
    // empty value: user 42 gives "uid=42&sign=".
    CString sign = RequestSign();
    return CString(AppendUrlQuery(url, Format("uid=%d&sign=%s", GetUserId(), sign.GetString())).c_str());
}

namespace {

// Owns the block it is given. With a window to notify, the block travels on in WM_BROWSER_DONE and
// must not be touched after the post; without one it is deleted here.
UINT OpenUrlThreadProc(LPVOID parameter) {
    auto* block = static_cast<URL_OPEN_PARAM*>(parameter);
    if (!OpenUrlInBrowser(block->address)) WriteLog("an address that is not a web address was not opened");
    HWND notify = block->notify;
    // A failed post frees the block itself.
    if (!notify)
        delete block;
    else
        PostMessageOwned(notify, WM_BROWSER_DONE, reinterpret_cast<WPARAM>(block), 0,
                         [](UINT, WPARAM wParam, LPARAM) { delete reinterpret_cast<URL_OPEN_PARAM*>(wParam); });
    return 0;
}

}  // namespace

// The address is built on the calling thread, including any wait for the sign, and only the
// browser start moves to a worker thread. The result is not returned; the main window hears of the
// end through WM_BROWSER_DONE.
void CGameApp::OpenUrl(const char* address, BOOL appendSign) {
    CWaitCursor wait;
    std::string shown = address ? address : "";
    // The status text shows at most 32 bytes of the address, ending on a whole character; the
    // address that is opened is not affected.
    shown.resize(GbkCutLength(shown.c_str(), 32));
    ShowStatusFor(Format("正在打开%s...", shown.c_str()).c_str(), 15);
    auto* block = new URL_OPEN_PARAM{};
    CWnd* main = AfxGetMainWnd();
    block->notify = main ? main->GetSafeHwnd() : nullptr;
    CString url = BuildUrl(address, appendSign);
    GbkCopyTruncated(block->address, sizeof block->address, url.GetString());
    CWinThread* thread = AfxBeginThread(OpenUrlThreadProc, block);
    // The thread normally takes over the block; if it was not started, the block is still ours.
    if (!thread) delete block;
}

// ---- Countdown boxes

int CGameApp::CountdownMessageBox(const char* text, const char* okCaption, const char* cancelCaption, int* seconds,
                                  int style, int extraHeight, int extraWidth, BOOL singleButton, BOOL defaultOk) {
    // Modal: returns once the box has closed. `seconds` works both ways, giving the start value
    // and receiving what the countdown had left; null means the default duration.
    CCountdownMsgBox box(nullptr, defaultOk ? IDD_COUNTDOWN_OK : IDD_COUNTDOWN);
    box.SetText(text);
    box.SetButtonTexts(okCaption, cancelCaption);
    box.SetCountdown(seconds ? *seconds : kCountdownDefaultSeconds);
    box.SetIconType(style);
    box.SetExtraHeight(extraHeight);
    box.SetExtraWidth(extraWidth);
    box.SetSingleButton(singleButton);
    box.SetDefaultOk(defaultOk);
    box.SetTextColor(0);
    Trace("box %s", text ? text : "");
    int result = static_cast<int>(box.DoModal());
    if (seconds) *seconds = box.GetCountdown();
    // Anything other than IDOK, including a dialog that could not be created, counts as IDCANCEL,
    // so callers have two cases to handle.
    result = result == IDOK ? IDOK : IDCANCEL;
    Trace("box-ended %d", result);
    return result;
}

BOOL CGameApp::ShowCountdownMessage(const char* text, const char* okCaption, const char* cancelCaption, int seconds,
                                    int style, int extraHeight, int extraWidth, BOOL singleButton, BOOL defaultOk) {
    return ShowCountdownLinkMessage(text, okCaption, cancelCaption, nullptr, FALSE, seconds, style, extraHeight,
                                    extraWidth, singleButton, defaultOk);
}

BOOL CGameApp::ShowCountdownLinkMessage(const char* text, const char* okCaption, const char* cancelCaption,
                                        const char* link, BOOL sign, int seconds, int style, int extraHeight,
                                        int extraWidth, BOOL singleButton, BOOL defaultOk) {
    // Modeless, so it lives on the heap and outlasts this call. The return value says whether the
    // box was shown, not which button was pressed. After success nothing here frees it; after a
    // failed creation it is deleted below.
    auto* box = new CCountdownLinkMsgBox;
    box->SetText(text);
    box->SetButtonTexts(okCaption, cancelCaption);
    box->SetCountdown(seconds);
    box->SetIconType(style);
    box->SetExtraHeight(extraHeight);
    box->SetExtraWidth(extraWidth);
    box->SetSingleButton(singleButton);
    box->SetDefaultOk(defaultOk);
    box->SetTextColor(0);
    // The link has to be set before the window is created; a null or empty one leaves a plain box,
    // which is what ShowCountdownMessage relies on.
    if (link && *link) box->SetLink(link, sign);
    if (!box->CreateAndShow(IDD_COUNTDOWN)) {
        delete box;
        return FALSE;
    }
    return TRUE;
}

// Without a user present the question goes to stderr, converted from GBK to UTF-8, and the
// cautious answer is returned at once.
int CGameApp::AskUser(const char* text, UINT type) {
    Trace("question %s", text);
    if (!g_interactive) {
        fprintf(stderr, "mavo: %s\n", GbkToUtf8(text ? text : "").c_str());
        // The low four bits hold the button set: MB_YESNO | MB_ICONINFORMATION is 0x44, which
        // masks to 4, MB_YESNO, and gives IDNO. ParseCommandLineText therefore does not start the
        // lobby in such a run.
        return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    }
    CString title = GetGameTitle();
    return ::MessageBox(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, text, title.IsEmpty() ? "" : title.GetString(),
                        type);
}

// ---- Paths

CString CGameApp::GetExeDir() const {
    return CString(GetModuleFolder().c_str());
}

// Makes the folder on each call, for the owner alone. If it exists already mkdir fails, which is
// ignored. The returned path is the unconverted one; NativePath is applied just for the system
// call.
CString CGameApp::GetTempDir() const {
    std::string folder = GetModuleFolder() + "temp/";
    mkdir(NativePath(folder.c_str()).c_str(), 0700);
    return CString(folder.c_str());
}

// Settings lie beside the program under its short name: "abc" gives "abc.ini" in the module
// folder.
CString CGameApp::GetIniPath() const {
    return CString((GetModuleFolder() + m_shortName.GetString() + ".ini").c_str());
}

// Empty when the setting is missing, so callers must expect an empty path.
CString CGameApp::GetSkinPath() const {
    char path[260] = {};
    GetPrivateProfileString("SKIN", "Path", "", path, sizeof path, GetIniPath());
    return CString(path);
}

// One file per user below the lobby's folder: user 42 gives "users\42.dat".
CString CGameApp::GetUserDataPath() const {
    return CString(GetLobbyPath(Format("users\\%d.dat", GetUserId()).c_str()).c_str());
}

CString CGameApp::GetLobbyIniPath() const {
    return CString(GetLobbyPath("VoruDiru.ini").c_str());
}

CString CGameApp::GetSkinWebUrl() const {
    return CString(Format("%sskin/%s/", kMakerWebBase, m_shortName.GetString()).c_str());
}

void CGameApp::SetNoticeUrl(const char* address) {
    GbkCopyTruncated(m_noticeUrl, sizeof m_noticeUrl, address);
}

// Sorts the subfolders of Sound by the first character of their names: "0..." goes to `first`,
// "1..." to `second`, others are skipped. Either list may be null. Names are appended without
// clearing the lists, in the order readdir gives, which is not sorted. A missing Sound folder adds
// nothing.
void CGameApp::GetSoundFolders(std::vector<CString>* first, std::vector<CString>* second) {
    std::string folder = NativePath((GetModuleFolder() + "Sound/").c_str());
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        // stat follows symbolic links, so a link to a folder counts as a folder; plain files and
        // entries that cannot be read are passed over.
        if (stat((folder + name).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (name[0] == '0' && first) first->push_back(CString(name.c_str()));
        if (name[0] == '1' && second) second->push_back(CString(name.c_str()));
    }
    closedir(dir);
}
