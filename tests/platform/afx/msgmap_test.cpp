// Message maps: argument decoding of each handler entry, base-class chaining, commands, command-state
// updates and the reflection of child notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"

namespace {

// Shared by all the handlers below, both fixtures and the tests. It is cleared before each
// sequence whose exact contents matter.
std::vector<std::string> g_log;

// The attribute lets the compiler check the arguments against the format string, which is why the
// handlers cast wide integers to the exact types printed.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    // vsnprintf cuts a longer line to 255 characters plus the terminator, so entries need to stay
    // short.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    g_log.emplace_back(buffer);
}

// The lower layer of the chaining tests. Its map holds the entries for timer, close and creation
// that CDerivedWnd does not repeat, so those messages must travel down the chain to arrive here.
class CBaseWnd : public CWnd {
public:
    int createCount = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs) {
        ++createCount;
        // The window name may be null, and passing a null pointer to %s is undefined.
        Log("Base.OnCreate %s", cs && cs->lpszName ? cs->lpszName : "");
        // The result decides whether creation goes on, since -1 from WM_CREATE makes the window
        // creation fail.
        return CWnd::OnCreate(cs);
    }
    void OnTimer(UINT_PTR id) { Log("Base.OnTimer %llu", static_cast<unsigned long long>(id)); }
    void OnSize(UINT type, int cx, int cy) { Log("Base.OnSize %u %d %d", type, cx, cy); }
    void OnClose() { Log("Base.OnClose"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

constexpr UINT WM_PRIVATE = WM_APP + 5;
// Commands 2000 to 2003 have handlers: 2000 on its own and the next three through a range. 2004 is
// the first one without.
constexpr UINT ID_FIRST = 2000;

// Logs the arguments of each handler exactly as the map decoded them, so a wrong word order or a
// lost sign shows up as different text. Handlers that return a value use one the test can
// recognise in the result of SendMessage.
class CDerivedWnd : public CBaseWnd {
public:
    BOOL updateEnabled = TRUE;

protected:
    // Both classes have a WM_SIZE entry. The derived map is searched first and this handler does
    // not call the base, so "Base.OnSize" must not appear.
    void OnSize(UINT type, int cx, int cy) { Log("Derived.OnSize %u %d %d", type, cx, cy); }
    void OnMove(int x, int y) { Log("OnMove %d %d", x, y); }
    void OnLButtonDown(UINT flags, CPoint p) { Log("OnLButtonDown %u %d %d", flags, p.x, p.y); }
    void OnRButtonUp(UINT flags, CPoint p) { Log("OnRButtonUp %u %d %d", flags, p.x, p.y); }
    void OnMouseMove(UINT flags, CPoint p) { Log("OnMouseMove %u %d %d", flags, p.x, p.y); }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p) {
        Log("OnMouseWheel %u %d %d %d", flags, delta, p.x, p.y);
        return TRUE;
    }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) { Log("OnKeyDown %u %u %u", ch, repeat, flags); }
    void OnChar(UINT ch, UINT repeat, UINT flags) { Log("OnChar %u %u %u", ch, repeat, flags); }
    void OnShowWindow(BOOL show, UINT status) { Log("OnShowWindow %d %u", show, status); }
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
        // The hit code arrives as unsigned, and the cast back to int makes HTERROR print as -2.
        Log("OnSetCursor %d %d %u", wnd == this, static_cast<int>(hit), message);
        return TRUE;
    }
    LRESULT OnNcHitTest(CPoint p) {
        Log("OnNcHitTest %d %d", p.x, p.y);
        return HTTRANSPARENT;
    }
    void OnActivate(UINT state, CWnd* other, BOOL minimized) {
        // Logs 1 when there is no other window, which is what a zero lParam must decode to.
        Log("OnActivate %u %d %d", state, other == nullptr, minimized);
    }
    void OnSysCommand(UINT id, LPARAM lParam) { Log("OnSysCommand %x %ld", id, static_cast<long>(lParam)); }
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data) {
        Log("OnCopyData %d %llu %u", from == this, static_cast<unsigned long long>(data->dwData), data->cbData);
        return TRUE;
    }
    void OnGetMinMaxInfo(MINMAXINFO* info) {
        Log("OnGetMinMaxInfo %d", info->ptMaxSize.x);
        // Writes through the pointer, so the test can see that the handler received the sender's
        // own structure and not a copy.
        info->ptMaxSize.x = 77;
    }
    BOOL OnEraseBkgnd(CDC* dc) {
        // The handle value is made up and only compared, so this handler must not draw with it.
        Log("OnEraseBkgnd %d", dc != nullptr && dc->m_hDC == reinterpret_cast<HDC>(0x12340));
        return TRUE;
    }
    LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        Log("OnPrivate %llu %ld", static_cast<unsigned long long>(wParam), static_cast<long>(lParam));
        return 99;
    }
    void OnFirst() { Log("OnFirst"); }
    void OnRange(UINT id) { Log("OnRange %u", id); }
    void OnUpdateFirst(CCmdUI* ui) {
        Log("OnUpdateFirst %u", ui->m_nID);
        // The state comes from the test, which lets it tell an explicit disable from the default
        // for commands with handlers.
        ui->Enable(updateEnabled);
    }
    void OnNotifyItem(NMHDR* header, LRESULT* result) {
        Log("OnNotifyItem %u %llu", header->code, static_cast<unsigned long long>(header->idFrom));
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SHOWWINDOW()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_ACTIVATE()
    ON_WM_SYSCOMMAND()
    ON_WM_COPYDATA()
    ON_WM_GETMINMAXINFO()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRIVATE, OnPrivate)
    ON_COMMAND(ID_FIRST, OnFirst)
    ON_COMMAND_RANGE(ID_FIRST + 1, ID_FIRST + 3, OnRange)
    ON_UPDATE_COMMAND_UI(ID_FIRST, OnUpdateFirst)
    ON_NOTIFY(static_cast<UINT>(-12), 300, OnNotifyItem)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the window is created, so that the first entry belongs to this window's
        // own creation.
        g_log.clear();
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    }
    void TearDown() override {
        wnd.DestroyWindow();
        AfxDeleteTempMaps();
    }
    CDerivedWnd wnd;
};

