/*
 * Checks dialog templates, dialog units, the modal loop and keyboard handling against real windows
 * built from small templates. A dialog procedure is a plain function pointer, so TestProc forwards
 * to one global function object that a ProcScope installs for the length of a test. Layout tests
 * measure the font on their own and compare the result with what the dialog computed. Modal tests
 * end the box from a timer, from WM_INITDIALOG, by a quit message and from another thread. The
 * keyboard tests share a fixture that keeps a visible modeless dialog and logs its button
 * commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "res/dialogs.h"
#include "tests/platform/dialog/dialog_test_support.h"

namespace {

using Proc = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
// There is a single slot for all dialogs, so two live scopes would overwrite each other, and the
// end of either one empties it.
Proc g_proc;

// Without an installed function it returns FALSE, which leaves every message to the default dialog
// handling; several template tests rely on that.
INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_proc ? g_proc(dialog, message, wParam, lParam) : FALSE;
}

// The installed lambdas capture locals by reference, so declare those locals before the scope: it
// is then destroyed first and the slot is empty before they go.
struct ProcScope {
    explicit ProcScope(Proc proc) { g_proc = std::move(proc); }
    ~ProcScope() { g_proc = nullptr; }
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Array order is also the tab order. Only 100, 101, OK and Cancel can be reached with Tab: 102
// lacks WS_TABSTOP and 103 is disabled. Positions and sizes are in dialog units, not pixels.
constexpr DialogItemTemplate kItems[] = {
    {WC_EDIT, 100, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 10, 10, 80, 12, "abc"},
    {WC_BUTTON, 101, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 10, 30, 40, 14, "Other"},
    {WC_BUTTON, 102, kChild | BS_PUSHBUTTON, 0, 60, 30, 40, 14, "NoTab"},
    {WC_BUTTON, 103, kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 110, 30, 40, 14, "Off"},
    {WC_BUTTON, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 60, 55, 40, 14, "OK"},
    {WC_BUTTON, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 110, 55, 40, 14, "Cancel"},
};
// Has no WS_VISIBLE, so a modeless dialog made from it stays hidden, while the modal loop shows it
// by itself.
const DialogTemplate kTest{900, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 20, 20, 200, 80, "Test", "宋体", 9,
                           kItems, std::size(kItems), nullptr};
// The same box with WS_VISIBLE, for tests where the dialog must be on screen or where showing it
// has to be suppressed.
const DialogTemplate kTestVisible{901, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_VISIBLE, 0, 20, 20,
                                  200, 80, "Test", "宋体", 9, kItems, std::size(kItems), nullptr};

// The base units of a font, measured here on their own: average letter width and cell height.
void BaseUnitsOf(LPCSTR face, int points, int* x, int* y) {
    // A negative height asks for the character height without internal leading: 9 points at 96 dpi
    // give -9 * 96 / 72 = -12.
    HFONT font = CreateFont(-points * GetDeviceCaps(nullptr, LOGPIXELSY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                            GB2312_CHARSET, 0, 0, 0, 0, face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it. A total of 310 pixels gives 310 / 26 = 11, then 12 / 2 = 6.
    GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    *x = (size.cx / 26 + 1) / 2;
    *y = tm.tmHeight;
    // The old font goes back into the context first, because a font must not be deleted while it
    // is selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

// Rounds halves up and fits only non-negative values, which is all the layout checks pass in. With
// a base width of 6, 179 units become (1074 + 2) / 4 = 269 pixels.
int Round(int value, int numerator, int denominator) {
    return (value * numerator + denominator / 2) / denominator;
}

TEST(DialogTemplates, FoundByModuleAndIdOnlyWhenRegisteredAsTemplates) {
    EXPECT_EQ(FindDialogTemplate(nullptr, MAKEINTRESOURCE(IDD_COUNTDOWN)), &CountdownTemplate());
    EXPECT_EQ(FindDialogTemplate(nullptr, MAKEINTRESOURCE(IDD_COUNTDOWN_OK)), &CountdownOkTemplate());
    // The text "#142" names the same kind of integer id as MAKEINTRESOURCE, and the program's own
    // module handle finds what a null module finds.
    EXPECT_EQ(FindDialogTemplate(GetModuleHandle(nullptr), "#142"), &CommWaitTemplate());
    EXPECT_EQ(FindDialogTemplate(nullptr, MAKEINTRESOURCE(999)), nullptr);

    // Bytes of the right size filed under RT_DIALOG are not taken for a template.
    static const BYTE bogus[sizeof(DialogTemplate)] = {0xFF, 0xFF, 0xFF, 0xFF};
    static const RESOURCE_ENTRY entries[] = {{nullptr, 5, nullptr, 7, bogus, sizeof bogus}};
    RegisterModuleResources("dialog_test_module", entries, 1);
    HMODULE module = GetModuleHandle("dialog_test_module");
    ASSERT_NE(module, nullptr);
    // The plain resource lookup succeeds, so the null result on the next check comes from the
    // template test and not from a missing entry.
    EXPECT_NE(FindResource(module, MAKEINTRESOURCE(7), RT_DIALOG), nullptr);
    EXPECT_EQ(FindDialogTemplate(module, MAKEINTRESOURCE(7)), nullptr);
    // The two creation calls report the failure differently: null for a modeless dialog, -1 for a
    // modal one.
    EXPECT_EQ(CreateDialogParam(module, MAKEINTRESOURCE(7), nullptr, TestProc, 0), nullptr);
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(7), nullptr, TestProc, 0), -1);
}

TEST(DialogTemplates, CountdownBoxLaysOutInTheUnitsOfItsFont) {
    int bx = 0, by = 0;
    BaseUnitsOf("宋体", 9, &bx, &by);
    // A 9-point CJK font at 96 dpi: characters of a few pixels across, a cell of 12 or more.
    ASSERT_GE(bx, 4);
    ASSERT_LE(bx, 9);
    ASSERT_GE(by, 12);
    ASSERT_LE(by, 20);

    HWND box = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_COUNTDOWN), nullptr, TestProc, 0);
    ASSERT_NE(box, nullptr);
    // Four horizontal and eight vertical units make exactly one base unit each, so the mapped
    // rectangle shows the base units directly.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(box, &units));
    EXPECT_EQ(units.right, bx);
    EXPECT_EQ(units.bottom, by);

    RECT window{};
    GetWindowRect(box, &window);
    // The template's 179 by 63 units describe the whole window here, so the window rectangle is
    // compared and not the client area.
    EXPECT_EQ(window.right - window.left, Round(179, bx, 4));
    EXPECT_EQ(window.bottom - window.top, Round(63, by, 8));
    // Centred on the screen.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - (window.right - window.left)) / 2);

    struct Expect {
        int id;
        int x, y, cx, cy;
    };
    const Expect items[] = {
        {IDOK, 70, 42, 48, 14},
        {IDCANCEL, 124, 42, 48, 14},
        {IDC_COUNTDOWN_SECONDS, 44, 45, 20, 9},
        {IDC_COUNTDOWN_TEXT, 40, 10, 132, 26},
    };
    for (const Expect& e : items) {
        HWND control = GetDlgItem(box, e.id);
        ASSERT_NE(control, nullptr) << e.id;
        RECT r = RectInTop(control);
        EXPECT_EQ(r.left, Round(e.x, bx, 4)) << e.id;
        EXPECT_EQ(r.top, Round(e.y, by, 8)) << e.id;
        // Right and bottom edges are converted as positions, not as a rounded size added to a
        // rounded origin. With a cell height of 12, the seconds field runs from 45 to 54 units,
        // which is 68 to 81 pixels, so 13 high; rounding its 9 units alone would give 14.
        EXPECT_EQ(r.right, Round(e.x + e.cx, bx, 4)) << e.id;
        EXPECT_EQ(r.bottom, Round(e.y + e.cy, by, 8)) << e.id;
    }
    char text[16] = {};
    GetDlgItemText(box, IDC_COUNTDOWN_SECONDS, text, sizeof text);
    EXPECT_STREQ(text, "10");
    GetDlgItemText(box, IDOK, text, sizeof text);
    EXPECT_STREQ(text, "确定");
    // Cancel is the default button of 143, OK that of 149.
    EXPECT_EQ(SendMessage(box, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    DestroyWindow(box);

    HWND ok = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_COUNTDOWN_OK), nullptr, TestProc, 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(SendMessage(ok, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtr(GetDlgItem(ok, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    DestroyWindow(ok);
}

TEST(DialogTemplates, AClassOfItsOwnNeedsTheDialogExtraBytes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefDlgProc;
    // Fewer bytes than DLGWINDOWEXTRA leave no room for the state DefDlgProc keeps in the window,
    // so creating a dialog of this class has to fail.
    wc.cbWndExtra = 8;
    wc.lpszClassName = "SmallDialogClass";
    ASSERT_NE(RegisterClass(&wc), 0);
    DialogTemplate small = kTest;
    small.className = "SmallDialogClass";
    EXPECT_EQ(CreateDialogIndirectParam(nullptr, &small, nullptr, TestProc, 0), nullptr);
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = "OwnDialogClass";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The copy changes only the class name; its item pointer still refers to kItems, so the
    // controls are the same ones.
    DialogTemplate own = kTest;
    own.className = "OwnDialogClass";
    bool init = false;
    ProcScope scope([&](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) init = true;
        return FALSE;
    });
    HWND dialog = CreateDialogIndirectParam(nullptr, &own, nullptr, TestProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(init);
    EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
    DestroyWindow(dialog);
}

TEST(DialogTemplates, WaitBoxIsADisabledTopmostPopup) {
    HWND wait = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_COMM_WAIT), nullptr, TestProc, 0);
    ASSERT_NE(wait, nullptr);
    // These checks read the box as created: disabled, hidden and topmost. WS_CAPTION consists of
    // two style bits, and the check on it demands that neither is set.
    EXPECT_FALSE(IsWindowEnabled(wait));
    EXPECT_FALSE(IsWindowVisible(wait));
    EXPECT_TRUE(GetWindowLongPtr(wait, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtr(wait, GWL_STYLE) & WS_CAPTION);
    EXPECT_NE(GetDlgItem(wait, IDC_WAIT_BAR), nullptr);
    EXPECT_NE(GetDlgItem(wait, IDC_WAIT_TEXT), nullptr);
    int bx = 0, by = 0;
    BaseUnitsOf("宋体", 9, &bx, &by);
    RECT r{};
    GetWindowRect(wait, &r);
    EXPECT_EQ(r.right - r.left, Round(207, bx, 4));
    EXPECT_EQ(r.bottom - r.top, Round(45, by, 8));
    DestroyWindow(wait);
}

TEST(DialogUnits, MapDialogRectUsesTheDialogFont) {
    HWND dialog = CreateDialogIndirectParam(nullptr, &kTest, nullptr, TestProc, 0);
    ASSERT_NE(dialog, nullptr);
    int bx = 0, by = 0;
    BaseUnitsOf("宋体", 9, &bx, &by);
    struct Case {
        RECT units;
    };
    // The second rectangle gives fractions: with a base width of 6, 1 unit is 1.5 pixels and
    // becomes 2, and 3 units are 4.5 and become 5. The last one covers coordinates left of and
    // above the origin.
    for (RECT units : {RECT{0, 0, 4, 8}, RECT{1, 1, 3, 3}, RECT{10, 20, 110, 70}, RECT{-8, -16, 0, 0}}) {
        RECT r = units;
        ASSERT_TRUE(MapDialogRect(dialog, &r));
        // Unlike Round, this one takes halves away from zero for both signs, so -6 / 4 gives -2
        // just as 6 / 4 gives 2.
        auto round = [](int v, int n, int d) {
            long long p = static_cast<long long>(v) * n;
            return static_cast<int>(p >= 0 ? (p + d / 2) / d : (p - d / 2) / d);
        };
        EXPECT_EQ(r.left, round(units.left, bx, 4));
        EXPECT_EQ(r.top, round(units.top, by, 8));
        EXPECT_EQ(r.right, round(units.right, bx, 4));
        EXPECT_EQ(r.bottom, round(units.bottom, by, 8));
    }
    // A font set later is reported, but the units stay and the template's font lives on for the
    // controls that draw with it.
    auto templateFont = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(templateFont, nullptr);
    EXPECT_EQ(SendMessage(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(templateFont));
    HFONT other = CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "黑体");
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(other), FALSE);
    EXPECT_EQ(SendMessage(dialog, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(other));
    RECT again{0, 0, 4, 8};
    MapDialogRect(dialog, &again);
    EXPECT_EQ(again.right, bx);
    EXPECT_EQ(again.bottom, by);
    // The handle still names a font, which shows that WM_SETFONT replaced the reported font
    // without deleting the one the controls hold.
    EXPECT_EQ(GetObjectType(templateFont), OBJ_FONT);
    RECT r{};
    // A plain window has no dialog units, so the mapping must fail instead of using some default.
    EXPECT_FALSE(MapDialogRect(TestWindows::Get().Create(nullptr), &r));
    // The dialog still reports the second font, so it is destroyed before that font is deleted.
    // The test created the font and therefore frees it.
    DestroyWindow(dialog);
    DeleteObject(other);
    // The system font's units: wider and taller than zero, as code that sizes by them expects.
    LONG units = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(units), 0);
    EXPECT_GT(HIWORD(units), 0);
}

TEST(DialogModal, LoopRunsPostedMessagesAndTimersAndReturnsEndDialogsValue) {
    // Time is moved by hand, which fixes the order of the log without real waiting.
    ManualClockScope clock;
    std::vector<std::string> log;
    HWND owner = TestWindows::Get().Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE);
    HWND helper = TestWindows::Get().Create([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_APP + 1) {
            log.push_back("posted:" + std::to_string(w));
            // Time passes while the box is up.
            clock.Clock().Advance(500);
            return 0;
        }
        return DefWindowProc(h, m, w, l);
    });
    HWND seen = nullptr;
    ProcScope scope([&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            seen = dialog;
            // The timer needs 500 ms and the helper's message advances the clock by 500, so it can
            // fire only after the posted message has been handled. A loop that did not dispatch
            // messages to other windows would never reach EndDialog.
            SetTimer(dialog, 7, 500, nullptr);
            PostMessage(helper, WM_APP + 1, 5, 0);
            log.push_back(std::string("init owner enabled:") + (IsWindowEnabled(owner) ? "1" : "0"));
            return TRUE;
        }
        if (message == WM_TIMER && wParam == 7) {
            log.push_back(std::string("timer owner enabled:") + (IsWindowEnabled(owner) ? "1" : "0") +
                          " visible:" + (IsWindowVisible(dialog) ? "1" : "0"));
            // The value given here, 42, is what the modal call returns once the loop has ended and
            // the window is gone.
            EndDialog(dialog, 42);
            return TRUE;
        }
        return FALSE;
    });
    INT_PTR result = DialogBoxIndirectParam(nullptr, &kTest, owner, TestProc, 0);
    EXPECT_EQ(result, 42);
    // The owner is disabled once the box runs (after WM_INITDIALOG) and enabled again after it.
    EXPECT_EQ(log, (std::vector<std::string>{"init owner enabled:1", "posted:5", "timer owner enabled:0 visible:1"}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(seen));
    DestroyWindow(helper);
    DestroyWindow(owner);
}

TEST(DialogModal, EndDialogDuringInitReturnsWithoutShowing) {
    bool shown = false;
    // The 77 passed to the modal call must arrive as lParam of WM_INITDIALOG. The template asks
    // for a visible window, yet ending the box during init has to prevent any WM_SHOWWINDOW with a
    // true wParam.
    ProcScope scope([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            EXPECT_EQ(lParam, 77);
            EndDialog(dialog, 9);
            return TRUE;
        }
        if (message == WM_SHOWWINDOW && wParam) shown = true;
        return FALSE;
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kTestVisible, nullptr, TestProc, 77), 9);
    EXPECT_FALSE(shown);
}

TEST(DialogModal, QuitEndsTheLoopAndIsPostedAgain) {
    HWND owner = TestWindows::Get().Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE);
    ProcScope scope([&](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) PostQuitMessage(3);
        return FALSE;
    });
    // A quit message is no result from EndDialog, so the call returns -1, and the owner must still
    // end up enabled.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kTest, owner, TestProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg{};
    // The loop consumed WM_QUIT and must put it back with its exit code 3, so that an outer
    // message loop ends too. Removing it here also keeps it out of the tests that follow.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(owner);
}

TEST(DialogModal, EndDialogInsideASendFromAnotherThreadEndsTheLoop) {
    HWND dialogSeen = nullptr;
    // Atomic because the dialog's thread writes it and the other thread polls it; the plain handle
    // beside it is touched only by the dialog's thread.
    std::atomic<HWND> ready{nullptr};
    ProcScope scope([&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            dialogSeen = dialog;
            ready = dialog;
        }
        if (message == WM_APP + 2) {
            EndDialog(dialog, 5);
            return TRUE;
        }
        return FALSE;
    });
    TestThread other([&] {
        ASSERT_TRUE(WaitUntil([&] { return ready.load() != nullptr; }));
        // The send runs the procedure on the dialog's thread while its loop waits for messages.
        // Nothing lands in the queue, so the loop has to notice the end after serving a sent
        // message, or it would wait on.
        SendMessage(ready.load(), WM_APP + 2, 0, 0);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kTest, nullptr, TestProc, 0), 5);
    EXPECT_FALSE(IsWindow(dialogSeen));
}

TEST(DialogModal, EndDialogFromAnotherThreadWakesTheLoop) {
    std::atomic<HWND> ready{nullptr};
    ProcScope scope([&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) ready = dialog;
        return FALSE;
    });
    TestThread other([&] {
        ASSERT_TRUE(WaitUntil([&] { return ready.load() != nullptr; }));
        // Here EndDialog itself runs on the other thread. The dialog's thread may be asleep with
        // an empty queue, so setting the result is not enough: the call must also wake it.
        EXPECT_TRUE(EndDialog(ready.load(), 8));
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kTest, nullptr, TestProc, 0), 8);
    EXPECT_FALSE(IsWindow(ready.load()));
}

// Logs button clicks as "id:code", so "1:0" is OK with BN_CLICKED and "2:0" is Cancel. The scope
// is held by pointer because it can be built only in SetUp, and as a member it still serves the
// dialog while TearDown destroys it.
struct KeyboardDialog : ::testing::Test {
    CommandLog commands;
    HWND dialog = nullptr;
    std::unique_ptr<ProcScope> scope;

    void SetUp() override {
        scope = std::make_unique<ProcScope>([this](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            // Button commands only: the edit's focus notifications are not what these tests watch.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != 100) {
                commands.Add(wParam);
                return TRUE;
            }
            return FALSE;
        });
        dialog = CreateDialogIndirectParam(nullptr, &kTestVisible, nullptr, TestProc, 0);
        ASSERT_NE(dialog, nullptr);
        PumpDialog(dialog);
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        PumpDialog(nullptr);
    }
    void Press(UINT vk) { PressKey(dialog, vk, dialog); }
    // Shift goes down and is pumped before the key, and comes up only after it, so the key is read
    // with Shift held. The release carries repeat count 1 plus the previous-state and transition
    // bits, as a real key-up does.
    void PressShifted(UINT vk) {
        DisplayKeyEvent(dialog, WM_KEYDOWN, VK_SHIFT, 1);
        PumpDialog(dialog);
        Press(vk);
        DisplayKeyEvent(dialog, WM_KEYUP, VK_SHIFT, 1 | KF_REPEAT_BIT | KF_UP_BIT);
        PumpDialog(dialog);
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
};

TEST_F(KeyboardDialog, FocusStartsOnTheFirstTabStopWithItsTextSelected) {
    EXPECT_EQ(GetFocus(), Item(100));
    // Both start at 9, a value the expected selection 0 to 3 does not contain, so an unanswered
    // message would be noticed.
    DWORD start = 9, end = 9;
    SendMessage(Item(100), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
}

TEST_F(KeyboardDialog, TabWalksTheTabStopsSkippingDisabledAndWrapsBothWays) {
    std::vector<int> forward;
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        forward.push_back(GetDlgCtrlID(GetFocus()));
    }
    // Starting from the edit, the walk skips 102 and 103, wraps after Cancel and ends on 101. The
    // backward walk begins there, so its first stop is the edit again.
    EXPECT_EQ(forward, (std::vector<int>{101, IDOK, IDCANCEL, 100, 101}));
    std::vector<int> back;
    for (int i = 0; i < 3; ++i) {
        PressShifted(VK_TAB);
        back.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(back, (std::vector<int>{100, IDCANCEL, IDOK}));
    // Moving the focus across buttons must not click any of them.
    EXPECT_TRUE(commands.entries.empty());
}

TEST_F(KeyboardDialog, EnterPressesTheFocusedPushButtonElseTheDefaultOne) {
    Press(VK_RETURN);  // from the edit: the default button
    Press(VK_TAB);     // to "Other"
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    // Enter in the edit presses OK, Enter on "Other" presses that button itself, and Escape sends
    // the Cancel command wherever the focus is.
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"1:0", "101:0", "2:0"}));
    // While "Other" has the focus it looks like the default button; OK gets the look back after.
    EXPECT_EQ(GetWindowLongPtr(Item(101), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongPtr(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
    PressShifted(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(100));
    EXPECT_EQ(GetWindowLongPtr(Item(101), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
    EXPECT_EQ(GetWindowLongPtr(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
}

TEST_F(KeyboardDialog, SetDefIdMovesTheDefaultAndADisabledDefaultTakesNoEnter) {
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // Changing the default also swaps the button styles, so the look follows the id that Enter
    // uses.
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongPtr(Item(IDCANCEL), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongPtr(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG_PTR>(BS_PUSHBUTTON));
    Press(VK_RETURN);
    EnableWindow(Item(IDCANCEL), FALSE);
    // With the default button disabled, Enter does nothing: the log keeps its one entry and no
    // other button steps in.
    Press(VK_RETURN);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"2:0"}));
}

TEST_F(KeyboardDialog, SpaceOnAFocusedButtonClicksItOnce) {
    // With TRUE as lParam, wParam is the handle of the control that gets the focus, not a
    // direction.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(101)), TRUE);
    ASSERT_EQ(GetFocus(), Item(101));
    DisplayKeyEvent(dialog, WM_KEYDOWN, VK_SPACE, 1);
    PumpDialog(dialog);
    // Pressed, not yet clicked.
    EXPECT_TRUE(SendMessage(Item(101), BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(commands.entries.empty());
    DisplayKeyEvent(dialog, WM_KEYUP, VK_SPACE, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    PumpDialog(dialog);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"101:0"}));
    EXPECT_FALSE(SendMessage(Item(101), BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(KeyboardDialog, KeysTypedAheadGoWhereTheKeysBeforeThemMovedTheFocus) {
    // Tab and Space arrive together, before the thread reads either: the Tab moves the focus from
    // the edit to "Other", and the Space presses "Other", not the edit the focus was on.
    ASSERT_EQ(GetFocus(), Item(100));
    DisplayKeyEvent(dialog, WM_KEYDOWN, VK_TAB, 1);
    DisplayKeyEvent(dialog, WM_KEYUP, VK_TAB, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    DisplayKeyEvent(dialog, WM_KEYDOWN, VK_SPACE, 1);
    DisplayKeyEvent(dialog, WM_KEYUP, VK_SPACE, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    // The queue is read only after all four events are in it, so the target of each key has to be
    // settled when it is read, not when it arrives.
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), Item(101));
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"101:0"}));
}

TEST_F(KeyboardDialog, CloseCommandAsksForCancelUnlessCloseOrCancelIsDisabled) {
    SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"2:0"}));

    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_NE(menu, nullptr);
    // The return value is the item's state before the call, so it reports enabled although the
    // item is grayed now.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_FALSE(IsSystemCloseEnabled(dialog));
    SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(commands.entries.size(), 1u);
    // An id the menu does not contain gives -1, which differs from both previous states.
    EXPECT_EQ(EnableMenuItem(menu, 12345, MF_BYCOMMAND), -1);

    // The display's close button asks the same way.
    DisplayCloseRequested(dialog);
    PumpDialog(dialog);
    EXPECT_EQ(commands.entries.size(), 1u);
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    DisplayCloseRequested(dialog);
    PumpDialog(dialog);
    EXPECT_EQ(commands.entries.size(), 2u);
    // Drops the entry from the close button, so the checks below count from one command again.
    commands.entries.pop_back();

    EnableWindow(Item(IDCANCEL), FALSE);
    // Close is enabled in the menu again, but the Cancel button is disabled now, and that alone
    // must stop WM_CLOSE from producing a command.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(commands.entries.size(), 1u);
    EnableWindow(Item(IDCANCEL), TRUE);
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(commands.entries, (std::vector<std::string>{"2:0", "2:0"}));
}

TEST_F(KeyboardDialog, ItemHelpers) {
    struct IntCase {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // The cases sit at the edges of the range: 4294967295 is the largest unsigned value and one
    // more fails; -2147483648 still fits when signed while 2147483648 does not. A minus sign
    // without the signed flag, trailing letters and empty text fail with value 0, but leading
    // blanks are skipped.
    const IntCase cases[] = {
        {"42", FALSE, 42, TRUE},          {"  7", FALSE, 7, TRUE},    {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"-5", FALSE, 0, FALSE},          {"12x", FALSE, 0, FALSE},   {"", FALSE, 0, FALSE},
        {"4294967295", FALSE, 0xFFFFFFFFu, TRUE}, {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},   {"-2147483648", TRUE, 0x80000000u, TRUE},
    };
    for (const IntCase& c : cases) {
        SetDlgItemText(dialog, 100, c.text);
        // Neither TRUE nor FALSE, so the comparison below also shows that the call wrote the flag.
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, 100, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(dialog, 100, static_cast<UINT>(-12), TRUE);
    char text[16];
    GetDlgItemText(dialog, 100, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    // The flag decides how the bits are written: all ones give 4294967295 unsigned, where a signed
    // reading would give -1.
    SetDlgItemInt(dialog, 100, 0xFFFFFFFFu, FALSE);
    GetDlgItemText(dialog, 100, text, sizeof text);
    EXPECT_STREQ(text, "4294967295");
    EXPECT_EQ(GetDlgItem(dialog, 555), nullptr);
    EXPECT_EQ(GetDlgItemText(dialog, 555, text, sizeof text), 0u);
    // The buffer held a number before, so a failed read must empty it and not leave the old text
    // behind.
    EXPECT_STREQ(text, "");
    // The edit still holds 4294967295 from above, which is ten characters long.
    EXPECT_EQ(SendDlgItemMessage(dialog, 100, WM_GETTEXTLENGTH, 0, 0), 10);
    EXPECT_EQ(GetDlgCtrlID(Item(101)), 101);
}

}  // namespace
