// The framework's threads: creation by class, thread messages, the end of the loop, and the
// application's loop with its PreTranslateMessage chain.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/afx.h"

namespace {

// Each test posts these to its own worker; OnAdd, OnQuit and OnCloseMain take them through the
// message map below.
constexpr UINT WM_THREAD_ADD = WM_APP + 20;
constexpr UINT WM_THREAD_QUIT = WM_APP + 21;
constexpr UINT WM_THREAD_CLOSE_MAIN = WM_APP + 22;

// Guards the pushes to g_seen, which come from the worker thread. The test body touches g_seen
// without the lock, but only before the worker is created and after its handle is signalled.
std::mutex g_lock;
std::vector<std::string> g_seen;

void Seen(std::string text) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_seen.push_back(std::move(text));
}

class CWorkerThread : public CWinThread {
    DECLARE_DYNCREATE(CWorkerThread)
public:
    // Runs on the new thread. The hidden window becomes m_pMainWnd so that OnCloseMain has a main
    // window to destroy.
    BOOL InitInstance() override {
        m_hidden = new CWnd;
        if (!m_hidden->CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, nullptr, nullptr)) return FALSE;
        m_pMainWnd = m_hidden;
        Seen("init");
        return TRUE;
    }
    // Reached on both ways out of the loop. After OnQuit the window still exists and goes with its
    // object; after OnCloseMain only the object is left. The base result is passed on because the
    // test expects it as the thread's exit code.
    int ExitInstance() override {
        Seen("exit");
        delete m_hidden;
        m_hidden = nullptr;
        return CWinThread::ExitInstance();
    }

protected:
    // Adding both parameters shows that each one arrived: 2 and 3 are recorded as "add 5".
    void OnAdd(WPARAM wParam, LPARAM lParam) { Seen("add " + std::to_string(wParam + lParam)); }
    void OnQuit(WPARAM wParam, LPARAM) { ::PostQuitMessage(static_cast<int>(wParam)); }
    // Posts no quit itself, so the loop ends only if the framework reacts to the loss of the main
    // window.
    void OnCloseMain(WPARAM, LPARAM) { m_pMainWnd->DestroyWindow(); }
    DECLARE_MESSAGE_MAP()

private:
    // Owned by this object: made in InitInstance, deleted in ExitInstance. m_pMainWnd points to
    // the same window.
    CWnd* m_hidden = nullptr;
};

IMPLEMENT_DYNCREATE(CWorkerThread, CWinThread)

BEGIN_MESSAGE_MAP(CWorkerThread, CWinThread)
    ON_THREAD_MESSAGE(WM_THREAD_ADD, OnAdd)
    ON_THREAD_MESSAGE(WM_THREAD_QUIT, OnQuit)
    ON_THREAD_MESSAGE(WM_THREAD_CLOSE_MAIN, OnCloseMain)
END_MESSAGE_MAP()

struct ThreadEnd {
    UINT message;
    WPARAM wParam;
    DWORD exitCode;
};

TEST(WinThreadTest, ThreadMessagesAndTheEndOfTheLoop) {
    const ThreadEnd ends[] = {
        {WM_THREAD_QUIT, 7, 7},        // WM_QUIT's code is the thread's
        {WM_THREAD_CLOSE_MAIN, 0, 0},  // the main window's end ends the loop
    };
    for (const auto& end : ends) {
        g_seen.clear();
        // Started suspended so that m_bAutoDelete can be cleared before the thread is able to
        // finish. Otherwise the object could delete itself, and the handle needed for the wait and
        // the exit code would go with it.
        CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWorkerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(thread, nullptr);
        thread->m_bAutoDelete = FALSE;
        EXPECT_NE(thread->m_nThreadID, 0u);
        EXPECT_NE(thread->m_hThread, nullptr);
        // The queue exists from the start: posts made before it runs are kept.
        EXPECT_TRUE(thread->PostThreadMessage(WM_THREAD_ADD, 2, 3));
        EXPECT_TRUE(thread->PostThreadMessage(WM_THREAD_ADD, 10, 1));
        // Posted after both adds and handled after them, so "add 5" and "add 11" are recorded
        // before the loop ends.
        EXPECT_TRUE(thread->PostThreadMessage(end.message, end.wParam, 0));
        thread->ResumeThread();
        // An ASSERT, because reading g_seen and deleting the object are only valid once the thread
        // has ended.
        ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        ASSERT_TRUE(::GetExitCodeThread(thread->m_hThread, &code));
        EXPECT_EQ(code, end.exitCode);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"init", "add 5", "add 11", "exit"}));
        delete thread;
    }
}

// The return value becomes the thread's exit code, and the increment shows that the parameter was
// passed through.
UINT WorkerProc(LPVOID parameter) {
    *static_cast<int*>(parameter) += 1;
    return 33;
}