TEST_F(MessageMapTest, CreationMessagesReachTheMap) {
    EXPECT_EQ(wnd.createCount, 1);
    ASSERT_FALSE(g_log.empty());
    // The entry proves that the object was attached to its handle before WM_CREATE arrived. If it
    // were attached only after CreateEx returned, the message would miss the map.
    EXPECT_EQ(g_log.front(), "Base.OnCreate main");
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
}

// One row for a message: what is sent, the single log line it must cause, and the value
// SendMessage must return.
struct CrackCase {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;
    LRESULT result;
};

TEST_F(MessageMapTest, HandlersGetDecodedArguments) {
    // Negative coordinates check sign extension: MAKELPARAM(-5, -7) stores 0xFFFB and 0xFFF9,
    // which must come back as -5 and -7, not 65531 and 65529. Flags are plain sums, as in
    // MK_LBUTTON 1 plus MK_SHIFT 4 giving 5. In the key rows the low word is the repeat count and
    // the high word the flags, so 0x1C prints as 28.
    const CrackCase cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "Derived.OnSize 2 300 200", 0},
        {WM_MOVE, 0, MAKELPARAM(-5, -7), "OnMove -5 -7", 0},
        {WM_TIMER, 42, 0, "Base.OnTimer 42", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-3, 40), "OnLButtonDown 5 -3 40", 0},
        {WM_RBUTTONUP, 0, MAKELPARAM(7, 8), "OnRButtonUp 0 7 8", 0},
        {WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(1, 2), "OnMouseMove 8 1 2", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -120), MAKELPARAM(500, 600), "OnMouseWheel 4 -120 500 600", TRUE},
        {WM_KEYDOWN, VK_RETURN, MAKELPARAM(3, 0x1C), "OnKeyDown 13 3 28", 0},
        {WM_CHAR, 'a', MAKELPARAM(1, 0x1E), "OnChar 97 1 30", 0},
        {WM_SHOWWINDOW, TRUE, 3, "OnShowWindow 1 3", 0},
        {WM_NCHITTEST, 0, MAKELPARAM(10, -10), "OnNcHitTest 10 -10", HTTRANSPARENT},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "OnActivate 2 1 1", 0},
        {WM_SYSCOMMAND, SC_CLOSE, 17, "OnSysCommand f060 17", 0},
        {WM_PRIVATE, 6, -9, "OnPrivate 6 -9", 99},
        {WM_CLOSE, 0, 0, "Base.OnClose", 0},
    };
    for (const auto& c : cases) {
        g_log.clear();
        LRESULT r = ::SendMessage(wnd.m_hWnd, c.message, c.wParam, c.lParam);
        // Exactly one entry means that no second handler ran, for example a base handler after a
        // derived one. It also has to stop the test here, because the next line reads element 0.
        ASSERT_EQ(g_log.size(), 1u) << c.expected;
        EXPECT_EQ(g_log[0], c.expected);
        EXPECT_EQ(r, c.result) << c.expected;
    }
    // WM_CLOSE was taken by the handler, which did not pass it on: the window is still there.
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
}

