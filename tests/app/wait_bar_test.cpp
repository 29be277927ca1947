// The wait bar: its colour steps and table, the stripes' rectangles, drawing into a memory DC and on a
// window, and the animation on the manual clock.

#include "app/wait_bar.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "tests/app/app_fixture.h"

namespace {

using Table = std::array<COLORREF, kWaitBarStripes>;

// The builder writes through a bare pointer, so the array must hold kWaitBarStripes entries.
// Returning an array lets the tests compare whole tables with ==.
Table TableOf(COLORREF foreground, COLORREF background) {
    Table t{};
    BuildWaitBarColors(foreground, background, t.data());
    return t;
}

TEST(WaitBarColorsTest, StepsAreAThirdRoundedToTheNearest) {
    // The step is (foreground - background) / 3, negative when the foreground is darker: 4 / 3
    // gives 1, 5 / 3 gives 2, and (26 - 66) / 3 = -13.3 gives -13. A third never falls halfway
    // between two integers, so there is no tie to settle.
    struct Case {
        int foreground, background, step;
    } cases[] = {
        {255, 0, 85}, {0, 255, -85}, {1, 0, 0},  {2, 0, 1},   {4, 0, 1},    {5, 0, 2},   {0, 1, 0},
        {0, 2, -1},   {0, 4, -1},    {0, 5, -2}, {46, 115, -23}, {70, 148, -26}, {26, 66, -13}, {9, 9, 0},
    };
    for (const Case& c : cases) {
        // Each channel on its own, the other two equal.
        WaitBarSteps red = WaitBarStepsOf(RGB(c.foreground, 7, 7), RGB(c.background, 7, 7));
        // The other two channels are equal in both colours, so their steps are 0 and a mix-up of
        // channels would show.
        WaitBarSteps green = WaitBarStepsOf(RGB(7, c.foreground, 7), RGB(7, c.background, 7));
        WaitBarSteps blue = WaitBarStepsOf(RGB(7, 7, c.foreground), RGB(7, 7, c.background));
        EXPECT_EQ(red.red, c.step) << c.foreground << " over " << c.background;
        EXPECT_EQ(green.green, c.step) << c.foreground << " over " << c.background;
        EXPECT_EQ(blue.blue, c.step) << c.foreground << " over " << c.background;
        EXPECT_EQ(red.green, 0);
        EXPECT_EQ(red.blue, 0);
    }
}

TEST(WaitBarColorsTest, TheTableFadesFromTheFourthStripeTowardsTheBackground) {
    // Entry 3 is the foreground, and each place away from it takes off one more step, down to
    // entry 0 at three steps. Rounding can leave entry 0 short of the background: blue goes 26,
    // 39, 52, 65 towards 66, and a step of 3 takes 10 to 7, 4, 1. Where it would overshoot, the
    // value is held at the background.
    struct Case {
        const char* name;
        COLORREF foreground, background;
        Table expected;
    } cases[] = {
        {"white on black",
         RGB(255, 255, 255),
         RGB(0, 0, 0),
         {RGB(0, 0, 0), RGB(85, 85, 85), RGB(170, 170, 170), RGB(255, 255, 255), RGB(170, 170, 170),
          RGB(85, 85, 85)}},
        // Darker than the background in every channel: the channels rise and stop at the background.
        {"the default colours",
         RGB(46, 70, 26),
         RGB(115, 148, 66),
         {RGB(115, 148, 65), RGB(92, 122, 52), RGB(69, 96, 39), RGB(46, 70, 26), RGB(69, 96, 39),
          RGB(92, 122, 52)}},
        // Red falls, green rises, blue stays.
        {"mixed channels",
         RGB(200, 10, 100),
         RGB(50, 40, 100),
         {RGB(50, 40, 100), RGB(100, 30, 100), RGB(150, 20, 100), RGB(200, 10, 100), RGB(150, 20, 100),
          RGB(100, 30, 100)}},
        // A step of -2 from 0 towards 5: 2, 4, then held at 5.
        {"clamped at the background",
         RGB(0, 0, 0),
         RGB(5, 5, 5),
         {RGB(5, 5, 5), RGB(4, 4, 4), RGB(2, 2, 2), RGB(0, 0, 0), RGB(2, 2, 2), RGB(4, 4, 4)}},
        {"rounded down step",
         RGB(10, 0, 0),
         RGB(0, 0, 0),
         {RGB(1, 0, 0), RGB(4, 0, 0), RGB(7, 0, 0), RGB(10, 0, 0), RGB(7, 0, 0), RGB(4, 0, 0)}},
        // A difference of one rounds to a step of 0: no fade at all.
        {"no step",
         RGB(1, 1, 1),
         RGB(0, 0, 0),
         {RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1)}},
    };
    for (const Case& c : cases) EXPECT_EQ(TableOf(c.foreground, c.background), c.expected) << c.name;
}

