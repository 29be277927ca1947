// The handle map, the life of a window object and subclassing of windows the framework did not make.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/afx.h"

namespace {

// Records who handled WM_APP + 1 and in what order: "raw" entries come from RawProc, "map" entries
// from CSubclasser. Tests clear it before they compare it, since earlier ones leave entries
// behind.
std::vector<std::string> g_raw;

// Stands for a window procedure the framework knows nothing of. The result 1000 + wParam tells the
// caller that this procedure answered: wParam 4 gives 1004.
LRESULT RawProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 1) {
        g_raw.push_back("raw " + std::to_string(wParam));
        return 1000 + static_cast<LRESULT>(wParam);
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

const char* RawClass() {
    // The static initialiser registers the class on the first call only; later calls just return
    // the name.
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = RawProc;
        wc.lpszClassName = "AfxTestRaw";
        ::RegisterClass(&wc);
        return "AfxTestRaw";
    }();
    return name;
}

class HandleMapTest : public ::testing::Test {
protected:
    // Drops temporary objects after each test so that they do not add to the next one's count.
    void TearDown() override { AfxDeleteTempMaps(); }
};

TEST_F(HandleMapTest, ForeignWindowGivesATemporaryObject) {
    HWND raw = ::CreateWindowEx(0, RawClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    AfxDeleteTempMaps();
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, raw);
    // A second lookup must return the same object, which is why the count below stays at 1.
    EXPECT_EQ(CWnd::FromHandle(raw), temp);
    EXPECT_EQ(AfxTempWindowCount(), 1u);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    AfxDeleteTempMaps();
    EXPECT_EQ(AfxTempWindowCount(), 0u);
    // Deleting the temporary object left the window alone.
    EXPECT_TRUE(::IsWindow(raw));
    ::DestroyWindow(raw);
}

TEST_F(HandleMapTest, DestroyedWindowsLeaveNoEntry) {
    // Counts are compared with this starting value, so the test does not depend on other windows
    // having no entry.
    size_t before = AfxPermanentWindowCount();
    HWND window;
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        window = wnd.m_hWnd;
        EXPECT_EQ(AfxPermanentWindowCount(), before + 1);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &wnd);
        EXPECT_TRUE(wnd.DestroyWindow());
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    }
    EXPECT_EQ(AfxPermanentWindowCount(), before);
    // An object that goes while it has a window takes the window with it.
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        window = wnd.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(AfxPermanentWindowCount(), before);
}

