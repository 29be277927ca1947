/*
 * Starts and ends framework threads and runs their message loops. AfxBeginThread makes a thread
 * object, whose CreateThread starts AfxThreadEntry; two events pass control back and forth so that
 * the queue, handle and id are ready before any thread code runs. The entry then runs either a
 * plain procedure or InitInstance and Run, and finally lets the object delete itself. AfxWinMain
 * takes the application object through the same loop on the calling thread. Shared state is g_app
 * for the process and t_thread for each thread, which the AfxGet functions and AfxPumpMessage
 * read.
 */
#include "platform/afx/thread.h"

#include <atomic>
#include <cstring>
#include <string>

namespace {

// The first CWinApp constructed claims this by compare-exchange, and its destructor gives it up; a
// second application object leaves it alone.
std::atomic<CWinApp*> g_app{nullptr};
// The calling thread's object, or null on a thread that was not started through this framework.
thread_local CWinThread* t_thread = nullptr;

// The application's main window as a separate object for another thread (never in the handle map).
CWnd* BorrowWindow(HWND window) {
    auto* wnd = new CWnd;
    wnd->m_hWnd = window;
    return wnd;
}

// The handle is cleared before the delete because ~CWnd acts on a window it still holds, and this
// one belongs to the application.
void ReturnWindow(CWnd* wnd) {
    if (!wnd) return;
    wnd->m_hWnd = nullptr;
    delete wnd;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

// ---- CWinThread

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter) : m_pfnThreadProc(proc), m_pThreadParams(parameter) {}

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
    if (m_hStart) ::CloseHandle(m_hStart);
    if (m_hStarted) ::CloseHandle(m_hStarted);
    // m_pMainWnd may point at the borrowed object, so it is cleared before that object is freed.
    if (m_pMainWnd == m_pInheritedMainWnd) m_pMainWnd = nullptr;
    ReturnWindow(m_pInheritedMainWnd);
    if (t_thread == this) t_thread = nullptr;
}

DWORD AfxThreadEntry(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    // The queue exists before the creator goes on, so its posts to the new thread are kept.
    MSG peek;
    ::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE);
    ::SetEvent(thread->m_hStarted);
    // The creator fills in the handle and id (and may hold a suspended start) before this goes on.
    ::WaitForSingleObject(thread->m_hStart, INFINITE);
    t_thread = thread;
    if (!thread->m_pMainWnd) {
        CWinApp* app = AfxGetApp();
        HWND main = app ? AfxSafeHwnd(app->m_pMainWnd) : nullptr;
        // The main window may already have been destroyed, in which case this thread starts
        // without one.
        if (main && ::IsWindow(main)) {
            thread->m_pInheritedMainWnd = BorrowWindow(main);
            thread->m_pMainWnd = thread->m_pInheritedMainWnd;
        }
    }
    // A procedure takes the place of the whole InitInstance and Run sequence. ExitInstance is
    // called here only when InitInstance fails, because Run calls it itself on WM_QUIT.
    int code;
    if (thread->m_pfnThreadProc)
        code = static_cast<int>(thread->m_pfnThreadProc(thread->m_pThreadParams));
    else if (!thread->InitInstance())
        code = thread->ExitInstance();
    else
        code = thread->Run();
    // A plain procedure may have had no idle call to free its temporary objects, so they are freed
    // here.
    AfxDeleteTempMaps();
    t_thread = nullptr;
    // With m_bAutoDelete set the object is gone after this call, so the exit code is kept in a
    // local.
    thread->Delete();
    return static_cast<DWORD>(code);
}

// Succeeds once per object, since m_hThread stays set after the thread ends. After a failure both
// events are closed and cleared, so the call can be made again.
BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, void* security) {
    if (m_hThread) return FALSE;
    // Both events are manual-reset and start unsignalled. m_hStart stays signalled once set, which
    // is how ResumeThread knows that the thread has started.
    m_hStart = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hStarted = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    // The creation flags passed on are 0 even for CREATE_SUSPENDED: the thread must run far enough
    // to signal m_hStarted, or the wait below would not end. It is then held on m_hStart instead.
    HANDLE handle = m_hStart && m_hStarted
                        ? ::CreateThread(security, stackSize, AfxThreadEntry, this, 0, &id)
                        : nullptr;
    if (!handle) {
        for (HANDLE* event : {&m_hStart, &m_hStarted}) {
            if (*event) ::CloseHandle(*event);
            *event = nullptr;
        }
        return FALSE;
    }
    m_hThread = handle;
    m_nThreadID = id;
    ::WaitForSingleObject(m_hStarted, INFINITE);
    // Once m_hStart is set the thread may finish and delete this object, so no member is touched
    // afterwards. A caller that needs the object longer can start it suspended and clear
    // m_bAutoDelete before ResumeThread.
    if (!(flags & CREATE_SUSPENDED)) ::SetEvent(m_hStart);
    return TRUE;
}

