// The communication status thread: a thread with its own message loop that relays the server's
// notifications to the main frame and owns the wait window, which keeps the status texts and receives
// the lobby's sign answers while the user-interface thread is blocked.
//
// This is the start-up's part of it: the relay, the wait dialog (template 142) showing and hiding the
// status texts, the sign answers. Its look (the skin and the animated bar) is CCommWaitLook's.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "app/comm_wait_look.h"
#include "platform/afx/dialog.h"
#include "platform/afx/thread.h"
#include "platform/afx/wnd.h"

// Thread messages.
inline constexpr UINT WM_COMM_SET_TARGET = 0x854D;   // wParam the window that gets server messages
inline constexpr UINT WM_COMM_QUIT = 0x854E;         // ends the thread
inline constexpr UINT WM_COMM_STATUS_TEXT = 0x8550;  // wParam heap text (receiver frees) or 0, lParam seconds

// The status text of a WM_COMM_STATUS_TEXT post, freed by the receiver (also when the post is lost).
char* NewStatusText(const char* text);
void FreeStatusTextMessage(UINT message, WPARAM wParam, LPARAM lParam);

// The thread's hidden main window. It is the window the lobby sends its sign answers to: only a window
// without an owner can be reached from other processes, and the wait dialog is owned by this one.
class CCommHiddenWnd : public CWnd {
public:
    BOOL CreateHidden();

protected:
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// A sign answer (CD_SIGN_REPLY) for the pending requests; FALSE for any other record.
BOOL HandleSignReply(const COPYDATASTRUCT* data);

// The wait dialog of the thread: modeless, hidden until a text comes.
class CCommWaitDlg : public CCommWaitLook {
public:
    BOOL CreateHidden(CWnd* owner);
    // Shows the text; `seconds` above 0 hides it again after that many seconds (a later text without
    // seconds does not stop an earlier one's time).
    void ShowText(const char* text, int seconds);
    void HideText();
    // The text on show, empty when hidden. Any thread.
    std::string GetShownText() const;

protected:
    void OnTimer(UINT_PTR id);
    BOOL OnCopyData(CWnd* window, COPYDATASTRUCT* data);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    mutable std::mutex m_lock;
    std::string m_text;
    bool m_shown = false;
    UINT_PTR m_hideTimer = 0;
};

// The object is kept by the application while it runs (the stopper needs a valid handle to wait on)
// and deleted by the stopper once the thread has ended. A thread that does not end in time is detached
// instead: it goes on and deletes its own object when it ends, whichever comes first.
class CGameCommThread : public CWinThread {
    DECLARE_DYNCREATE(CGameCommThread)
public:
    CGameCommThread();
    ~CGameCommThread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // At the thread's end: deletes the object only when it was detached.
    void Delete() override;
    // Hands the object to the thread. FALSE when the thread has ended already: the caller deletes it.
    BOOL Detach();
    CCommWaitDlg* GetWaitDlg() { return m_waitDlg; }
    // The window that gets the lobby's sign answers; set before the thread's loop takes messages.
    HWND GetWaitWindow() const { return m_waitWindow.load(); }
    // The wait dialog's handle, for WM_APPLY_SKIN (SendSkinPath); set before GetWaitWindow is.
    HWND GetWaitDialogWindow() const { return m_waitDialogWindow.load(); }
    // Waits at most `milliseconds` until the thread's windows exist or it has ended without them.
    // TRUE when they exist.
    BOOL WaitStarted(DWORD milliseconds);

protected:
    void OnSetTargetWnd(WPARAM wParam, LPARAM lParam);
    void OnQuitThread(WPARAM wParam, LPARAM lParam);
    void OnServerNotify(WPARAM wParam, LPARAM lParam);
    void OnWaitText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CCommHiddenWnd* m_hidden = nullptr;
    CCommWaitDlg* m_waitDlg = nullptr;
    HWND m_target = nullptr;
    // Read by other threads while the thread starts.
    std::atomic<HWND> m_waitWindow{nullptr};
    std::atomic<HWND> m_waitDialogWindow{nullptr};
    HANDLE m_started = nullptr;  // manual-reset, set once the windows exist
    // kept, ended or detached; see Delete and Detach.
    std::atomic<int> m_lifetime{0};
};

// Thread objects not yet deleted (for the leak checks of tests).
int LiveCommThreadCount();

// The program-wide pointer to the running thread, null while none runs.
extern CGameCommThread* g_pCommThread;
