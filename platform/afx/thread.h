// CWinThread and CWinApp: threads with a message loop of the framework, and the one application.
//
// The loop (Run) takes each message from the thread's queue, offers it to PreTranslateMessage (the
// thread's own map for thread messages, ON_THREAD_MESSAGE; then every window from the target up its
// parents to the thread's main window, then the main window itself) and otherwise translates and
// dispatches it. When the queue is empty, OnIdle runs; the second idle call frees the thread's
// temporary objects. WM_QUIT ends the loop and Run returns ExitInstance's result.
//
// A window that is its thread's main window posts WM_QUIT when it is destroyed, which ends that
// thread's loop (so closing the main frame ends the program).
//
// The program's main constructs its one application object (any CWinApp-derived class) and calls
// AfxWinMain, which runs InitInstance, then Run, or ExitInstance when InitInstance fails. Objects that
// must outlive the application (or run after it is gone, such as a relaunch) belong to main.
#pragma once

#include "platform/afx/object.h"
#include "platform/afx/wnd.h"
#include "platform/user/kernel.h"

class CWinApp;

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    // A worker thread: runs `proc` with `parameter` and ends with its result.
    CWinThread(AFX_THREADPROC proc, LPVOID parameter);
    // Closes the thread's handle (the thread itself goes on if it still runs).
    ~CWinThread() override;

    // The thread's main window: AfxGetMainWnd on this thread. A new thread starts with the
    // application's main window (as a window object of its own) until it sets one.
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    // Delete the object when the thread ends by itself (the framework's default).
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The message being handled by the loop.
    MSG m_msgCur{};

    operator HANDLE() const { return m_hThread; }

    // Starts the thread (CREATE_SUSPENDED: it waits for ResumeThread). FALSE when it cannot start.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, void* security = nullptr);
    DWORD ResumeThread();
    // Recorded only: every thread of the platform runs at the same priority.
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_priority; }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual CWnd* GetMainWnd();
    // On the new thread. FALSE ends it at once (after ExitInstance).
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // One message from the queue to its window; FALSE for WM_QUIT.
    virtual BOOL PumpMessage();
    // `count` counts the idle calls since the last message; TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    // The loop's exit code (WM_QUIT's wParam).
    virtual int ExitInstance();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    // ON_THREAD_MESSAGE entries of the map for a message without a window.
    BOOL DispatchThreadMessageEx(MSG* msg);

protected:
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend DWORD AfxThreadEntry(LPVOID parameter);
    HANDLE m_hStart = nullptr;
    HANDLE m_hStarted = nullptr;
    int m_priority = THREAD_PRIORITY_NORMAL;
    POINT m_lastMouse{0, 0};
    bool m_lastMouseValid = false;
    // The application's main window as seen from this thread (not in the handle map).
    CWnd* m_pInheritedMainWnd = nullptr;
};

DWORD AfxThreadEntry(LPVOID parameter);

// A thread of a class made by name (DECLARE_DYNCREATE): InitInstance, Run, ExitInstance on the new
// thread. Null when the class cannot be created or the thread cannot start.
CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, void* security = nullptr);
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, void* security = nullptr);

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application object of the process and the thread object of the thread that makes it.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The arguments after the program's name, joined by spaces (quoted when they hold spaces).
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszExeName = nullptr;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    // Quits at once when InitInstance left no main window.
    int Run() override;
    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;
    // The application lives until main ends it, not when its loop ends.
    void Delete() override {}

    HCURSOR LoadStandardCursor(LPCSTR cursorName) const;
    // 1 begins a wait cursor, -1 ends one, 0 shows it again; nests.
    virtual void DoWaitCursor(int code);

private:
    friend int AfxWinMain(int argc, char** argv);
    CString m_cmdLine;
    CString m_exeName;
    HCURSOR m_savedCursor = nullptr;
    int m_waitCount = 0;
};

// Shows the wait cursor while it lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// Runs the application object: InitApplication and InitInstance, then Run (or ExitInstance when they
// fail). Returns the exit code. -1 when there is no application object.
int AfxWinMain(int argc, char** argv);

CWinApp* AfxGetApp();
// This thread's CWinThread (the application on the thread that made it), else null.
CWinThread* AfxGetThread();
// The calling thread's main window: its CWinThread's, else the application's.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// One message through the calling thread's loop step (its CWinThread's PumpMessage, or the same steps
// for a thread without one). FALSE for WM_QUIT. `pumped` receives the message.
BOOL AfxPumpMessage(MSG* pumped = nullptr);