// Returns 1 if the thread was still waiting for its start, 0 if it had already been let go, and -1
// if CreateThread has not succeeded.
DWORD CWinThread::ResumeThread() {
    if (!m_hStart) return static_cast<DWORD>(-1);
    // Suspend counts are not kept: the thread either waits for its start or runs.
    DWORD wasSuspended = ::WaitForSingleObject(m_hStart, 0) == WAIT_OBJECT_0 ? 0 : 1;
    ::SetEvent(m_hStart);
    return wasSuspended;
}

BOOL CWinThread::SetThreadPriority(int priority) {
    m_priority = priority;
    return TRUE;
}

// The message carries no window, so the receiving loop hands it to DispatchThreadMessageEx through
// PreTranslateMessage.
BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

CWnd* CWinThread::GetMainWnd() {
    return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd;
}

BOOL CWinThread::InitInstance() {
    // A thread class says what its loop is for; the base alone has none.
    return FALSE;
}

// Idle work comes first, even before the first message. On an empty queue OnIdle(0) asks for more
// and OnIdle(1) declines, so PumpMessage then blocks until a message arrives. A message that
// IsIdleMessage accepts starts the count again at 0.
int CWinThread::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    BOOL got = ::GetMessage(&m_msgCur, nullptr, 0, 0);
    if (got == 0) return FALSE;
    // A failed read leaves nothing to dispatch, but only WM_QUIT may end the loop.
    if (got < 0) return TRUE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* msg) {
    AFX_MSGCALL call;
    call.message = msg->message;
    call.wParam = msg->wParam;
    call.lParam = msg->lParam;
    return DispatchMapMessage(call);
}

// TRUE means the message is used up and PumpMessage must not dispatch it. With an inherited main
// window, main is a plain CWnd, so the last step reaches the base version, which returns FALSE.
BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    if (!msg->hwnd) return DispatchThreadMessageEx(msg);
    CWnd* main = AfxGetMainWnd();
    HWND mainWindow = AfxSafeHwnd(main);
    if (CWnd::WalkPreTranslateTree(mainWindow, msg)) return TRUE;
    // A window outside the main window's family (a popup of its own) still lets the main window look.
    if (mainWindow && ::IsWindow(mainWindow) && ::GetAncestor(msg->hwnd, GA_ROOT) != mainWindow)
        return main->PreTranslateMessage(msg);
    return FALSE;
}

// Call 0 only asks for another; call 1 frees the temporary objects and stops. A pointer from
// CWnd::FromHandle must therefore not be kept from one message to a later one.
BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) return TRUE;
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    // Paints, repeated mouse moves at the same place and the caret's blink timer do not restart idle.
    if (msg->message == WM_PAINT || msg->message == 0x0118) return FALSE;
    if (msg->message == WM_MOUSEMOVE) {
        // The first move counts as new because no position is recorded yet. Two moves at (10, 20)
        // give TRUE, then FALSE.
        bool same = m_lastMouseValid && msg->pt.x == m_lastMouse.x && msg->pt.y == m_lastMouse.y;
        m_lastMouse = msg->pt;
        m_lastMouseValid = true;
        return same ? FALSE : TRUE;
    }
    return TRUE;
}