TEST(WinThreadTest, WorkerThreadRunsItsProcedure) {
    int value = 1;
    // The thread writes to a local variable, so the test has to wait for it before value goes out
    // of scope.
    CWinThread* thread = AfxBeginThread(WorkerProc, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 33u);
    EXPECT_EQ(value, 2);
    delete thread;
    EXPECT_EQ(AfxBeginThread(static_cast<const CRuntimeClass*>(nullptr)), nullptr);
    // A class that cannot be made by name gives no thread.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWinThread)), nullptr);
}

// ---- The application's loop

std::vector<std::string> g_chain;
constexpr UINT WM_EATEN = WM_APP + 30;
constexpr UINT WM_PASSED = WM_APP + 31;

class CChainWnd : public CWnd {
public:
    explicit CChainWnd(const char* name) : m_name(name) {}
    // Only the child returns TRUE, and only for WM_EATEN. That stops the message before the frame
    // is asked and before any handler runs.
    BOOL PreTranslateMessage(MSG* msg) override {
        g_chain.push_back(m_name + ".Pre " + std::to_string(msg->message - WM_APP));
        return msg->message == WM_EATEN && m_name == "child";
    }

protected:
    LRESULT OnAny(WPARAM, LPARAM) {
        // One handler serves both messages, so the number is taken from the message being
        // processed: WM_PASSED is recorded as 31.
        g_chain.push_back(m_name + ".Handle " + std::to_string(AfxGetCurrentMessage()->message - WM_APP));
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::string m_name;
};

BEGIN_MESSAGE_MAP(CChainWnd, CWnd)
    ON_MESSAGE(WM_EATEN, OnAny)
    ON_MESSAGE(WM_PASSED, OnAny)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    int idleCalls = 0;
    // Exit code to post once idle; a negative value means idle never quits.
    int quitAtIdle = -1;
    BOOL OnIdle(LONG count) override {
        ++idleCalls;
        // The base runs first, so its idle work is done before the quit is posted and Run returns.
        BOOL more = CWinApp::OnIdle(count);
        // The second idle call has freed the temporary objects.
        if (count >= 1 && quitAtIdle >= 0) ::PostQuitMessage(quitAtIdle);
        return more;
    }

protected:
    void OnThreadNote(WPARAM wParam, LPARAM) { g_chain.push_back("app.Thread " + std::to_string(wParam)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_THREAD_MESSAGE(WM_APP + 40, OnThreadNote)
END_MESSAGE_MAP()

TEST(WinAppTest, RunOffersMessagesUpTheWindowChain) {
    g_chain.clear();
    CTestApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    CChainWnd frame("frame");
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CChainWnd child("child");
    ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 5, 5), &frame, 1));
    app.m_pMainWnd = &frame;
    EXPECT_EQ(AfxGetMainWnd(), &frame);

    // A temporary object made now is freed at idle time.
    HWND raw = ::CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                nullptr);
    // The result is dropped on purpose: the lookup itself creates the temporary object counted
    // below.
    CWnd::FromHandle(raw);
    EXPECT_EQ(AfxTempWindowCount(), 1u);

    ::PostMessage(child.m_hWnd, WM_EATEN, 0, 0);
    ::PostMessage(child.m_hWnd, WM_PASSED, 0, 0);
    ::PostMessage(frame.m_hWnd, WM_PASSED, 0, 0);
    ::PostThreadMessage(::GetCurrentThreadId(), WM_APP + 40, 9, 0);
    // Idle comes only when the queue is empty, so the four posted messages are handled before this
    // code ends the loop.
    app.quitAtIdle = 3;
    EXPECT_EQ(app.Run(), 3);
    // WM_EATEN stops at child.Pre 30. WM_PASSED to the child is offered to child, then frame, then
    // handled; sent to the frame it starts there. The thread message has no window and goes
    // straight to the application's map.
    EXPECT_EQ(g_chain, (std::vector<std::string>{"child.Pre 30", "child.Pre 31", "frame.Pre 31", "child.Handle 31",
                                                 "frame.Pre 31", "frame.Handle 31", "app.Thread 9"}));
    EXPECT_GE(app.idleCalls, 2);
    EXPECT_EQ(AfxTempWindowCount(), 0u);
    // Destroying the main window ends the loop, as the next test shows, so frame gives up that
    // role before it goes out of scope.
    app.m_pMainWnd = nullptr;
    ::DestroyWindow(raw);
}

// WM_CLOSE is left to its default handling, which destroys the window. That alone must end Run
// with 0 and clear both the object's handle and m_pMainWnd.
TEST(WinAppTest, DestroyingTheMainWindowEndsTheLoop) {
    CTestApp app;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    app.m_pMainWnd = &frame;
    ::PostMessage(frame.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// With no main window, nothing could ever close and end the loop, so Run has to return instead of
// waiting.
TEST(WinAppTest, RunWithoutAMainWindowQuits) {
    CTestApp app;
    EXPECT_EQ(app.Run(), 0);
}

}  // namespace
