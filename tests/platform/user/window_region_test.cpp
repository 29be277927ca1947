// Window regions (drawn and hit only inside their shape) and the move loop a caption press starts.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/backend.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// A 50x40 shape with its top-left 10x10 corner cut away.
HRGN CutCorner() {
    HRGN all = CreateRectRgn(0, 0, 50, 40);
    HRGN corner = CreateRectRgn(0, 0, 10, 10);
    CombineRgn(all, all, corner, RGN_DIFF);
    DeleteObject(corner);
    return all;
}

struct Press {
    HWND window;
    POINT point;
};

class RegionScene : public ::testing::Test {
public:
    void SetUp() override {
        auto record = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_LBUTTONDOWN) presses.push_back(Press{h, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
            return DefWindowProc(h, m, w, l);
        };
        white = CreateSolidBrush(RGB(255, 255, 255));
        red = CreateSolidBrush(RGB(255, 0, 0));
        top = ScreenWindows::Create(record, nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200}, 0, white);
        child = ScreenWindows::Create(record, top, WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 50}, 0, red);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(top);
        Pump();
        DeleteObject(white);
        DeleteObject(red);
    }
    void Click(HWND on, int x, int y) {
        DisplayMouseEvent(on, WM_LBUTTONDOWN, POINT{x, y}, MK_LBUTTON);
        DisplayMouseEvent(on, WM_LBUTTONUP, POINT{x, y}, 0);
        Pump();
    }
    COLORREF PixelOfTop(int x, int y) {
        HDC dc = GetDC(top);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(top, dc);
        return c;
    }
    HBRUSH white = nullptr, red = nullptr;
    HWND top = nullptr, child = nullptr;
    std::vector<Press> presses;
};

TEST_F(RegionScene, AChildIsHitAndDrawnOnlyInsideItsRegion) {
    ASSERT_TRUE(SetWindowRgn(child, CutCorner(), TRUE));
    UpdateWindow(top);
    const struct {
        int x, y;
        bool inChild;
    } cases[] = {{12, 12, false}, {19, 19, false}, {20, 12, true}, {12, 20, true}, {30, 30, true}, {59, 49, true}};
    for (const auto& c : cases) {
        presses.clear();
        Click(top, c.x, c.y);
        ASSERT_EQ(presses.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(presses[0].window, c.inChild ? child : top) << c.x << "," << c.y;
        POINT expected = c.inChild ? POINT{c.x - 10, c.y - 10} : POINT{c.x, c.y};
        EXPECT_EQ(presses[0].point.x, expected.x);
        EXPECT_EQ(presses[0].point.y, expected.y);
        EXPECT_EQ(PixelOfTop(c.x, c.y), c.inChild ? RGB(255, 0, 0) : RGB(255, 255, 255)) << c.x << "," << c.y;
        EXPECT_EQ(ChildWindowFromPoint(top, POINT{c.x, c.y}), c.inChild ? child : top);
    }
    // Without its region the child is whole again.
    ASSERT_TRUE(SetWindowRgn(child, nullptr, TRUE));
    UpdateWindow(top);
    presses.clear();
    Click(top, 12, 12);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].window, child);
    EXPECT_EQ(PixelOfTop(12, 12), RGB(255, 0, 0));
}

TEST_F(RegionScene, GetWindowRgnCopiesTheShapeAndTellsItsKind) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(child, copy), ERROR) << "no region yet";
    ASSERT_TRUE(SetWindowRgn(child, CutCorner(), FALSE));
    EXPECT_EQ(GetWindowRgn(child, copy), COMPLEXREGION);
    HRGN expected = CutCorner();
    EXPECT_TRUE(EqualRgn(copy, expected));
    // The copy is the caller's: changing it leaves the window's shape alone.
    SetRectRgn(copy, 0, 0, 1, 1);
    HRGN again = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(child, again), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(again, expected));
    ASSERT_TRUE(SetWindowRgn(child, CreateRectRgn(5, 5, 20, 20), FALSE));
    EXPECT_EQ(GetWindowRgn(child, again), SIMPLEREGION);
    ASSERT_TRUE(SetWindowRgn(child, CreateRectRgn(0, 0, 0, 0), FALSE));
    EXPECT_EQ(GetWindowRgn(child, again), NULLREGION);
    EXPECT_FALSE(SetWindowRgn(nullptr, nullptr, FALSE));
    DeleteObject(copy);
    DeleteObject(again);
    DeleteObject(expected);
}

