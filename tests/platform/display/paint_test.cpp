#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "tests/platform/user/screen_support.h"
#include "tests/platform/user/user_test_support.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Windows whose WM_PAINT fills their whole client area with the colour set for them (so only the
// update region shows it), noting erases and paints.
class PaintScene : public ::testing::Test {
protected:
    HWND Make(const std::string& name, HWND parent, DWORD style, RECT rect, COLORREF color, HBRUSH brush = nullptr) {
        HWND hwnd = ScreenWindows::Create(
            [this, name](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_ERASEBKGND) log.push_back(name + " erase");
                if (m == WM_PAINT) {
                    PAINTSTRUCT ps;
                    HDC dc = BeginPaint(h, &ps);
                    log.push_back(name + " paint");
                    erased[name] = !ps.fErase;
                    RECT client;
                    GetClientRect(h, &client);
                    Fill(dc, client, colors[h]);
                    EndPaint(h, &ps);
                    return 0;
                }
                return DefWindowProc(h, m, w, l);
            },
            parent, style, rect, 0, brush);
        colors[hwnd] = color;
        return hwnd;
    }
    COLORREF At(int x, int y) { return display->Pixel(top, x, y); }

    void TearDown() override {
        if (IsWindow(top)) DestroyWindow(top);
        Pump();
    }

    ScopedHeadlessDisplay display;
    HWND top = nullptr;
    std::map<HWND, COLORREF> colors;
    std::map<std::string, bool> erased;
    std::vector<std::string> log;
};

TEST_F(PaintScene, ParentsPaintBeforeChildrenEraseComesFirstAndOnlyTheUpdateRegionIsDrawn) {
    HBRUSH white = GetSysColorBrush(COLOR_WINDOW);
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 120, 80}, kBlue, white);
    HWND a = Make("a", top, WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, kGreen);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"top erase", "top paint", "a erase", "a paint"}));
    EXPECT_TRUE(erased["top"]);   // the class brush erased it
    EXPECT_FALSE(erased["a"]);    // no brush: the paint must erase
    EXPECT_EQ(At(5, 5), kBlue);
    EXPECT_EQ(At(30, 30), kGreen);

    // Invalidated child first, parent second: the parent still paints first, and over the child
    // (it has no WS_CLIPCHILDREN), whose own paint then follows.
    log.clear();
    RECT inChild{30, 30, 40, 40};
    InvalidateRect(a, &inChild, FALSE);
    RECT area{40, 40, 70, 70};
    InvalidateRect(top, &area, FALSE);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(a, &box, FALSE));
    EXPECT_EQ(box.left, 30);  // the child's own area and the parent's, which reaches into it
    EXPECT_EQ(box.right, 40);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"top paint", "a paint"}));
    EXPECT_EQ(At(45, 45), kGreen);

    // Only the update region changes, also when the handler fills everything.
    colors[top] = kYellow;
    RECT strip{80, 10, 100, 30};
    InvalidateRect(top, &strip, FALSE);
    Pump();
    EXPECT_EQ(At(85, 15), kYellow);
    EXPECT_EQ(At(79, 15), kBlue);
    EXPECT_EQ(At(100, 15), kBlue);
    EXPECT_EQ(At(85, 30), kBlue);

    // The update area is a region, not its bounding box.
    colors[top] = kOrange;
    RECT one{0, 60, 8, 68}, two{100, 60, 120, 80};
    InvalidateRect(top, &one, FALSE);
    InvalidateRect(top, &two, FALSE);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(top, region, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(region, 5, 65));
    EXPECT_FALSE(PtInRegion(region, 60, 65));
    DeleteObject(region);
    Pump();
    EXPECT_EQ(At(5, 65), kOrange);
    EXPECT_EQ(At(110, 70), kOrange);
    EXPECT_EQ(At(60, 65), kBlue);
}