class CSelfDeleting : public CWnd {
public:
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { *m_deleted = true; }

protected:
    // Allowed only because the object is made with new and nothing uses it after this call.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST_F(HandleMapTest, PostNcDestroyMayDeleteTheObject) {
    bool deleted = false;
    auto* wnd = new CSelfDeleting(&deleted);
    ASSERT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Copied first, because wnd points to a deleted object once the window is destroyed.
    HWND window = wnd->m_hWnd;
    ::DestroyWindow(window);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

// A class that fails its creation: PostNcDestroy still runs exactly once.
class CFailingCreate : public CWnd {
public:
    int postNcDestroyCount = 0;

protected:
    // Returning -1 from WM_CREATE makes the creation fail after the window already has a handle
    // and a map entry, both of which must be undone.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    void PostNcDestroy() override { ++postNcDestroyCount; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingCreate, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(HandleMapTest, FailedCreationCleansUpOnce) {
    size_t before = AfxPermanentWindowCount();
    CFailingCreate wnd;
    EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.postNcDestroyCount, 1);
    EXPECT_EQ(AfxPermanentWindowCount(), before);
    // Here no window ever comes into being and OnCreate is not reached, yet PostNcDestroy must
    // still run once.
    CFailingCreate badClass;
    EXPECT_FALSE(badClass.CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(badClass.postNcDestroyCount, 1);
}

class CSubclasserProbe : public CWnd {};

TEST_F(HandleMapTest, PermanentObjectsBelongToTheirThread) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HWND window = wnd.m_hWnd;
    // The three flags start at the opposite of the expected result, so the test fails if the other
    // thread does not set them.
    std::atomic<bool> permanentSeen{true};
    std::atomic<bool> tempMatches{false};
    std::atomic<bool> subclassed{true};
    HWND raw = ::CreateWindowEx(0, RawClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::thread other([&] {
        CSubclasserProbe probe;
        subclassed = probe.SubclassWindow(raw);
        permanentSeen = CWnd::FromHandlePermanent(window) != nullptr;
        CWnd* temp = CWnd::FromHandle(window);
        tempMatches = temp && temp != &wnd && temp->m_hWnd == window;
        // Frees the temporary object on the thread that made it; TearDown runs on the test's
        // thread.
        AfxDeleteTempMaps();
    });
    other.join();
    EXPECT_FALSE(subclassed);
    // The refused subclassing must have left the window's own procedure in place: 1000 + 4.
    EXPECT_EQ(::SendMessage(raw, WM_APP + 1, 4, 0), 1004);
    ::DestroyWindow(raw);
    EXPECT_FALSE(permanentSeen);
    EXPECT_TRUE(tempMatches);
    EXPECT_EQ(CWnd::FromHandle(window), &wnd);
}

class CSubclasser : public CWnd {
protected:
    // For wParam 1, Default() passes the message to the window's former procedure, which returns
    // 1001, and 1 is added to give 1002. Any other value gives 7 without reaching that procedure.
    LRESULT OnApp1(WPARAM wParam, LPARAM) {
        g_raw.push_back("map " + std::to_string(wParam));
        if (wParam == 1) return Default() + 1;
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclasser, CWnd)
    ON_MESSAGE(WM_APP + 1, OnApp1)
END_MESSAGE_MAP()

TEST_F(HandleMapTest, SubclassedWindowPassesOnToItsOwnProcedure) {
    HWND raw = ::CreateWindowEx(0, RawClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_raw.clear();
    {
        CSubclasser wnd;
        ASSERT_TRUE(wnd.SubclassWindow(raw));
        EXPECT_FALSE(CSubclasser().SubclassWindow(raw));  // one object per window
        EXPECT_EQ(::SendMessage(raw, WM_APP + 1, 1, 0), 1002);
        EXPECT_EQ(::SendMessage(raw, WM_APP + 1, 2, 0), 7);
        EXPECT_EQ(g_raw, (std::vector<std::string>{"map 1", "raw 1", "map 2"}));
        // Detaches the object before it goes out of scope; an object that still has a window
        // destroys it, and raw is needed below.
        EXPECT_EQ(wnd.UnsubclassWindow(), raw);
    }
    EXPECT_TRUE(::IsWindow(raw));
    g_raw.clear();
    EXPECT_EQ(::SendMessage(raw, WM_APP + 1, 3, 0), 1003);
    EXPECT_EQ(g_raw, (std::vector<std::string>{"raw 3"}));
    ::DestroyWindow(raw);
}

// The child's window class has its own procedure, yet messages must reach the object's map first
// and that procedure through Default().
TEST_F(HandleMapTest, ControlsCreatedByClassAreSubclassed) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CSubclasser child;
    ASSERT_TRUE(child.Create(RawClass(), "kid", WS_VISIBLE, CRect(1, 2, 11, 12), &parent, 44));
    g_raw.clear();
    EXPECT_EQ(child.SendMessage(WM_APP + 1, 1), 1002);
    EXPECT_EQ(g_raw, (std::vector<std::string>{"map 1", "raw 1"}));
    EXPECT_EQ(parent.GetDlgItem(44), &child);
    EXPECT_EQ(child.GetDlgCtrlID(), 44);
    EXPECT_EQ(child.GetParent(), &parent);
    CString text;
    child.GetWindowText(text);
    EXPECT_EQ(text, "kid");
    // The interface carries a UINT, so -12 is cast on the way in and out and must keep its sign.
    parent.SetDlgItemInt(44, static_cast<UINT>(-12));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(parent.GetDlgItemInt(44, &ok)), -12);
    EXPECT_TRUE(ok);
    // Text that is only partly a number must be reported through ok; the returned value is not
    // checked.
    parent.SetDlgItemText(44, "12x");
    parent.GetDlgItemInt(44, &ok);
    EXPECT_FALSE(ok);
    // Destroying the parent takes the child and its object's handle with it.
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);
}

}  // namespace

namespace {

class CModalLoopWnd : public CWnd {
public:
    int pings = 0;

protected:
    LRESULT OnPing(WPARAM wParam, LPARAM) {
        ++pings;
        // A zero wParam only counts; any other value ends the loop and becomes RunModalLoop's
        // result.
        if (wParam) EndModalLoop(static_cast<int>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalLoopWnd, CWnd)
    ON_MESSAGE(WM_APP + 70, OnPing)
END_MESSAGE_MAP()

TEST(ModalLoopTest, RunsUntilEndModalLoop) {
    CModalLoopWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.PostMessage(WM_APP + 70, 0);
    wnd.PostMessage(WM_APP + 70, 0);
    wnd.PostMessage(WM_APP + 70, 5);
    // Still queued when the third ping ends the loop with 5, so pings stops at 3.
    wnd.PostMessage(WM_APP + 70, 0);
    EXPECT_EQ(wnd.RunModalLoop(), 5);
    EXPECT_EQ(wnd.pings, 3);
    EXPECT_FALSE(wnd.m_nFlags & WF_MODALLOOP);
    // WM_QUIT ends the loop and stays for the outer one.
    ::PostQuitMessage(9);
    EXPECT_EQ(wnd.RunModalLoop(), -1);
    MSG msg{};
    WPARAM quitCode = 0;
    // Empties the queue, which also keeps the quit from reaching later tests. Adding 1 tells a
    // quit code of 0 from no WM_QUIT at all: 9 is stored as 10.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) quitCode = msg.wParam + 1;
    EXPECT_EQ(quitCode, 10u);
}

}  // namespace
