// What a present copies: the changed rectangles as a list, so separate changes stay small.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/display/headless.h"
#include "platform/gdi/damage.h"
#include "platform/gdi/surface.h"
#include "tests/platform/user/screen_support.h"

namespace {

// Checks which rectangles a damage list keeps and how many bytes a present copies for them. The
// list tests feed rectangles straight to DamageList; the scene tests draw in a 1280x800 popup on a
// headless display, then read back the presented rectangles, the byte count and single pixels.
// Taking a count also resets it, so each scene test measures only what was drawn since the last
// take.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct DamageCase {
    const char* name;
    std::vector<RECT> added;
    std::vector<RECT> expected;
};

// Two rectangles join when their union covers no more area than both together. Side by side, 100 +
// 100 pixels equal the 20x10 union, so they join; far apart, the union would be 110x110 = 12100
// against 200, so they stay. In the third-rectangle case the outer two stay apart (300 against
// 200) until the middle one arrives, and the result of the first join must then be tried against
// the remaining one.
TEST(DamageList, MergesOnlyWhatCostsNoMoreThanApart) {
    const DamageCase cases[] = {
        {"far apart stay apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"contained is absorbed", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        {"container absorbs", {{10, 10, 20, 20}, {0, 0, 50, 50}}, {{0, 0, 50, 50}}},
        {"side by side join", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"a union that joins a third", {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, {{0, 0, 30, 10}}},
        {"empty ignored", {{5, 5, 5, 9}, {3, 3, 1, 1}}, {}},
    };
    for (const auto& c : cases) {
        DamageList list;
        list.Add(c.added);
        // The size is asserted, not just expected, because the loop below indexes Rects() by the
        // expected count. The order of the kept rectangles is compared too.
        ASSERT_EQ(list.Rects().size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(Same(list.Rects()[i], c.expected[i])) << c.name;
    }
}

TEST(DamageList, NeverHoldsMoreThanItsLimitAndStillCoversEverything) {
    DamageList list;
    // Squares of 5x5 spaced 30 apart: joining two neighbours would cost 35x35 = 1225 pixels
    // against 50, so area alone never justifies a merge here.
    for (int i = 0; i < 40; ++i) list.Add(RECT{i * 30, (i % 5) * 30, i * 30 + 5, (i % 5) * 30 + 5});
    EXPECT_LE(list.Rects().size(), DamageList::kMaxRects);
    for (int i = 0; i < 40; ++i) {
        // A point two pixels inside each square stands for it. Right and bottom edges are
        // exclusive, as in any RECT.
        LONG x = i * 30 + 2, y = (i % 5) * 30 + 2;
        bool covered = false;
        for (const RECT& r : list.Rects()) covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        EXPECT_TRUE(covered) << i;
    }
}

TEST(DamageList, BytesAreFourAPixel) {
    EXPECT_EQ(DamageBytes({RECT{0, 0, 80, 110}, RECT{1200, 690, 1280, 800}}), 2u * 80 * 110 * 4);
}

// A window whose paint fills its whole client area, so only the update region shows what changed.
class PresentScene : public ::testing::Test {
protected:
    void SetUp() override {
        top = ScreenWindows::Create(
            [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                if (m == WM_PAINT) {
                    PAINTSTRUCT ps;
                    HDC dc = BeginPaint(h, &ps);
                    RECT client;
                    GetClientRect(h, &client);
                    HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
                    FillRect(dc, &client, brush);
                    DeleteObject(brush);
                    EndPaint(h, &ps);
                    return 0;
                }
                // Claims the background is erased, so WM_PAINT is the only message here that puts
                // pixels in the window.
                if (m == WM_ERASEBKGND) return 1;
                return DefWindowProc(h, m, w, l);
            },
            nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 1280, 800});
        Pump();
        // Drops what the first full paint presented; otherwise its 1280x800 pixels would be added
        // to every test's count.
        display->TakePresented(top);
        display->TakeBytesCopied(top);
    }
    void TearDown() override {
        DestroyWindow(top);
        Pump();
    }
    // Built before SetUp runs and destroyed after TearDown, so the window lives entirely within
    // the display's lifetime.
    ScopedHeadlessDisplay display;
    HWND top = nullptr;
};

TEST_F(PresentScene, TwoSeparatedInvalidationsPresentTwoSmallAreas) {
    RECT first{0, 0, 80, 110}, second{1200, 690, 1280, 800};
    InvalidateRect(top, &first, FALSE);
    InvalidateRect(top, &second, FALSE);
    UpdateWindow(top);
    std::vector<RECT> presented = display->TakePresented(top);
    ASSERT_EQ(presented.size(), 2u);
    // Either order of the two rectangles is accepted.
    EXPECT_TRUE(Same(presented[0], first) || Same(presented[1], first));
    EXPECT_TRUE(Same(presented[0], second) || Same(presented[1], second));
    EXPECT_EQ(display->TakeBytesCopied(top), 2u * 80 * 110 * 4);
    EXPECT_EQ(display->Pixel(top, 40, 50), RGB(200, 0, 0));
    EXPECT_EQ(display->Pixel(top, 1250, 750), RGB(200, 0, 0));

    // The whole window, for comparison: every pixel once.
    InvalidateRect(top, nullptr, FALSE);
    // 4,096,000 bytes here against 70,400 for the two corners above.
    UpdateWindow(top);
    EXPECT_EQ(display->TakeBytesCopied(top), size_t{1280} * 800 * 4);
}

TEST_F(PresentScene, DrawingOutsidePaintPresentsEachDrawnPlaceOnItsOwn) {
    HDC dc = GetDC(top);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    RECT a{10, 10, 30, 30}, b{1000, 700, 1040, 720};
    FillRect(dc, &a, brush);
    FillRect(dc, &b, brush);
    DeleteObject(brush);
    ReleaseDC(top, dc);
    // 400 + 800 pixels make 4800 bytes, while one rectangle around both would take 1030x710
    // pixels. No messages are pumped before this, so the drawing must already be presented once
    // the DC is released.
    EXPECT_EQ(display->TakeBytesCopied(top), size_t{20 * 20 + 40 * 20} * 4);
    EXPECT_EQ(display->Pixel(top, 1020, 710), RGB(0, 0, 200));
}

#ifndef NDEBUG
TEST(WindowDcDeathTest, OnlyTheOwnerThreadMakesAWindowsDc) {
    // The statement starts a thread, so the child process re-runs the test binary from the start
    // instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 50, 50});
            std::thread other([top] { GetDC(top); });
            other.join();
        },
        "threadId");
}
#endif

}  // namespace