TEST_F(PaintScene, ValidatingPartOfTheUpdateRegionKeepsTheRest) {
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 50}, kBlue);
    Pump();
    colors[top] = kRed;
    InvalidateRect(top, nullptr, FALSE);
    RECT left{0, 0, 50, 50};
    ValidateRect(top, &left);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(top, &box, FALSE));
    EXPECT_EQ(box.left, 50);
    Pump();
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(60, 10), kRed);
    // RDW_UPDATENOW paints before it returns, with no message loop.
    colors[top] = kGreen;
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(At(10, 10), kGreen);
    EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
    // A hidden window collects no update area; showing it paints it whole.
    ShowWindow(top, SW_HIDE);
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
    ShowWindow(top, SW_SHOWNA);
    ASSERT_TRUE(GetUpdateRect(top, &box, FALSE));
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 50);
}

TEST_F(PaintScene, InternalPaintsComeOnceAndUpdateWindowPaintsAtOnce) {
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 50}, kBlue, GetSysColorBrush(COLOR_WINDOW));
    Make("child", top, WS_CHILD | WS_VISIBLE, RECT{50, 0, 100, 50}, kGreen, GetSysColorBrush(COLOR_WINDOW));
    Pump();
    log.clear();
    RedrawWindow(top, nullptr, nullptr, RDW_INTERNALPAINT);
    RECT box;
    EXPECT_FALSE(GetUpdateRect(top, &box, FALSE));
    Pump();
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"top paint"}));
    log.clear();
    HWND child = GetWindow(top, GW_CHILD);
    InvalidateRect(child, nullptr, TRUE);
    RECT corner{0, 0, 5, 5};
    InvalidateRect(top, &corner, TRUE);
    ASSERT_TRUE(UpdateWindow(top));
    EXPECT_EQ(log, (std::vector<std::string>{"top erase", "top paint", "child erase", "child paint"}));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintScene, ChildrenAndSiblingsAreClippedAsTheirStylesSay) {
    struct Case {
        DWORD parentStyle;
        DWORD childStyle;
        COLORREF overlap;      // where a (on top) and b (below) meet, after both painted
        COLORREF childAfterDc;  // inside a, after the parent filled its whole DC
    };
    const Case cases[] = {
        // b paints after a and, without WS_CLIPSIBLINGS, over it.
        {0, 0, kRed, kYellow},
        {WS_CLIPCHILDREN, 0, kRed, kGreen},
        {0, WS_CLIPSIBLINGS, kGreen, kYellow},
        {WS_CLIPCHILDREN, WS_CLIPSIBLINGS, kGreen, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.parentStyle << " " << c.childStyle);
        TearDown();
        top = Make("top", nullptr, WS_POPUP | WS_VISIBLE | c.parentStyle, RECT{0, 0, 120, 80}, kBlue);
        Make("a", top, WS_CHILD | WS_VISIBLE | c.childStyle, RECT{10, 10, 60, 60}, kGreen);
        Make("b", top, WS_CHILD | WS_VISIBLE | c.childStyle, RECT{40, 20, 100, 70}, kRed);
        Pump();
        EXPECT_EQ(At(5, 5), kBlue);
        EXPECT_EQ(At(20, 20), kGreen);
        EXPECT_EQ(At(80, 40), kRed);
        EXPECT_EQ(At(45, 30), c.overlap);

        // Drawing through GetDC shows at once, without a paint.
        HDC dc = GetDC(top);
        ASSERT_NE(dc, nullptr);
        Fill(dc, RECT{0, 0, 120, 80}, kYellow);
        ReleaseDC(top, dc);
        EXPECT_EQ(At(5, 5), kYellow);
        EXPECT_EQ(At(20, 20), c.childAfterDc);
        EXPECT_EQ(At(80, 40), c.childAfterDc == kGreen ? kRed : kYellow);
    }
}