TEST_F(MessageMapTest, PointerArgumentsAndWindowArguments) {
    LRESULT r = ::SendMessage(wnd.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(r, TRUE);
    // The values are 1 for the window being this object, 1 for HTCLIENT and 512 for WM_MOUSEMOVE.
    EXPECT_EQ(g_log.back(), "OnSetCursor 1 1 512");
    // Negative hit codes survive the cracking.
    ::SendMessage(wnd.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(HTERROR, 0));
    EXPECT_EQ(g_log.back(), "OnSetCursor 1 -2 0");

    char bytes[3] = {1, 2, 3};
    COPYDATASTRUCT data{7, 3, bytes};
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                            reinterpret_cast<LPARAM>(&data)),
              TRUE);
    EXPECT_EQ(g_log.back(), "OnCopyData 1 7 3");

    MINMAXINFO info{};
    info.ptMaxSize.x = 640;
    ::SendMessage(wnd.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(g_log.back(), "OnGetMinMaxInfo 640");
    // The handler replaced 640 with 77 in this very structure.
    EXPECT_EQ(info.ptMaxSize.x, 77);

    // The DC argument is the handle's CDC object.
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_ERASEBKGND, 0x12340, 0), TRUE);
    EXPECT_EQ(g_log.back(), "OnEraseBkgnd 1");
}

TEST_F(MessageMapTest, CommandsRangesAndUpdates) {
    g_log.clear();
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FIRST, 0), 0);
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FIRST + 2, 0), 0);
    ::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FIRST + 3, 1), 0);  // an accelerator
    // 2004 lies just past the range, so nobody handles it: the result is 0 and the log below gains
    // no line.
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FIRST + 4, 0), 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnFirst", "OnRange 2002", "OnRange 2003"}));

    // Keeps the last state given to Enable. The start value -1 means that Enable was not called,
    // which differs from both TRUE and FALSE.
    struct RecordingUI : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override {
            CCmdUI::Enable(on);
            enabled = on;
        }
    };
    g_log.clear();
    RecordingUI ui;
    ui.m_nID = ID_FIRST;
    wnd.updateEnabled = FALSE;
    // DoUpdate reports whether an update handler was found. The FALSE checked next comes from that
    // handler, as command 2000 also has a command handler and would otherwise be enabled.
    EXPECT_TRUE(ui.DoUpdate(&wnd, TRUE));
    EXPECT_EQ(ui.enabled, FALSE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnUpdateFirst 2000"}));
    // No update handler: enabled exactly when a command handler exists.
    RecordingUI ranged;
    ranged.m_nID = ID_FIRST + 1;
    // 2001 is covered by the command range but has no update handler, so the call returns FALSE
    // and still enables the item.
    EXPECT_FALSE(ranged.DoUpdate(&wnd, TRUE));
    EXPECT_EQ(ranged.enabled, TRUE);
    RecordingUI none;
    none.m_nID = 4000;
    EXPECT_FALSE(none.DoUpdate(&wnd, TRUE));
    EXPECT_EQ(none.enabled, FALSE);
}

TEST_F(MessageMapTest, NotificationsByCodeAndId) {
    NMHDR header{nullptr, 300, static_cast<UINT>(-12)};
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&header)), 5);
    // The code is unsigned, so -12 prints as 4294967296 - 12 = 4294967284. The 5 returned is what
    // the handler stored through its result pointer.
    EXPECT_EQ(g_log.back(), "OnNotifyItem 4294967284 300");
    // Same code but another control id. An entry needs both to match, so nothing is logged and the
    // result is 0.
    NMHDR other{nullptr, 301, static_cast<UINT>(-12)};
    g_log.clear();
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_TRUE(g_log.empty());
}

// ---- Reflection

constexpr UINT ID_CHILD = 150;