TEST_F(RegionScene, AClickInTheCutCornerOfATopLevelWindowReachesTheWindowBelow) {
    std::vector<Press> over;
    HWND above = ScreenWindows::Create(
        [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_LBUTTONDOWN) over.push_back(Press{h, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
            return DefWindowProc(h, m, w, l);
        },
        nullptr, WS_POPUP | WS_VISIBLE, RECT{150, 150, 200, 190}, 0, red);
    ASSERT_TRUE(SetWindowRgn(above, CutCorner(), TRUE));
    UpdateWindow(above);
    Click(above, 30, 30);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_TRUE(presses.empty());
    // (2, 3) in the window above is (52, 53) in the one below.
    Click(above, 2, 3);
    EXPECT_EQ(over.size(), 1u);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].window, top);
    EXPECT_EQ(presses[0].point.x, 52);
    EXPECT_EQ(presses[0].point.y, 53);
    HDC dc = GetDC(above);
    EXPECT_NE(GetPixel(dc, 2, 3), RGB(255, 0, 0)) << "nothing drawn outside the region";
    EXPECT_EQ(GetPixel(dc, 30, 30), RGB(255, 0, 0));
    ReleaseDC(above, dc);
    DestroyWindow(above);
}

// A window that a press anywhere drags, as skinned windows do: the press becomes a caption press.
// The pointer's way is given by another thread, one step each time the window has answered the last,
// while this thread is inside the move loop.
class MoveScene : public ::testing::Test {
public:
    ScreenHandler Dragger() {
        return [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_LBUTTONDOWN) {
                POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
                ClientToScreen(h, &p);
                SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
                captureAfter = GetCapture();
            }
            if (m == WM_ENTERSIZEMOVE) Note("enter");
            if (m == WM_EXITSIZEMOVE) Note("exit");
            if (m == WM_MOVE) Note(std::to_string(GET_X_LPARAM(l)) + "," + std::to_string(GET_Y_LPARAM(l)));
            return DefWindowProc(h, m, w, l);
        };
    }
    void TearDown() override {
        if (IsWindow(top)) DestroyWindow(top);
        Pump();
    }
    void Note(const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(line);
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return log.size();
    }
    // Presses at `from` (top-level coordinates), then gives each step once the log has grown by one.
    void Drag(POINT from, std::vector<std::pair<UINT, POINT>> steps) {
        size_t before = Count();
        std::thread pointer([&] {
            size_t expected = before + 1;  // "enter"
            for (const auto& [message, point] : steps) {
                if (!WaitUntil([&] { return Count() >= expected; }, 5000)) break;
                if (message == WM_KEYDOWN)
                    DisplayKeyEvent(top, WM_KEYDOWN, VK_ESCAPE, 1);
                else
                    DisplayMouseEvent(top, message, point, message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
                ++expected;
            }
        });
        DisplayMouseEvent(top, WM_LBUTTONDOWN, from, MK_LBUTTON);
        Pump();
        pointer.join();
    }
    HWND top = nullptr;
    std::mutex lock;
    std::vector<std::string> log;
    HWND captureAfter = reinterpret_cast<HWND>(1);
};

TEST_F(MoveScene, AChildFollowsThePointerInsideItsParentUntilTheButtonComesUp) {
    top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200});
    HWND child = ScreenWindows::Create(Dragger(), top, WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 50});
    Pump();
    log.clear();
    // Pressed at (20, 20) of the parent: each move shifts the child by the pointer's way from there.
    Drag(POINT{20, 20}, {{WM_MOUSEMOVE, {50, 40}},
                         {WM_MOUSEMOVE, {400, 400}},  // far out: kept inside
                         {WM_MOUSEMOVE, {-300, 25}},
                         {WM_LBUTTONUP, {30, 25}}});
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "40,30", "150,60", "0,15", "20,15", "exit"}));
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 115);
    EXPECT_EQ(r.right - r.left, 50) << "moved, never sized";
    EXPECT_EQ(captureAfter, nullptr) << "the capture ends with the loop";
    EXPECT_EQ(GetCapture(), nullptr);
    // Esc puts it back where the press found it.
    log.clear();
    Drag(POINT{30, 20}, {{WM_MOUSEMOVE, {60, 30}}, {WM_KEYDOWN, {}}});
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "50,25", "20,15", "exit"}));
    DisplayMouseEvent(top, WM_LBUTTONUP, POINT{60, 30}, 0);
    Pump();
}

TEST_F(MoveScene, APopupFollowsThePointerOnTheScreen) {
    top = ScreenWindows::Create(Dragger(), nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200});
    Pump();
    log.clear();
    // Points are the window's own; it moves under them, so each is taken where the window is then.
    Drag(POINT{10, 10}, {{WM_MOUSEMOVE, {40, 30}}, {WM_MOUSEMOVE, {-90, -120}}, {WM_LBUTTONUP, {10, 10}}});
    // (-90, -120) of the window at (130, 120) is (40, 0) on the screen: 70 left of and 110 above the
    // press at (110, 110). A popup is not kept anywhere.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "130,120", "30,-10", "exit"}));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, -10);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