TEST_F(PaintScene, ChangingTheZOrderOrMovingRepaintsWhatChanged) {
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 120, 80}, kBlue);
    HWND a = Make("a", top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{10, 10, 60, 60}, kGreen);
    HWND b = Make("b", top, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{40, 20, 100, 70}, kRed);
    Pump();
    EXPECT_EQ(At(45, 30), kGreen);  // a is on top
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(At(45, 30), kRed);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_EQ(At(45, 30), kGreen);
    // Moved away, a leaves its old place to the parent and to b.
    MoveWindow(a, 0, 0, 5, 5, TRUE);
    Pump();
    EXPECT_EQ(At(20, 20), kBlue);
    EXPECT_EQ(At(45, 30), kRed);
    EXPECT_EQ(At(2, 2), kGreen);
    // Hidden, b leaves its place to the parent.
    ShowWindow(b, SW_HIDE);
    Pump();
    EXPECT_EQ(At(80, 40), kBlue);
}

TEST_F(PaintScene, ChildrenAreClippedToTheirParentsAndMayStartOutsideThem) {
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 60}, kBlue);
    HWND frame = Make("frame", top, WS_CHILD | WS_VISIBLE, RECT{20, 10, 60, 40}, kWhite);
    // Larger than its parent and starting above and left of it.
    Make("inner", frame, WS_CHILD | WS_VISIBLE, RECT{-10, -5, 30, 50}, kGreen);
    Pump();
    EXPECT_EQ(At(20, 10), kGreen);   // the inner window's (10, 5)
    EXPECT_EQ(At(49, 39), kGreen);
    EXPECT_EQ(At(50, 20), kWhite);   // the frame beside it
    EXPECT_EQ(At(19, 10), kBlue);    // outside the frame: clipped
    EXPECT_EQ(At(30, 45), kBlue);
    // Its client origin stays where its rectangle says, off the parent.
    HWND inner = GetWindow(frame, GW_CHILD);
    HDC dc = GetDC(inner);
    SetPixel(dc, 10, 5, kRed);
    ReleaseDC(inner, dc);
    EXPECT_EQ(At(20, 10), kRed);
}

TEST_F(PaintScene, PaintsAndReleasedDcsPresentWhatTheyChanged) {
    top = Make("top", nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 60}, kBlue);
    Pump();
    display->TakePresented(top);
    RECT area{10, 10, 20, 20};
    InvalidateRect(top, &area, FALSE);
    Pump();
    std::vector<RECT> presented = display->TakePresented(top);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_GE(presented[0].left, 10);
    EXPECT_GE(presented[0].top, 10);
    EXPECT_LE(presented[0].right, 20);
    EXPECT_LE(presented[0].bottom, 20);
    EXPECT_LT(presented[0].left, presented[0].right);
    // A DC that drew nothing presents nothing.
    ReleaseDC(top, GetDC(top));
    EXPECT_TRUE(display->TakePresented(top).empty());
}

TEST(Presenting, WhatABlockedThreadDrewIsAlreadyOnTheDisplay) {
    ScopedHeadlessDisplay display;
    HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> window{nullptr};
    TestThread ui([&] {
        HWND hwnd = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40});
        Pump();
        HDC dc = GetDC(hwnd);
        Fill(dc, RECT{0, 0, 40, 40}, kRed);
        ReleaseDC(hwnd, dc);
        window = hwnd;
        // Blocks as a request's wait would, without reading its queue.
        WaitForSingleObject(release, INFINITE);
        DestroyWindow(hwnd);
    });
    ASSERT_TRUE(WaitUntil([&] { return window.load() != nullptr; }));
    EXPECT_EQ(display->Pixel(window, 20, 20), kRed);
    SetEvent(release);
    ui.Join();
    EXPECT_FALSE(display->Knows(window));
    CloseHandle(release);
}

TEST(Presenting, ADcKeptOpenIsPresentedWhenTheThreadReadsItsQueue) {
    ScopedHeadlessDisplay display;
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 30, 30});
    Pump();
    HDC kept = GetDC(top);
    Fill(kept, RECT{0, 0, 30, 30}, kGreen);
    EXPECT_NE(display->Pixel(top, 5, 5), kGreen);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(display->Pixel(top, 5, 5), kGreen);
    SetPixel(kept, 1, 1, kRed);
    ReleaseDC(top, kept);
    EXPECT_EQ(display->Pixel(top, 1, 1), kRed);
    DestroyWindow(top);
    Pump();
}