int CWinThread::ExitInstance() {
    // After the loop m_msgCur is the WM_QUIT message. If InitInstance failed before anything was
    // pumped it is still zeroed, and the code is 0.
    return static_cast<int>(m_msgCur.wParam);
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD flags,
                           void* security) {
    if (!threadClass) return nullptr;
    CObject* object = threadClass->CreateObject();
    auto* thread = dynamic_cast<CWinThread*>(object);
    // A class not derived from CWinThread is rejected, and the object just made from it is freed.
    if (!thread) {
        delete object;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!thread->CreateThread(flags, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD flags,
                           void* security) {
    // Without a procedure AfxThreadEntry would fall through to the base InitInstance, which ends
    // the thread at once.
    if (!proc) return nullptr;
    auto* thread = new CWinThread(proc, parameter);
    thread->SetThreadPriority(priority);
    if (!thread->CreateThread(flags, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

// ---- CWinApp

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) {
    CWinApp* expected = nullptr;
    g_app.compare_exchange_strong(expected, this);
    m_nThreadID = ::GetCurrentThreadId();
    if (!t_thread) t_thread = this;
    m_hInstance = ::GetModuleHandle(nullptr);
}

// Wait cursors still open are unwound here, so the cursor saved by the first one comes back.
CWinApp::~CWinApp() {
    CWinApp* expected = this;
    g_app.compare_exchange_strong(expected, nullptr);
    if (t_thread == this) t_thread = nullptr;
    while (m_waitCount > 0) DoWaitCursor(-1);
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // The base loop still runs, reads this WM_QUIT and leaves through ExitInstance with code 0.
    if (!m_pMainWnd) ::PostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG count) {
    return CWinThread::OnIdle(count);
}

int CWinApp::ExitInstance() {
    return CWinThread::ExitInstance();
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR cursorName) const {
    return ::LoadCursor(nullptr, cursorName);
}

// Only the outermost pair touches the saved cursor: codes 1, 1, -1, -1 take the count through 1,
// 2, 1, 0, saving at the first and restoring at the last. A -1 at count 0 is ignored.
void CWinApp::DoWaitCursor(int code) {
    if (code > 0) {
        if (m_waitCount++ == 0) m_savedCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    } else if (code < 0) {
        if (m_waitCount > 0 && --m_waitCount == 0) ::SetCursor(m_savedCursor);
    } else if (m_waitCount > 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    }
}

CWaitCursor::CWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

void CWaitCursor::Restore() {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    // The calling thread becomes the application's thread, even if the object was constructed on
    // another one.
    t_thread = app;
    app->m_nThreadID = ::GetCurrentThreadId();
    app->m_hInstance = ::GetModuleHandle(nullptr);
    app->m_cmdLine.Empty();
    for (int i = 1; i < argc && argv; ++i) {
        if (i > 1) app->m_cmdLine += ' ';
        // The arguments a and b c become a "b c" in the command line.
        bool quote = std::strpbrk(argv[i], " \t") != nullptr;
        if (quote) app->m_cmdLine += '"';
        app->m_cmdLine += argv[i];
        if (quote) app->m_cmdLine += '"';
    }
    // This points into m_cmdLine's own buffer, so m_cmdLine must stay unchanged while m_lpCmdLine
    // is in use. m_pszExeName depends on m_exeName in the same way.
    app->m_lpCmdLine = app->m_cmdLine.GetBuffer();
    if (argc > 0 && argv && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        app->m_exeName = slash ? slash + 1 : argv[0];
        app->m_pszExeName = app->m_exeName;
    }
    if (!app->m_pszAppName) app->m_pszAppName = app->m_pszExeName;
    int code;
    if (!app->InitApplication() || !app->InitInstance()) {
        // A main window made before the failure is destroyed here, since no loop will run to close
        // it.
        if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    AfxDeleteTempMaps();
    return code;
}

CWinApp* AfxGetApp() {
    return g_app.load();
}

CWinThread* AfxGetThread() {
    return t_thread;
}

CWnd* AfxGetMainWnd() {
    // A thread with an object gets that object's answer even when it is null; the application's
    // window is used only for threads without one.
    if (CWinThread* thread = AfxGetThread()) return thread->GetMainWnd();
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandle(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

BOOL AfxPumpMessage(MSG* pumped) {
    if (CWinThread* thread = AfxGetThread()) {
        BOOL more = thread->PumpMessage();
        // On WM_QUIT this hands over the exit code in wParam, which CWnd::RunModalLoop needs to
        // post the message again.
        if (pumped) *pumped = thread->m_msgCur;
        return more;
    }
    MSG msg{};
    BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
    if (pumped) *pumped = msg;
    if (got == 0) return FALSE;
    if (got < 0) return TRUE;
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}
