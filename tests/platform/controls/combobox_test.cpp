/*
 * Drives a combo box through messages, mouse clicks and key presses, and compares its selection,
 * list state, text and notification order with tables of expected values. The control's WM_COMMAND
 * goes to a hook on the host window, which turns the code into a word and appends it to the
 * fixture's notes; the dialog test logs through its dialog procedure instead. Table rows share one
 * fixture, so a row creates its own control, acts, pumps pending messages and checks, then
 * destroys the control and installs the hook again. The open list is a top-level window, so it is
 * found by enumerating windows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/user/combobox.h"
#include "tests/platform/controls/control_test_support.h"

namespace {

// Passed as the menu handle at creation and as the item id in the dialog template; it comes back
// in the low word of WM_COMMAND's wParam.
constexpr int kComboId = 41;

// A code missing from the table still yields text, so an unexpected notification shows in a failed
// comparison instead of vanishing: 99 becomes "code99".
std::string ComboCode(WORD code) {
    static const std::map<WORD, std::string> names = {
        {CBN_SELCHANGE, "selchange"},   {CBN_SETFOCUS, "setfocus"},   {CBN_KILLFOCUS, "killfocus"},
        {CBN_EDITCHANGE, "editchange"}, {CBN_EDITUPDATE, "editupdate"}, {CBN_DROPDOWN, "dropdown"},
        {CBN_CLOSEUP, "closeup"},       {CBN_SELENDOK, "selendok"},   {CBN_SELENDCANCEL, "selendcancel"},
    };
    auto it = names.find(code);
    return it == names.end() ? "code" + std::to_string(code) : it->second;
}

// Returns the first visible drop-down list of the enumeration, or null when none is open. It
// doesn't check which combo box the list belongs to, so the tests keep one open at a time.
HWND FindDropList() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
            char name[32] = {};
            GetClassName(hwnd, name, sizeof name);
            // Visibility is part of the test because a list window that exists but is hidden
            // counts as closed.
            if (std::string(name) == WC_COMBOLBOX && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(out) = hwnd;
                // FALSE ends the enumeration at the first match; going on could overwrite the
                // result with a later window.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Members are destroyed in reverse order, so the host window outlives the notes but goes before
// the display it draws on.
struct ComboTest : ::testing::Test {
    CaptureBackend display;
    HostWindow host;
    HWND combo = nullptr;
    std::vector<std::string> notes;

    void SetUp() override {
        // The handle is compared as well as the id. `combo` is assigned only after CreateWindowEx
        // returns, so notifications sent during creation don't match and are dropped.
        host.onCommand = [this](WPARAM wParam, LPARAM lParam) {
            if (LOWORD(wParam) == kComboId && reinterpret_cast<HWND>(lParam) == combo)
                notes.push_back(ComboCode(HIWORD(wParam)));
        };
    }
    void TearDown() override {
        // The hook captures this fixture, and destroying the control can still send notifications,
        // so it is removed first.
        host.onCommand = nullptr;
        // A test may already have destroyed the control from a notification, hence the IsWindow
        // check.
        if (combo && IsWindow(combo)) DestroyWindow(combo);
    }
    // Creates the control, fills it and clears the notes, so a test sees only what it causes
    // itself. The height of 200 covers the face and the open list together.
    void Make(DWORD type, std::vector<const char*> strings = {"红", "绿", "蓝"}) {
        combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, 10, 10, 150, 200, host.hwnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kComboId)), nullptr, nullptr);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(combo, nullptr);
        for (const char* s : strings) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        PumpDialog(nullptr);
        notes.clear();
    }
    // Gives -1 (CB_ERR) when nothing is selected.
    int Sel() { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
    bool Dropped() { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
    std::string Text() {
        char buffer[64] = {};
        GetWindowText(combo, buffer, sizeof buffer);
        return buffer;
    }
    void ClickFace() {
        RECT r{};
        GetClientRect(combo, &r);
        // Eight pixels in from the right edge hits the drop-down button, clear of the edit that
        // CBS_DROPDOWN puts on the left. In a client area 150 wide, x is 142.
        ClickAt(combo, POINT{r.right - 8, r.bottom / 2});
    }
    // A click on an item of the open list.
    void ClickItem(int index) {
        HWND list = FindDropList();
        ASSERT_NE(list, nullptr);
        int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
        // The list has a one-pixel border above its first item, and h / 2 aims at the middle of
        // the row. With h = 16, index 2 gives y = 1 + 32 + 8 = 41.
        POINT p{20, 1 + index * h + h / 2};
        MouseAt(list, WM_MOUSEMOVE, p, 0);
        MouseAt(list, WM_LBUTTONDOWN, p, MK_LBUTTON);
        MouseAt(list, WM_LBUTTONUP, p, 0);
    }
    // The key enters at the host window and goes to whatever has the focus, so the tests call
    // SetFocus on the combo box before using this.
    void Key(UINT vk) { PressKey(host.hwnd, vk, nullptr); }
};

// One row of the table: an action and the state expected after it. The notes must match exactly,
// in order and in number.
struct Case {
    const char* name;
    DWORD type;
    std::function<void(ComboTest&)> act;
    int sel;
    bool dropped;
    std::vector<std::string> notes;
};

TEST_F(ComboTest, MessagesClicksAndKeysChangeTheSelectionWithTheirNotifications) {
    const Case cases[] = {
        {"set the selection: no notification", CBS_DROPDOWNLIST,
         [](ComboTest& t) { EXPECT_EQ(SendMessage(t.combo, CB_SETCURSEL, 1, 0), 1); }, 1, false, {}},
        {"a bad index clears it", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SendMessage(t.combo, CB_SETCURSEL, 1, 0);
             // The valid indexes are 0 to 2. Index 7 fails with CB_ERR and also drops the earlier
             // selection of 1.
             EXPECT_EQ(SendMessage(t.combo, CB_SETCURSEL, 7, 0), CB_ERR);
         },
         -1, false, {}},
        {"deleting before the selection moves it", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SendMessage(t.combo, CB_SETCURSEL, 2, 0);
             // The result is the number of strings left. The selected third string moves from
             // index 2 to 1 without a notification.
             EXPECT_EQ(SendMessage(t.combo, CB_DELETESTRING, 0, 0), 2);
         },
         1, false, {}},
        {"a click opens the list", CBS_DROPDOWNLIST, [](ComboTest& t) { t.ClickFace(); }, -1, true,
         {"setfocus", "dropdown"}},
        {"a click on an item chooses it", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             t.ClickFace();
             t.ClickItem(2);
         },
         2, false, {"setfocus", "dropdown", "selchange", "selendok", "closeup"}},
        {"a click outside cancels", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SendMessage(t.combo, CB_SETCURSEL, 0, 0);
             t.ClickFace();
             // The combo box spans x from 10 to 160, so x = 280 is outside both it and its list
             // but still inside the 320 by 240 host.
             ClickAt(t.host.hwnd, POINT{280, 200});
         },
         0, false, {"setfocus", "dropdown", "selendcancel", "closeup"}},
        {"arrows on a closed list", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SetFocus(t.combo);
             // From no selection the keys go to 0, then 1, then back to 0, with one selchange for
             // each step.
             t.Key(VK_DOWN);
             t.Key(VK_DOWN);
             t.Key(VK_UP);
         },
         0, false, {"setfocus", "selchange", "selchange", "selchange"}},
        {"a second click on the box closes the list", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SendMessage(t.combo, CB_SETCURSEL, 1, 0);
             t.ClickFace();
             HWND list = FindDropList();
             ASSERT_NE(list, nullptr);
             // y = 2 lies just inside the first row. Hovering must not alter the selection, which
             // stays at 1 when the list is cancelled.
             MouseAt(list, WM_MOUSEMOVE, POINT{20, 2}, 0);  // over item 0, not chosen
             t.ClickFace();
         },
         1, false, {"setfocus", "dropdown", "selendcancel", "closeup"}},
        {"F4, an arrow and Enter", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SetFocus(t.combo);
             t.Key(VK_F4);
             // An arrow in the open list changes the selection at once; Enter then confirms it
             // with selendok and closes the list.
             t.Key(VK_DOWN);
             t.Key(VK_RETURN);
         },
         0, false, {"setfocus", "dropdown", "selchange", "selendok", "closeup"}},
        {"Escape closes an open list", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             SetFocus(t.combo);
             t.Key(VK_F4);
             t.Key(VK_ESCAPE);
         },
         -1, false, {"setfocus", "dropdown", "selendcancel", "closeup"}},
        {"a typed first letter", CBS_DROPDOWNLIST,
         [](ComboTest& t) {
             // Without CBS_SORT the string is appended at index 3. The capital B typed below has
             // to find it, so the match ignores case.
             SendMessage(t.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("beta"));
             SetFocus(t.combo);
             DisplayTextInput(t.host.hwnd, "B");
             PumpDialog(nullptr);
         },
         3, false, {"setfocus", "selchange"}},
        {"choosing fills the edit", CBS_DROPDOWN,
         [](ComboTest& t) {
             t.ClickFace();
             // The edit takes the chosen string before the selection is announced, so editupdate
             // and editchange come ahead of selchange.
             t.ClickItem(1);
             EXPECT_EQ(t.Text(), "绿");
         },
         1, false, {"setfocus", "dropdown", "editupdate", "editchange", "selchange", "selendok", "closeup"}},
        {"typing into the edit", CBS_DROPDOWN,
         [](ComboTest& t) {
             SetFocus(t.combo);
             // Two characters give two editupdate and editchange pairs. Typed text selects
             // nothing, so the selection stays -1.
             DisplayTextInput(t.host.hwnd, "ab");
             PumpDialog(nullptr);
             EXPECT_EQ(t.Text(), "ab");
         },
         -1, false, {"setfocus", "editupdate", "editchange", "editupdate", "editchange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.type);
        c.act(*this);
        PumpDialog(nullptr);
        EXPECT_EQ(Sel(), c.sel);
        EXPECT_EQ(Dropped(), c.dropped);
        // Looks for the real window as well, so a control that reports its list open without
        // showing it fails.
        EXPECT_EQ(FindDropList() != nullptr, c.dropped);
        EXPECT_EQ(notes, c.notes);
        host.onCommand = nullptr;
        DestroyWindow(combo);
        combo = nullptr;
        // GoogleTest calls SetUp once per test, not per row, so the hook removed above has to be
        // put back by hand.
        SetUp();
        PumpDialog(nullptr);
    }
}

// The control is destroyed while its own code is still sending the notification, so that code must
// not use its state after the call returns.
TEST_F(ComboTest, AParentMayDestroyTheComboBoxFromItsNotifications) {
    struct Case {
        const char* name;
        WORD code;
        std::function<void(ComboTest&)> act;
    };
    const Case cases[] = {
        {"opening", CBN_DROPDOWN, [](ComboTest& t) { t.ClickFace(); }},
        {"the edit taking the chosen string", CBN_EDITCHANGE,
         [](ComboTest& t) {
             t.ClickFace();
             t.ClickItem(1);
         }},
        {"an arrow's selection change", CBN_SELCHANGE,
         [](ComboTest& t) {
             SetFocus(t.combo);
             t.Key(VK_DOWN);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(CBS_DROPDOWN);
        host.onCommand = [this, code = c.code](WPARAM wParam, LPARAM) {
            // IsWindow keeps a repeated notification from destroying the control twice.
            if (LOWORD(wParam) == kComboId && HIWORD(wParam) == code && IsWindow(combo)) DestroyWindow(combo);
        };
        c.act(*this);
        PumpDialog(nullptr);
        EXPECT_FALSE(IsWindow(combo));
        EXPECT_EQ(FindDropList(), nullptr) << "the list went with it";
        combo = nullptr;
        SetUp();
    }
}

TEST_F(ComboTest, StringsDataAndLookups) {
    Make(CBS_DROPDOWNLIST | CBS_SORT, {"c", "A", "b"});
    char text[16] = {};
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        // The result is the length without the terminator, 1 for these strings.
        ASSERT_EQ(SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)), 1);
        order.push_back(text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "c"})) << "sorted without case";
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 1, 0xBEEF), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 0xBEEF);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 9, 0), CB_ERR);
    // A start index of -1 searches from the first string. "C" finds "c" at 2, so an exact match
    // still ignores case.
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("C")), 2);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("B")), 1);
    EXPECT_EQ(Text(), "b");
    // CB_INSERTSTRING uses the given position even with CBS_SORT, so "b" moves from index 1 to 2.
    EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    EXPECT_EQ(Sel(), 2) << "the selection moves with its string";
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Sel(), -1);
}

TEST_F(ComboTest, TheWindowKeepsTheFaceHeightAndTheListTakesTheRest) {
    // CBS_NOINTEGRALHEIGHT stops the list from being cut to whole items, which the exact heights
    // below depend on.
    Make(CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT);
    RECT window{};
    GetWindowRect(combo, &window);
    int face = window.bottom - window.top;
    EXPECT_LT(face, 40);
    RECT dropped{};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    // Moving it to its own height keeps the list's; a taller size gives the list a new height.
    MoveWindow(combo, 10, 10, 150, face, TRUE);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    MoveWindow(combo, 10, 10, 150, face + 100, TRUE);
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, face);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, face + 100);
    // The open list sits under the combo box, as tall as its three items.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = FindDropList();
    ASSERT_NE(list, nullptr);
    RECT lr{};
    GetWindowRect(list, &lr);
    GetWindowRect(combo, &window);
    int itemH = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(lr.top, window.bottom);
    EXPECT_EQ(lr.left, window.left);
    // Three items plus a border pixel above and below: with 16-pixel items the list is 50 high,
    // although it was given more room.
    EXPECT_EQ(lr.bottom - lr.top, 3 * itemH + 2);
    Paint(list);
    // The selected item is highlighted in the list.
    RECT hot{2, 1 + itemH + 1, 40, 1 + 2 * itemH - 1};
    // The rectangle lies one pixel inside item 1. Text covers part of the highlight, so more than
    // half is asked for, not all of it.
    EXPECT_GT(display.Count(list, hot, GetSysColor(COLOR_HIGHLIGHT)), (hot.right - hot.left) * (hot.bottom - hot.top) / 2);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(FindDropList(), nullptr);
}

// Enter in the edit of a drop-down combo box on a dialog is the dialog's IDOK; with the list open it
// only closes the list.
struct ComboDialogTest : ::testing::Test {
    CaptureBackend display;
    HWND dialog = nullptr;
    // The dialog procedure is a plain function with no fixture pointer, so the log is static. It
    // outlives a test, and TearDown empties it after the dialog has gone.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    static INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND) {
            if (LOWORD(wParam) == IDOK) Log().push_back("IDOK");
            if (LOWORD(wParam) == kComboId) Log().push_back(ComboCode(HIWORD(wParam)));
            return TRUE;
        }
        return message == WM_INITDIALOG;
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        PumpDialog(nullptr);
        Log().clear();
    }
};

TEST_F(ComboDialogTest, EnterInTheEditReachesTheDialogAsIdok) {
    static const DialogItemTemplate items[] = {
        {WC_COMBOBOX, kComboId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 6, 6, 100, 80, ""},
    };
    static const DialogTemplate tpl{951, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 120, 60, "", "宋体", 9, items,
                                    std::size(items), nullptr};
    dialog = CreateDialogIndirectParam(nullptr, &tpl, nullptr, &ComboDialogTest::Proc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, kComboId);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("旧话"));
    SetFocus(combo);
    PumpDialog(dialog);
    HWND edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, nullptr);
    // Focus given to the combo box passes on to its edit child.
    EXPECT_EQ(GetFocus(), edit);
    Log().clear();
    DisplayTextInput(dialog, reinterpret_cast<const char*>(u8"你好"));
    PumpDialog(dialog);
    PressKey(dialog, VK_RETURN, dialog);
    // One pair of edit notifications for each of the two characters, then IDOK from Enter with the
    // list closed.
    EXPECT_EQ(Log(), (std::vector<std::string>{"editupdate", "editchange", "editupdate", "editchange", "IDOK"}));
    char text[32] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "你好") << "Enter typed nothing into the edit";

    Log().clear();
    PressKey(dialog, VK_F4, dialog);
    PressKey(dialog, VK_DOWN, dialog);
    PressKey(dialog, VK_RETURN, dialog);
    // No IDOK here: with the list open, Enter confirms the choice and goes no further.
    EXPECT_EQ(Log(), (std::vector<std::string>{"dropdown", "editupdate", "editchange", "selchange", "selendok", "closeup"}));
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "旧话");
}

}  // namespace
