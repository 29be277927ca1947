// A popup menu on the real display: a native popup window that shows the classic look with the
// selection bar under the X pointer, chooses on a real click, and goes on a click outside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "platform/user/menu.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// Opens a popup menu over a plain owner window and drives it with real pointer input.
// TrackPopupMenu blocks the test's thread until the menu closes, so each test starts a TestThread
// first; that thread waits in WaitShown for the menu to be on screen, then moves or clicks. The
// fixture builds the display, owner and menu afresh for each test, and results are checked after
// the driver is joined.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// COLORREF keeps red in the low byte, while the captured pixels are compared as 0xRRGGBB, so red
// and blue change places: RGB(0x12, 0x34, 0x56) is stored as 0x563412 and comes back as 0x123456.
uint32_t Rgb(COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

class GtkMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        m_backend = StartGtkDisplay();
        ASSERT_NE(m_backend, nullptr);
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "GtkMenuOwner";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClass(&wc);
        m_owner = CreateWindowEx(0, "GtkMenuOwner", "menu owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        UpdateWindow(m_owner);
        m_menu = CreatePopupMenu();
        AppendMenu(m_menu, MF_STRING, 1901, "详细信息");
        AppendMenu(m_menu, MF_STRING | MF_GRAYED, 1905, "呼叫玩家");
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_menu, MF_STRING | MF_CHECKED, 32781, "更多皮肤...");
    }
    void TearDown() override {
        DestroyMenu(m_menu);
        // TearDown also runs when an assertion in SetUp failed, so the owner may still be null
        // here.
        if (m_owner) DestroyWindow(m_owner);
        StopGtkDisplay();
    }

    // The item's centre on the screen once the menu's native window is up.
    bool WaitShown(POINT* centre, int position) {
        RECT r{};
        bool up = WaitUntil([&] {
            // Fails while the menu is not open yet, which simply makes the wait try again.
            if (!GetMenuItemRect(nullptr, m_menu, static_cast<UINT>(position), &r)) return false;
            HWND window = WindowFromPoint(POINT{r.left + 1, r.top + 1});
            NativeGeometry g;
            // An id of 0 means no native window exists yet; even with an id, the X server must
            // report it viewable before input can land on it.
            unsigned long id = window ? GetGtkNativeWindowId(window) : 0;
            return id && m_user.Geometry(id, &g) && g.viewable;
        });
        *centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return up;
    }

    DisplayBackend* m_backend = nullptr;
    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    XUser m_user;
};

TEST_F(GtkMenuTest, TheMenuIsANativePopupThatFollowsThePointer) {
    // Written on the driver thread and read here after Join.
    std::atomic<bool> highlighted{false}, saved{false};
    TestThread driver([&] {
        XUser user;
        POINT centre{};
        ASSERT_TRUE(WaitShown(&centre, 0));
        HWND popup = WindowFromPoint(centre);
        RECT window{};
        GetWindowRect(popup, &window);
        user.MovePointer(centre.x, centre.y);
        highlighted = WaitUntil([&] {
            cairo_surface_t* shot = CaptureGtkWindow(popup);
            if (!shot) return false;
            // The capture starts at the popup's own corner, so the screen y of the item is made
            // relative to the window's top.
            bool on = PixelAt(shot, 6, centre.y - window.top) == Rgb(GetSysColor(COLOR_HIGHLIGHT));
            cairo_surface_destroy(shot);
            return on;
        });
        saved = SaveGtkWindowPng(popup, ArtefactPath("menu-popup.png"));
        POINT last{};
        // The separator takes position 2, so position 3 is the item with command 32781.
        ASSERT_TRUE(WaitShown(&last, 3));
        user.Click(last.x, last.y);
    });
    BOOL chosen = TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr);
    driver.Join();
    EXPECT_TRUE(highlighted) << "the bar under the pointer reached the screen";
    EXPECT_TRUE(saved);
    EXPECT_EQ(chosen, 32781);
}

TEST_F(GtkMenuTest, AClickOnTheOwnerOutsideTheMenuDismissesIt) {
    TestThread driver([&] {
        XUser user;
        POINT centre{};
        ASSERT_TRUE(WaitShown(&centre, 0));
        // The point (450, 350) lies inside the owner, which spans 100 to 499 across and 100 to 399
        // down, but away from the menu opened at (150, 150).
        user.Click(100 + 350, 100 + 250);
    });
    BOOL chosen = TrackPopupMenu(m_menu, TPM_RETURNCMD, 150, 150, 0, m_owner, nullptr);
    driver.Join();
    // With TPM_RETURNCMD the result is the chosen command, and 0 means nothing was chosen.
    EXPECT_EQ(chosen, 0);
    RECT r{};
    EXPECT_FALSE(GetMenuItemRect(nullptr, m_menu, 0, &r));
}

}  // namespace
