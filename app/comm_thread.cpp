/*
 * Runs a user-interface thread with two windows: a hidden top-level one that receives sign replies
 * by WM_COPYDATA, and a status box owned by it. Other threads drive it with posted thread
 * messages: server messages are passed on to a target window, and heap texts are shown in the box
 * and freed. InitInstance builds the windows, publishes their handles and sets the event
 * WaitStarted waits for; ExitInstance destroys them and drains queued messages that carry heap
 * memory. Delete and Detach settle through one atomic which side deletes the object.
 */
#include "app/comm_thread.h"

#include <cstring>

#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "app/sign_requests.h"
#include "app/trace.h"
#include "net/log.h"
#include "net/msg_socket.h"
#include "platform/ipc/ipc.h"
#include "res/dialogs.h"

CGameCommThread* g_pCommThread = nullptr;

namespace {
constexpr UINT_PTR kHideTimer = 100;

// Values of m_lifetime, which starts at kKept. Delete writes kEnded, Detach writes kDetached, and
// both act on the value they replaced.
enum : int { kKept = 0, kEnded = 1, kDetached = 2 };
std::atomic<int> g_liveThreads{0};
}  // namespace

char* NewStatusText(const char* text) {
    // Null becomes an empty heap string, not a null pointer, so posting the result shows an empty
    // box; OnWaitText hides the box for a zero wParam.
    size_t n = text ? strlen(text) : 0;
    char* copy = new char[n + 1];
    if (n) memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

void FreeStatusTextMessage(UINT, WPARAM wParam, LPARAM) {
    delete[] reinterpret_cast<char*>(wParam);
}

// ---- The hidden window

BEGIN_MESSAGE_MAP(CCommHiddenWnd, CWnd)
    ON_WM_COPYDATA()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CCommHiddenWnd::CreateHidden() {
    if (!CreateEx(0, AfxRegisterWndClass(0), "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  nullptr, nullptr))
        return FALSE;
    // A failure here is logged but not returned: the thread still starts, shows texts and relays
    // messages.
    if (!ExposeWindow(m_hWnd)) WriteLog("the lobby cannot answer sign requests: %s", GetWindowRegistryError().c_str());
    return TRUE;
}

BOOL CCommHiddenWnd::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
    return HandleSignReply(data);
}

void CCommHiddenWnd::OnDestroy() {
    UnexposeWindow(m_hWnd);
    CWnd::OnDestroy();
}

BOOL HandleSignReply(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != CD_SIGN_REPLY) return FALSE;
    std::vector<BYTE> plain;
    SIGN_REPLY reply;
    if (!DecodeLobbyRecord(data->dwData, data->lpData, data->cbData, &plain) ||
        !ReadSignReply(plain.data(), plain.size(), &reply))
        return FALSE;  // logged by the readers
    return AnswerSignRequest(reply);
}

// ---- The wait dialog

BEGIN_MESSAGE_MAP(CCommWaitDlg, CCommWaitLook)
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CCommWaitDlg::CreateHidden(CWnd* owner) {
    if (!CreateLook(owner)) return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

// SetTimer with an id already running restarts that timer, so a new timed text sets its own end: a
// text with 10 seconds, followed 4 seconds later by one with 5, is hidden at second 9.
void CCommWaitDlg::ShowText(const char* text, int seconds) {
    Trace("status %s", text ? text : "");
    Invalidate(TRUE);
    SetDlgItemText(IDC_WAIT_TEXT, text ? text : "");
    SetForegroundWindow();
    ShowWindow(SW_SHOW);
    // Negative seconds count as none.
    if (seconds > 0) m_hideTimer = SetTimer(kHideTimer, static_cast<UINT>(seconds) * 1000u);
    // Told to other threads once the box is on show.
    std::lock_guard<std::mutex> guard(m_lock);
    m_text = text ? text : "";
    m_shown = true;
}

void CCommWaitDlg::HideText() {
    ShowWindow(SW_HIDE);
    Trace("status-hidden");
    std::lock_guard<std::mutex> guard(m_lock);
    m_text.clear();
    m_shown = false;
}

// The writers take the lock after their window calls and hold it for the two fields alone, so a
// caller here does not wait on window work.
std::string CCommWaitDlg::GetShownText() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown ? m_text : std::string();
}

void CCommWaitDlg::OnTimer(UINT_PTR id) {
    if (id != kHideTimer) return;
    // A window timer repeats until it is killed.
    KillTimer(kHideTimer);
    m_hideTimer = 0;
    HideText();
}

BOOL CCommWaitDlg::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
    return HandleSignReply(data);
}

void CCommWaitDlg::OnDestroy() {
    if (m_hideTimer) KillTimer(kHideTimer);
    m_hideTimer = 0;
    CCommWaitLook::OnDestroy();
}

