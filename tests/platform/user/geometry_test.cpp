/*
 * Builds small trees of windows and checks where they lie, how they stack, how they are shown and
 * what they keep, such as text and extra bytes. Most tests create windows through ScreenWindows,
 * change them with the public calls and read the result back from the window itself or from
 * messages its procedure recorded. Windows, screen metrics and registered classes outlast a single
 * test, so a test has to destroy its top windows, which takes their children along, and put back
 * what it altered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// Gives the edges in the order left, top, right, bottom, so one comparison covers all four and a
// failure prints them.
std::vector<LONG> Values(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

TEST(Geometry, ChildRectanglesAreInParentClientCoordinatesAndMapToTheScreen) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 50, 400, 250});
    HWND mid = ScreenWindows::Create(nullptr, top, WS_CHILD | WS_VISIBLE, RECT{10, 20, 210, 170});
    HWND leaf = ScreenWindows::Create(nullptr, mid, WS_CHILD | WS_VISIBLE, RECT{5, 6, 25, 36});
    RECT r;
    ASSERT_TRUE(GetWindowRect(leaf, &r));
    // The offsets of the ancestors add up: 100 + 10 + 5 = 115 and 50 + 20 + 6 = 76. The size stays
    // 20 by 30.
    EXPECT_EQ(Values(r), (std::vector<LONG>{115, 76, 135, 106}));
    ASSERT_TRUE(GetClientRect(leaf, &r));
    EXPECT_EQ(Values(r), (std::vector<LONG>{0, 0, 20, 30}));
    POINT p{1, 2};
    ClientToScreen(leaf, &p);
    EXPECT_EQ(p.x, 116);
    EXPECT_EQ(p.y, 78);
    // The origin of mid is (110, 70) on the screen, so (116, 78) becomes (6, 8).
    ScreenToClient(mid, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    POINT pts[2] = {{0, 0}, {3, 4}};
    // From leaf to top the shift is 10 + 5 across and 20 + 6 down, so (3, 4) becomes (18, 30). The
    // result packs the same shift, across in the low word and down in the high word.
    int offset = MapWindowPoints(leaf, top, pts, 2);
    EXPECT_EQ(pts[1].x, 18);
    EXPECT_EQ(pts[1].y, 30);
    EXPECT_EQ(LOWORD(offset), 15);
    EXPECT_EQ(HIWORD(offset), 26);
    MapWindowPoints(nullptr, leaf, pts, 1);  // from the screen
    // The first point was already moved to (15, 26) by the call before and is now read as a screen
    // position; leaf starts at 115, which leaves -100.
    EXPECT_EQ(pts[0].x, 15 - 115);
    EXPECT_EQ(GetAncestor(leaf, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsChild(top, leaf));
    EXPECT_FALSE(IsChild(leaf, top));
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    DestroyWindow(top);
}

TEST(Geometry, MovingSendsPositionSizeAndMoveThroughDefWindowProc) {
    MessageLog log;
    std::vector<std::pair<int, int>> sizes, moves;
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    HWND child = ScreenWindows::Create(
        log.Noting("child", {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE},
                   [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                       if (m == WM_SIZE) sizes.emplace_back(LOWORD(l), HIWORD(l));
                       if (m == WM_MOVE) moves.emplace_back(GET_X_LPARAM(l), GET_Y_LPARAM(l));
                       // WM_MOVE and WM_SIZE come out of the default handling of
                       // WM_WINDOWPOSCHANGED; a procedure that kept that message to itself would
                       // see neither.
                       return DefWindowProc(h, m, w, l);
                   }),
        top, WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10});
    // Only the log is cleared. The vectors sizes and moves still hold what came during creation,
    // so the exact comparisons below also demand that creating the child recorded neither.
    log.lines.clear();
    ASSERT_TRUE(MoveWindow(child, 5, 6, 40, 30, TRUE));
    ASSERT_TRUE(SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER));
    // Nothing changes: nothing is sent.
    ASSERT_TRUE(SetWindowPos(child, nullptr, 7, 8, 50, 30, SWP_NOZORDER));
    // Three lines for the call that moves and sizes, two for the move alone, two for the size
    // alone, and none for the last call.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"child poschanged", "child move", "child size", "child poschanged",
                                                   "child move", "child poschanged", "child size"}));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{5, 6}, {7, 8}}));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{40, 30}, {50, 30}}));
    DestroyWindow(top);
}

TEST(Geometry, SiblingsKeepTheirZOrder) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 100, 100});
    HWND a = ScreenWindows::Create(nullptr, top, WS_CHILD, RECT{0, 0, 10, 10});
    HWND b = ScreenWindows::Create(nullptr, top, WS_CHILD, RECT{0, 0, 10, 10});
    HWND c = ScreenWindows::Create(nullptr, top, WS_CHILD, RECT{0, 0, 10, 10});
    // Walks from the topmost child downwards, so the first entry is the one in front.
    auto order = [&] {
        std::vector<HWND> out;
        for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
        return out;
    };
    // Made first, on top: the order of a dialog's controls.
    EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
    // The second argument names the window to go behind: c lands directly below a, and {c, a, b}
    // becomes {a, c, b}.
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
    std::vector<HWND> enumerated;
    // The callback is a plain function pointer and cannot capture, so the vector travels through
    // the LPARAM. Returning TRUE keeps the enumeration going.
    EnumChildWindows(
        top,
        [](HWND h, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&enumerated));
    // None of the children has children of its own, so the enumeration equals the sibling order.
    EXPECT_EQ(enumerated, order());
    // Reparenting moves a window between the lists.
    HWND other = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 50, 50});
    // SetParent returns the former parent, which shows that the link to top was still there until
    // the call.
    EXPECT_EQ(SetParent(b, other), top);
    EXPECT_EQ(order(), (std::vector<HWND>{c, a}));
    EXPECT_EQ(GetWindow(other, GW_CHILD), b);
    DestroyWindow(other);
    // b now belongs to other and is destroyed with it, while top and its remaining children live
    // on.
    EXPECT_FALSE(IsWindow(b));
    DestroyWindow(top);
}

TEST(Geometry, TopmostWindowsStayAboveTheOthers) {
    HWND normal = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    HWND topmost =
        ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, 0, nullptr, WS_EX_TOPMOST);
    // As the newest window it would be in front of the others if topmost did not keep its place.
    HWND later = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), topmost);
    // Leaving the topmost group comes first; while topmost is still in it, raising normal with
    // HWND_TOP could not bring it in front.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), normal);
    DestroyWindow(normal);
    DestroyWindow(topmost);
    DestroyWindow(later);
}

TEST(Showing, MaximisedWindowsCoverTheScreenAndRestoreComesBack) {
    // The metrics are shared by the whole process, and other tests compare against them, so they
    // are put back at the end.
    ScreenMetrics saved = GetScreenMetrics();
    ScreenMetrics screen = saved;
    screen.width = 1280;
    screen.height = 1000;
    SetScreenMetrics(screen);
    std::vector<WPARAM> kinds;
    HWND top = ScreenWindows::Create(
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // The wParam of WM_SIZE tells the kind of change, which the rectangle alone does not
            // show.
            if (m == WM_SIZE) kinds.push_back(w);
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_OVERLAPPEDWINDOW, RECT{30, 40, 330, 240});
    // The window was created hidden; this one call both shows and maximises it.
    ShowWindow(top, SW_SHOWMAXIMIZED);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(Values(r), (std::vector<LONG>{0, 0, 1280, 1000}));
    EXPECT_TRUE(IsZoomed(top));
    EXPECT_TRUE(IsWindowVisible(top));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    // A single restore leads from minimised straight to the normal rectangle, although the window
    // was maximised in between. The rectangle it had at creation must have survived both changes.
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_FALSE(IsZoomed(top));
    GetWindowRect(top, &r);
    EXPECT_EQ(Values(r), (std::vector<LONG>{30, 40, 330, 240}));
    EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_RESTORED}));
    DestroyWindow(top);
    SetScreenMetrics(saved);
}

TEST(Showing, FramesKeepToTheirSizeLimitsAndMaximiseToTheirMaximum) {
    HWND frame = ScreenWindows::Create(
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // The limits are asked for by message, so the window itself sets them; returning 0
            // keeps DefWindowProc from handling the message as well.
            if (m == WM_GETMINMAXINFO) {
                auto* mm = reinterpret_cast<MINMAXINFO*>(l);
                mm->ptMinTrackSize = POINT{400, 300};
                mm->ptMaxTrackSize = POINT{800, 600};
                mm->ptMaxPosition = POINT{10, 20};
                mm->ptMaxSize = POINT{700, 500};
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 500, 400});
    RECT r;
    MoveWindow(frame, 5, 5, 100, 100, TRUE);
    GetWindowRect(frame, &r);
    // 100 by 100 is raised to the minimum of 400 by 300 while the corner stays: 5 + 400 = 405 and
    // 5 + 300 = 305.
    EXPECT_EQ(Values(r), (std::vector<LONG>{5, 5, 405, 305}));
    MoveWindow(frame, 5, 5, 2000, 2000, TRUE);
    GetWindowRect(frame, &r);
    // 2000 by 2000 is cut to 800 by 600 in the same way.
    EXPECT_EQ(Values(r), (std::vector<LONG>{5, 5, 805, 605}));
    // The display cannot make it smaller either.
    DisplayMoved(frame, RECT{0, 0, 50, 50});
    // A report from the display takes effect once the queue is pumped, so the rectangle is read
    // after that.
    Pump();
    GetWindowRect(frame, &r);
    EXPECT_EQ(Values(r), (std::vector<LONG>{0, 0, 400, 300}));
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    GetWindowRect(frame, &r);
    // Maximising uses the window's own ptMaxPosition and ptMaxSize rather than the screen: 10 +
    // 700 = 710 and 20 + 500 = 520.
    EXPECT_EQ(Values(r), (std::vector<LONG>{10, 20, 710, 520}));
    // A popup without a caption takes any size.
    HWND popup = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 10, 10});
    MoveWindow(popup, 0, 0, 3, 4, FALSE);
    GetWindowRect(popup, &r);
    EXPECT_EQ(Values(r), (std::vector<LONG>{0, 0, 3, 4}));
    DestroyWindow(popup);
    DestroyWindow(frame);
}

TEST(Showing, RedrawOffKeepsTheWindowFromBeingInvalidated) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    // A visible window starts with an area waiting to be painted. It has to be cleared, or the
    // check for an empty update area would fail for the wrong reason.
    ValidateRect(top, nullptr);
    SendMessage(top, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(top, nullptr, TRUE);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
    SendMessage(top, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(top));
    // Asks again after redraw is back on, so the check does not depend on what became of the
    // request made while it was off.
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(top, &r, FALSE));
    DestroyWindow(top);
}

TEST(Showing, WindowsAreShownAfterCreateAndHiddenOnesCountTheirAncestors) {
    MessageLog log;
    HWND top = ScreenWindows::Create(log.Noting("top", {WM_SHOWWINDOW, WM_ACTIVATE}), nullptr, WS_POPUP | WS_VISIBLE,
                                     RECT{0, 0, 10, 10});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"top show", "top activate"}));
    HWND child = ScreenWindows::Create(nullptr, top, WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5});
    EXPECT_TRUE(IsWindowVisible(child));
    // ShowWindow reports whether the window was visible before the call, not whether it worked:
    // TRUE here, and FALSE when it is hidden a second time.
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    // The child keeps its own WS_VISIBLE style, but a hidden ancestor makes it count as invisible.
    // Showing top again is enough to bring it back.
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(top, SW_HIDE));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // SW_SHOWNA shows without activating, so there is still no active window afterwards.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(child));
    DestroyWindow(top);
}

TEST(Text, WindowTextGoesThroughTheMessagesAndIsCutWhole) {
    HWND top = CreateWindowEx(0, "Screen0-0", "标题", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!top) {
        // The class is registered by the first window of the helper.
        DestroyWindow(ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 1, 1}));
        top = CreateWindowEx(0, "Screen0-0", "标题", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_NE(top, nullptr);
    // Lengths are in bytes, and each of the two characters takes two bytes in GBK.
    EXPECT_EQ(GetWindowTextLength(top), 4);
    char buffer[16];
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "标题");
    ASSERT_TRUE(SetWindowText(top, "ab中文"));
    // Four bytes of room: "ab" and a whole character do not fit with the NUL.
    EXPECT_EQ(GetWindowText(top, buffer, 4), 2);
    EXPECT_STREQ(buffer, "ab");
    // Two letters, one two-byte character and the NUL need exactly five bytes; the second
    // character is left out whole.
    EXPECT_EQ(GetWindowText(top, buffer, 5), 4);
    EXPECT_STREQ(buffer, "ab中");
    // From another thread the kept text is read without a send.
    std::string seen;
    TestThread other([&] {
        char b[16];
        GetWindowText(top, b, sizeof b);
        seen = b;
    });
    // Joining before seen is read keeps the two threads from using the string at the same time.
    other.Join();
    EXPECT_EQ(seen, "ab中文");
    DestroyWindow(top);
}

TEST(Metrics, ScreenSizeAndClassicValues) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetScreenMetrics().width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), GetScreenMetrics().height);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_NE(GetSysColorBrush(COLOR_BTNFACE), nullptr);
    // Both names stand for the same colour index, so they must give the same brush handle.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_3DFACE));
    RECT work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // The work area reaches the right edge: nothing is reserved on that side.
    EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST(WindowLong, ExtraBytesIdsAndOwnersAreKept) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // Three slots of eight bytes: the valid offsets are 0, 8 and 16, and 24 is the first one past
    // the end.
    wc.cbWndExtra = 3 * sizeof(LONG_PTR);
    wc.lpszClassName = "WithExtraBytes";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND top = CreateWindowEx(0, "WithExtraBytes", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // For a WS_CHILD window the menu argument carries the child's id instead of a menu.
    HWND child = CreateWindowEx(0, "WithExtraBytes", nullptr, WS_CHILD, 0, 0, 5, 5, top,
                                reinterpret_cast<HMENU>(1234), nullptr, nullptr);
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_ID), 1234);
    // The result is the former value, so this 0 also shows that extra bytes start out zeroed. A
    // failure returns 0 too, which is why the value is read back.
    EXPECT_EQ(SetWindowLongPtr(top, 16, 77), 0);
    EXPECT_EQ(GetWindowLongPtr(top, 16), 77);
    EXPECT_EQ(GetWindowLongPtr(top, 0), 0);
    EXPECT_EQ(GetWindowLongPtr(top, 24), 0);  // past the end
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Offset 4 lies inside the 24 bytes but is no multiple of eight, so the write would straddle
    // two slots.
    EXPECT_EQ(SetWindowLongPtr(top, 4, 1), 0);  // not on a slot
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(top));
    DestroyWindow(top);
    // Comes after the windows are destroyed, because a class that still has windows cannot be
    // unregistered.
    UnregisterClass("WithExtraBytes", nullptr);
}

}  // namespace