TEST(WaitBarColorsTest, RotationMovesEveryEntryOnePlace) {
    Table t = {1, 2, 3, 4, 5, 6};
    // True moves each entry one index up and brings the last to the front; false does the reverse.
    // One turn up and two down leave the table one place down from where it began.
    RotateWaitBarColors(t.data(), true);
    EXPECT_EQ(t, (Table{6, 1, 2, 3, 4, 5}));
    RotateWaitBarColors(t.data(), false);
    RotateWaitBarColors(t.data(), false);
    EXPECT_EQ(t, (Table{2, 3, 4, 5, 6, 1}));
}

TEST(WaitBarColorsTest, StripesSplitTheWidthAndTheLastTakesTheRest) {
    // Each stripe is width / 6 wide in whole pixels: 100 gives 16, so five stripes end at 80 and
    // the last takes the remaining 20. At a width of 5 the division gives 0.
    struct Case {
        RECT client;
        std::array<std::pair<int, int>, kWaitBarStripes> spans;
    } cases[] = {
        {{0, 0, 100, 10}, {{{0, 16}, {16, 32}, {32, 48}, {48, 64}, {64, 80}, {80, 100}}}},
        {{0, 0, 12, 3}, {{{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 12}}}},
        // Narrower than six pixels: only the last stripe has width.
        {{0, 0, 5, 3}, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 5}}}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < kWaitBarStripes; ++i) {
            RECT r = WaitBarStripeRect(c.client, i);
            EXPECT_EQ(r.left, c.spans[i].first) << "stripe " << i << " of " << c.client.right;
            EXPECT_EQ(r.right, c.spans[i].second) << "stripe " << i << " of " << c.client.right;
            EXPECT_EQ(r.top, c.client.top);
            EXPECT_EQ(r.bottom, c.client.bottom);
        }
    }
}

// A bar drawn into a 32-bit memory bitmap.
TEST(WaitBarDrawTest, AMemoryDcShowsTheSixStripes) {
    CWaitBar bar;
    bar.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // 103 is not a multiple of six, so the last stripe must be wider than the others: 18 pixels
    // against 17.
    ASSERT_TRUE(bitmap.CreateBitmap(103, 8, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    // This colour is not in the bar's table, so a pixel that Draw misses is noticed.
    dc.FillSolidRect(0, 0, 103, 8, RGB(1, 2, 3));
    bar.Draw(&dc, RECT{0, 0, 103, 8});
    const int grey[kWaitBarStripes] = {0, 85, 170, 255, 170, 85};
    // w = 17: stripes start at 0, 17, ..., 85; the last runs to 103.
    for (int i = 0; i < kWaitBarStripes; ++i) {
        COLORREF expected = RGB(grey[i], grey[i], grey[i]);
        // The first pixel of the top row and the 17th of the bottom row pin down both ends of the
        // stripe and its full height.
        EXPECT_EQ(dc.GetPixel(i * 17, 0), expected) << "stripe " << i;
        EXPECT_EQ(dc.GetPixel(i * 17 + 16, 7), expected) << "stripe " << i;
    }
    EXPECT_EQ(dc.GetPixel(102, 4), RGB(85, 85, 85)) << "the last stripe reaches the right edge";
    // The bitmap must not stay selected when it and the DC are destroyed at the end of the test.
    dc.SelectObject(old);
}

// A bar on a real (headless) window, driven by the manual clock.
class WaitBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before the windows exist, so no timer of theirs can start on
        // the real one.
        m_previousClock = SetClock(&m_clock);
        ASSERT_TRUE(m_top.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP, 0, 0, 120, 20, nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 4, 120, 14}, &m_top, 1008));
        m_bar.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
        m_top.ShowWindow(SW_SHOW);
        // Handles the first paint now, so that tests find the bar already on the display.
        PumpMessages();
    }
    void TearDown() override {
        // The windows go while the manual clock is still installed; only then does the previous
        // clock return.
        m_top.DestroyWindow();
        SetClock(m_previousClock);
    }

    // Time moves first and messages are handled after it, so a timer that has come due and the
    // repaint it causes are both done on return.
    void Tick(uint64_t ms) {
        m_clock.Advance(ms);
        PumpMessages();
    }
    Table Colors() const {
        Table t{};
        for (int i = 0; i < kWaitBarStripes; ++i) t[i] = m_bar.GetStripeColor(i);
        return t;
    }
    // What the display shows in the middle of each stripe (the bar is 120 wide: stripes of 20).
    Table Shown() {
        Table t{};
        // The bar covers rows 4 to 13 of the top window, so row 9 lies inside it.
        for (int i = 0; i < kWaitBarStripes; ++i) t[i] = m_display->Pixel(m_top.GetSafeHwnd(), i * 20 + 10, 9);
        return t;
    }

    // Members are destroyed in reverse order, so the display, declared first, outlives the clock
    // and both windows.
    ScopedHeadlessDisplay m_display;
    ManualClock m_clock{5000};
    IClock* m_previousClock = nullptr;
    CWnd m_top;
    CWaitBar m_bar;
};