TEST(Presenting, TheDisplayFollowsTopLevelWindows) {
    ScopedHeadlessDisplay display;
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{10, 20, 110, 70});
    ASSERT_TRUE(display->Knows(top));
    EXPECT_FALSE(display->Info(top).visible);
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(display->Info(top).visible);
    SetWindowText(top, "牌桌");
    EXPECT_EQ(display->Info(top).titleUtf8, "\xE7\x89\x8C\xE6\xA1\x8C");
    MoveWindow(top, 30, 40, 200, 100, TRUE);
    RECT r = display->Info(top).screenRect;
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right, 230);
    // The display moving the window tells the window, not the display again.
    DisplayMoved(top, RECT{0, 0, 150, 90});
    Pump();
    RECT now;
    GetWindowRect(top, &now);
    EXPECT_EQ(now.right, 150);
    EXPECT_EQ(now.bottom, 90);
    // The retained surface follows the size: the new part is painted.
    HDC dc = GetDC(top);
    SetPixel(dc, 149, 89, kGreen);
    ReleaseDC(top, dc);
    EXPECT_EQ(display->Pixel(top, 149, 89), kGreen);
    // Children are no windows of the display.
    HWND child = ScreenWindows::Create(nullptr, top, WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5});
    EXPECT_FALSE(display->Knows(child));
    // Capture and cursors reach the display.
    SetCapture(child);
    EXPECT_EQ(display->PointerGrab(), top);
    ReleaseCapture();
    EXPECT_EQ(display->PointerGrab(), nullptr);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(GetStockCursorId(display->CursorShape()), 32514u);
    DestroyWindow(top);
    EXPECT_FALSE(display->Knows(top));
    Pump();
}

TEST(Presenting, ANewDisplayLearnsTheWindowsThatExist) {
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 30, 30});
    HDC dc = GetDC(top);
    Fill(dc, RECT{0, 0, 30, 30}, kOrange);
    ReleaseDC(top, dc);
    {
        ScopedHeadlessDisplay display;
        ASSERT_TRUE(display->Knows(top));
        EXPECT_EQ(display->Pixel(top, 15, 15), kOrange);
    }
    DestroyWindow(top);
    Pump();
}

TEST(Scrolling, ScrollWindowMovesThePixelsAndInvalidatesWhatItUncovers) {
    struct Case {
        int dx, dy;
        POINT red, blue;  // where the edge pixels of the red and blue halves end up
        RECT uncovered;
    };
    // Left half red and right half blue for the sideways cases, top half and bottom half for the others.
    const Case cases[] = {
        {-10, 0, {39, 5}, {40, 5}, {90, 0, 100, 40}},
        {10, 0, {59, 5}, {60, 5}, {0, 0, 10, 40}},
        {0, 7, {5, 26}, {5, 27}, {0, 0, 100, 7}},
        {0, -7, {5, 12}, {5, 13}, {0, 33, 100, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        ScopedHeadlessDisplay display;
        HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 40});
        Pump();
        HDC dc = GetDC(top);
        Fill(dc, c.dy ? RECT{0, 0, 100, 20} : RECT{0, 0, 50, 40}, kRed);
        Fill(dc, c.dy ? RECT{0, 20, 100, 40} : RECT{50, 0, 100, 40}, kBlue);
        ReleaseDC(top, dc);
        ScrollWindow(top, c.dx, c.dy, nullptr, nullptr);
        EXPECT_EQ(display->Pixel(top, c.red.x, c.red.y), kRed);
        EXPECT_EQ(display->Pixel(top, c.blue.x, c.blue.y), kBlue);
        RECT box;
        ASSERT_TRUE(GetUpdateRect(top, &box, FALSE));
        EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}),
                  (std::vector<LONG>{c.uncovered.left, c.uncovered.top, c.uncovered.right, c.uncovered.bottom}));
        DestroyWindow(top);
        Pump();
    }
}

}  // namespace