// ---- The thread

IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

int LiveCommThreadCount() {
    return g_liveThreads.load();
}

CGameCommThread::CGameCommThread() {
    m_started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ++g_liveThreads;
}

CGameCommThread::~CGameCommThread() {
    if (m_started) CloseHandle(m_started);
    --g_liveThreads;
}

BOOL CGameCommThread::WaitStarted(DWORD milliseconds) {
    // Waiting on the thread handle too ends the wait early when the thread dies before its windows
    // exist. The published handle, not the wait's result, decides the answer.
    HANDLE ends[2] = {m_started, m_hThread};
    if (m_started && m_hThread) WaitForMultipleObjects(2, ends, FALSE, milliseconds);
    return GetWaitWindow() ? TRUE : FALSE;
}

void CGameCommThread::Delete() {
    if (m_lifetime.exchange(kEnded) == kDetached) delete this;
}

// Whoever comes second sees the other's mark. Detach first: it replaces 0 and returns TRUE, then
// Delete replaces 2 and deletes. Delete first: it replaces 0 and keeps the object, then Detach
// replaces 1 and returns FALSE.
BOOL CGameCommThread::Detach() {
    return m_lifetime.exchange(kDetached) == kEnded ? FALSE : TRUE;
}

BEGIN_MESSAGE_MAP(CGameCommThread, CWinThread)
    ON_THREAD_MESSAGE(WM_COMM_SET_TARGET, OnSetTargetWnd)
    ON_THREAD_MESSAGE(WM_COMM_QUIT, OnQuitThread)
    ON_THREAD_MESSAGE(WM_SOCKET_MESSAGE, OnServerNotify)
    ON_THREAD_MESSAGE(WM_COMM_STATUS_TEXT, OnWaitText)
END_MESSAGE_MAP()

BOOL CGameCommThread::InitInstance() {
    m_hidden = new CCommHiddenWnd;
    if (!m_hidden->CreateHidden()) return FALSE;
    m_pMainWnd = m_hidden;
    m_waitDlg = new CCommWaitDlg;
    if (!m_waitDlg->CreateHidden(m_hidden)) return FALSE;
    // This handle is stored before m_waitWindow, because a non-null m_waitWindow is what tells
    // other threads that both are ready.
    m_waitDialogWindow = m_waitDlg->GetSafeHwnd();
    m_waitWindow = m_hidden->GetSafeHwnd();
    if (m_started) SetEvent(m_started);
    return TRUE;
}

int CGameCommThread::ExitInstance() {
    // The box goes before the window that owns it. The null and handle checks let this run after
    // an InitInstance that stopped halfway.
    if (m_waitDlg) {
        if (m_waitDlg->GetSafeHwnd()) m_waitDlg->DestroyWindow();
        delete m_waitDlg;
        m_waitDlg = nullptr;
    }
    if (m_hidden) {
        if (m_hidden->GetSafeHwnd()) m_hidden->DestroyWindow();
        delete m_hidden;
        m_hidden = nullptr;
    }
    m_pMainWnd = nullptr;
    // Server messages still queued are freed unseen.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_SOCKET_MESSAGE, WM_SOCKET_MESSAGE, PM_REMOVE))
        FreeSocketMessage(msg.message, msg.wParam, msg.lParam);
    while (::PeekMessage(&msg, nullptr, WM_COMM_STATUS_TEXT, WM_COMM_STATUS_TEXT, PM_REMOVE))
        FreeStatusTextMessage(msg.message, msg.wParam, msg.lParam);
    return CWinThread::ExitInstance();
}

void CGameCommThread::OnSetTargetWnd(WPARAM wParam, LPARAM) {
    m_target = reinterpret_cast<HWND>(wParam);
}

void CGameCommThread::OnQuitThread(WPARAM, LPARAM) {
    ::PostQuitMessage(0);
}

void CGameCommThread::OnServerNotify(WPARAM wParam, LPARAM lParam) {
    // The post frees the records itself when the target goes in the meantime, and the window manager
    // frees them when the target goes with them still queued.
    if (m_target && ::IsWindow(m_target))
        PostMessageOwned(m_target, WM_SOCKET_MESSAGE, wParam, lParam, FreeSocketMessage);
    else
        FreeSocketMessage(WM_SOCKET_MESSAGE, wParam, lParam);
}

void CGameCommThread::OnWaitText(WPARAM wParam, LPARAM lParam) {
    char* text = reinterpret_cast<char*>(wParam);
    if (!text) {
        if (m_waitDlg) m_waitDlg->HideText();
        return;
    }
    std::string copy = text;
    // Freed before the dialog is checked, so the text is released even without one.
    delete[] text;
    if (m_waitDlg) m_waitDlg->ShowText(copy.c_str(), static_cast<int>(lParam));
}