TEST_F(WaitBarWindowTest, EachTickMovesTheColoursOneStripeUpAndTheScreenFollows) {
    const Table start = Colors();
    EXPECT_EQ(Shown(), start) << "the first paint draws the table";
    m_bar.Start(200);
    ASSERT_TRUE(m_bar.IsAnimating());
    Tick(199);
    EXPECT_EQ(Colors(), start) << "nothing moves before the period";
    for (int n = 1; n <= 8; ++n) {
        // 199 ms of the first period have already passed, so 1 ms completes it; each later tick
        // needs the full 200.
        Tick(n == 1 ? 1 : 200);
        // After n ticks stripe i shows what stripe i - n showed at the start, wrapped into 0 to 5:
        // after one tick stripe 0 shows entry 5. Eight ticks go past a full turn of six, so the
        // wrap is covered too.
        Table expected{};
        for (int i = 0; i < kWaitBarStripes; ++i)
            expected[i] = start[((i - n) % kWaitBarStripes + kWaitBarStripes) % kWaitBarStripes];
        ASSERT_EQ(Colors(), expected) << "after " << n << " ticks";
        ASSERT_EQ(Shown(), expected) << "on screen after " << n << " ticks";
    }
    m_bar.Stop();
    EXPECT_FALSE(m_bar.IsAnimating());
    const Table stopped = Colors();
    // Five periods pass, enough for a timer still running to move the colours.
    Tick(1000);
    EXPECT_EQ(Colors(), stopped) << "a stopped bar stays";
}

TEST_F(WaitBarWindowTest, NewColoursRebuildTheTableAndARepaintShowsThem) {
    m_bar.SetColors(RGB(46, 70, 26), RGB(115, 148, 66));
    EXPECT_EQ(m_bar.GetForegroundColor(), RGB(46, 70, 26));
    EXPECT_EQ(m_bar.GetBackgroundColor(), RGB(115, 148, 66));
    m_bar.Invalidate();
    PumpMessages();
    EXPECT_EQ(Shown(), TableOf(RGB(46, 70, 26), RGB(115, 148, 66)));
    // A restart begins the period again.
    m_bar.Start(200);
    Tick(150);
    // 150 + 150 ms is past the end of the first period but only 150 into the new one, so nothing
    // may have moved yet. The last 50 ms complete it, and exactly one rotation is expected.
    m_bar.Start(200);
    Tick(150);
    EXPECT_EQ(Colors(), TableOf(RGB(46, 70, 26), RGB(115, 148, 66)));
    Tick(50);
    Table once = TableOf(RGB(46, 70, 26), RGB(115, 148, 66));
    RotateWaitBarColors(once.data(), true);
    EXPECT_EQ(Colors(), once);
}

}  // namespace
