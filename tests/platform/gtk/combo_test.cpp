// A drop-down list on the real display: a native popup window under the combo box, and a real click
// on one of its items chooses it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/user/combobox.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// Fills the area around the combo box with the button colour; returning 0 tells the caller that
// the painting is done.
LRESULT ComboOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Goes through the top-level windows and stops at the first visible drop list. The lambda captures
// nothing, as a plain callback must, so the result travels through the LPARAM. A list that exists
// but is hidden does not count, and null means none is open.
HWND FindDropList() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
            char name[32] = {};
            GetClassName(hwnd, name, sizeof name);
            if (std::string(name) == WC_COMBOLBOX && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(GtkComboTest, TheListIsANativePopupAndARealClickChoosesAnItem) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    ASSERT_NE(StartGtkDisplay(), nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = ComboOwnerProc;
    wc.lpszClassName = "GtkComboOwner";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, "GtkComboOwner", "combo owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 160, 200, owner,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* s : {"你好", "再见", "谢谢", "明天见"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(owner);
    // Read here, before the driver thread starts, so that the thread only needs the finished
    // numbers to aim its clicks.
    int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    RECT face{};
    GetWindowRect(combo, &face);

    std::atomic<bool> shown{false}, saved{false};
    XUser watcher;
    // The clicks come from a second thread because this one has to dispatch the messages they
    // cause.
    TestThread driver([&] {
        XUser user;
        // The owner must be on the screen before it can be clicked. A loaded machine (sanitizers, many
        // tests at once) can take seconds to map it: the waits are long, the test no slower when fast.
        if (!WaitUntil(
                [&] {
                    NativeGeometry g;
                    unsigned long id = GetGtkNativeWindowId(owner);
                    return id && watcher.Geometry(id, &g) && g.viewable;
                },
                20000))
            return;
        // Eight pixels in from the right edge, at mid height, is on the drop-down button.
        user.Click(face.right - 8, (face.top + face.bottom) / 2);
        HWND list = nullptr;
        shown = WaitUntil([&] {
            list = FindDropList();
            NativeGeometry g;
            unsigned long id = list ? GetGtkNativeWindowId(list) : 0;
            return id && watcher.Geometry(id, &g) && g.viewable;
        }, 20000);
        if (!shown) return;
        // Saved before the click, since choosing an item closes the list.
        saved = SaveGtkWindowPng(list, ArtefactPath("combo-list.png"));
        RECT lr{};
        GetWindowRect(list, &lr);
        // One pixel for the border, two whole rows, and half a row to reach the middle of the
        // third. With rows 16 high that is 1 + 32 + 8 = 41 below the top edge.
        user.Click(lr.left + 20, lr.top + 1 + 2 * itemHeight + itemHeight / 2);
    });
    // Item 0 was selected at the start, so index 2 can only come from the click, and the list must
    // have closed as well. The limit is longer than the driver's two waits of 20000 together, so
    // this loop does not give up while the driver is still waiting.
    bool chosen = DispatchUntil(
        [&] { return SendMessage(combo, CB_GETCURSEL, 0, 0) == 2 && !SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0); },
        45000);
    // The thread uses this function's locals by reference and looks at the owner window, so it has
    // to end before the results are read and the window goes.
    driver.Join();
    EXPECT_TRUE(shown) << "the list became a viewable native window";
    EXPECT_TRUE(saved);
    EXPECT_TRUE(chosen) << "the real click chose the third item";
    DestroyWindow(owner);
    StopGtkDisplay();
}

}  // namespace