// A control that handles its own notifications after the parent has handed them back. Each handler
// logs with a "Child." prefix, so the order against the parent's entries can be read from the log.
class CChildCtl : public CWnd {
public:
    BOOL passClickOn = FALSE;
    HBRUSH brush = nullptr;

protected:
    BOOL OnClicked() {
        Log("Child.OnClicked");
        // The return value means "handled", hence the inversion: TRUE keeps the click and FALSE
        // lets the search continue in the parent.
        return passClickOn ? FALSE : TRUE;
    }
    void OnChange() { Log("Child.OnChange"); }
    void OnNotifyReflect(NMHDR*, LRESULT* result) {
        Log("Child.OnNotify");
        *result = 11;
    }
    HBRUSH CtlColor(CDC*, UINT kind) {
        Log("Child.CtlColor %u", kind);
        // A null brush counts as no answer and leaves the colour to the default handling.
        return brush;
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        // Owner drawing is caught in the virtual function itself, without a map entry. Other
        // messages must go on to the base class, which looks up the reflected entries; without
        // that call the reflected handlers would not run.
        if (message == WM_DRAWITEM) {
            Log("Child.DrawItem");
            return TRUE;
        }
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChildCtl, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
    ON_NOTIFY_REFLECT(static_cast<UINT>(-2), OnNotifyReflect)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    bool colorHandler = false;

protected:
    void OnChildClicked() { Log("Parent.OnClicked"); }
    void OnChildChange() { Log("Parent.OnChange"); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        // The base call is what offers the message to the child, so it comes before the log line.
        // The child's entry therefore precedes the parent's, and b carries the child's brush if it
        // gave one.
        HBRUSH b = CWnd::OnCtlColor(dc, wnd, kind);
        Log("Parent.OnCtlColor %u %d", kind, wnd != nullptr && wnd->GetDlgCtrlID() == static_cast<int>(ID_CHILD));
        return b;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(ID_CHILD, OnChildClicked)
    ON_EN_CHANGE(ID_CHILD, OnChildChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, ID_CHILD));
        // Made with the plain API, so no CWnd object is permanently attached to it and there is
        // nothing to reflect to.
        plain = ::CreateWindowEx(0, AfxRegisterWndClass(0), "raw", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CHILD + 1)), nullptr, nullptr);
        ASSERT_NE(plain, nullptr);
    }
    void TearDown() override {
        parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    // The id goes into the low word and the notification code into the high word, the reverse of
    // this function's parameter order.
    WPARAM Command(UINT code, UINT id = ID_CHILD) { return MAKEWPARAM(id, code); }
    CParentWnd parent;
    CChildCtl child;
    HWND plain = nullptr;
};

TEST_F(ReflectionTest, CommandsGoToTheChildFirst) {
    // The child takes the click and keeps it.
    ::SendMessage(parent.m_hWnd, WM_COMMAND, Command(BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    // The parent has an entry for this click too, so its absence from the log shows that the child
    // ended the search.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.OnClicked"}));
    // The _EX form can let the parent see it too, after the child.
    g_log.clear();
    child.passClickOn = TRUE;
    ::SendMessage(parent.m_hWnd, WM_COMMAND, Command(BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.OnClicked", "Parent.OnClicked"}));
    // A plain reflected handler always keeps the notification.
    g_log.clear();
    ::SendMessage(parent.m_hWnd, WM_COMMAND, Command(EN_CHANGE), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.OnChange"}));
    // A child without a CWnd leaves the notification to the parent.
    g_log.clear();
    ::SendMessage(parent.m_hWnd, WM_COMMAND, Command(BN_CLICKED), reinterpret_cast<LPARAM>(plain));
    // The command still carries ID_CHILD, although this window's own id is one higher. The id
    // selects the parent's entry, while the handle in lParam decides whether a child is asked
    // first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Parent.OnClicked"}));
}

TEST_F(ReflectionTest, NotifyIsReflectedWithItsResult) {
    NMHDR header{child.m_hWnd, ID_CHILD, static_cast<UINT>(-2)};
    // The parent has no WM_NOTIFY entry, so 11 can only be the value the child stored, passed back
    // to the sender.
    EXPECT_EQ(::SendMessage(parent.m_hWnd, WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&header)), 11);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.OnNotify"}));
}

TEST_F(ReflectionTest, CtlColorPassesThroughTheParentsHandler) {
    HBRUSH own = ::CreateSolidBrush(RGB(1, 2, 3));
    child.brush = own;
    LRESULT r = ::SendMessage(parent.m_hWnd, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(r), own);
    // The kind is the distance from WM_CTLCOLORMSGBOX: 0x138 - 0x132 = 6 for a static control, and
    // 0x135 - 0x132 = 3 for the button below.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.CtlColor 6", "Parent.OnCtlColor 6 1"}));
    // A child that answers nothing leaves the default colours.
    g_log.clear();
    child.brush = nullptr;
    r = ::SendMessage(parent.m_hWnd, WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(child.m_hWnd));
    // The parent's handler still runs and returns the default brush, so the earlier one must not
    // be reused.
    EXPECT_NE(reinterpret_cast<HBRUSH>(r), own);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.CtlColor 3", "Parent.OnCtlColor 3 1"}));
    ::DeleteObject(own);
}

TEST_F(ReflectionTest, DrawItemReachesTheControlByItsId) {
    ::SendMessage(parent.m_hWnd, WM_DRAWITEM, ID_CHILD, 0);
    // The message carries no structure, so the child is found from the control id in wParam alone.
    // That works because its override returns without reading lParam.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child.DrawItem"}));
}

}  // namespace
