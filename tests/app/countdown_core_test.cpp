/*
 * Exercises the logic of a countdown message box through plain values, without creating a window.
 * A small driver feeds each tick's seconds back into the next tick and records what was shown and
 * which button was finally pressed. The style tests supply the cancel flag that decides that
 * button. The layout tests start from one fixed template and compare the moved rectangles with
 * worked-out ones. The link tests replace the opener or the process spawner with recorders, so no
 * browser starts.
 */
#include "app/countdown_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/url.h"

namespace {

// Runs the counter from `start` until it acts; returns what it showed and the tick it acted on.
struct CountRun {
    std::vector<int> shown;
    // Ticks are numbered from 1, so 0 means that no action came within the tick limit.
    int actedOnTick = 0;
    CountdownAction action = CountdownAction::None;
    // Stays -1 unless an action occurs, which keeps "did not act" distinct from acting with 0
    // seconds left.
    int left = -1;
};

// The tick limit ends the loop even if the counter never acts; the caller then sees action None
// and a failed expectation instead of a hang.
CountRun RunCountdown(int start, bool cancelEnabled, int maxTicks = 100) {
    CountRun run;
    int seconds = start;
    for (int tick = 1; tick <= maxTicks; ++tick) {
        CountdownTickResult r = CountdownTick(seconds, cancelEnabled);
        // The counter holds no state of its own between ticks, so the returned value has to be
        // carried into the next call.
        seconds = r.seconds;
        if (r.showSeconds) run.shown.push_back(r.seconds);
        if (r.action != CountdownAction::None) {
            run.actedOnTick = tick;
            run.action = r.action;
            run.left = seconds;
            break;
        }
    }
    return run;
}

TEST(CountdownTick, TenSecondsShowNineDownToOneAndActOnTheTenthTick) {
    // The box shows the start value (10) itself when it opens; the ticks show 9 ... 1.
    CountRun run = RunCountdown(10, false);
    // From 10, tick 1 yields 9 and tick 9 yields 1; tick 10 reaches 0, which is acted on but not
    // shown.
    EXPECT_EQ(run.shown, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(run.actedOnTick, 10);
    EXPECT_EQ(run.action, CountdownAction::PressOk);
    EXPECT_EQ(run.left, 0);
}

TEST(CountdownTick, TheActionFollowsTheCancelState) {
    EXPECT_EQ(RunCountdown(3, true).action, CountdownAction::PressCancel);
    EXPECT_EQ(RunCountdown(3, false).action, CountdownAction::PressOk);
    EXPECT_EQ(RunCountdown(1, true).actedOnTick, 1);
    // A start of 1 drops to 0 on its first tick, so there is no number left to show.
    EXPECT_TRUE(RunCountdown(1, true).shown.empty());
}

TEST(CountdownTick, AStartOfZeroOrLessActsOnTheFirstTick) {
    // INT32_MIN is included because subtracting 1 from it would overflow; every start here must
    // end at 0, not at start minus 1.
    for (int start : {0, -1, -50, INT32_MIN}) {
        CountRun run = RunCountdown(start, false);
        EXPECT_EQ(run.actedOnTick, 1) << start;
        EXPECT_EQ(run.action, CountdownAction::PressOk) << start;
        EXPECT_EQ(run.left, 0) << start;
        EXPECT_TRUE(run.shown.empty()) << start;
    }
}

TEST(CountdownStyle, IconAndCancelOfEveryStyle) {
    // Styles match as whole values, not as separate bits: 65 has an icon, yet its parts 64 and 1
    // both give icon 0. Unlisted values, -1 included, leave cancel enabled.
    const struct {
        int style;
        UINT icon;
        bool cancel;
    } cases[] = {
        {0, 32516, false},  {16, 32513, false}, {33, 32514, true}, {48, 32515, false},
        {65, 32516, true},  {1, 0, true},       {32, 0, true},     {64, 0, true}, {-1, 0, true},
    };
    for (const auto& c : cases) {
        CountdownStyle s = CountdownStyleOf(c.style);
        EXPECT_EQ(s.icon, c.icon) << c.style;
        EXPECT_EQ(s.cancelEnabled, c.cancel) << c.style;
    }
    // So a style 0 box presses OK at the end, a style 65 box Cancel.
    EXPECT_EQ(RunCountdown(2, CountdownStyleOf(0).cancelEnabled).action, CountdownAction::PressOk);
    EXPECT_EQ(RunCountdown(2, CountdownStyleOf(65).cancelEnabled).action, CountdownAction::PressCancel);
}

// The text area is 36 high (50 - 14) and both buttons are 75 by 23; the expected numbers in the
// layout tests derive from these sizes.
CountdownLayout TemplateLayout() {
    CountdownLayout l;
    l.box = {275, 130};
    l.clientWidth = 269;
    l.text = {50, 14, 250, 50};
    l.seconds = {14, 60, 40, 74};
    l.ok = {80, 84, 155, 107};
    l.cancel = {165, 84, 240, 107};
    return l;
}

void ExpectRect(const RECT& got, const RECT& want, const char* what) {
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

TEST(CountdownLayout, ATallTextGrowsTheBoxAndMovesItsButtonsDown) {
    CountdownLayout in = TemplateLayout();
    // The text needs 86 and has 36, so 50 more is required. The box and the text's bottom edge
    // grow by 50, while the counter and buttons shift down whole and keep their size.
    int extra = CountdownExtraHeight(86, in.text);
    EXPECT_EQ(extra, 50);
    CountdownLayout out = LayoutCountdownBox(in, 0, extra, false);
    EXPECT_EQ(out.box.cx, 275);
    EXPECT_EQ(out.box.cy, 180);
    ExpectRect(out.text, {50, 14, 250, 100}, "text");
    ExpectRect(out.seconds, {14, 110, 40, 124}, "seconds");
    ExpectRect(out.ok, {80, 134, 155, 157}, "ok");
    ExpectRect(out.cancel, {165, 134, 240, 157}, "cancel");
    EXPECT_TRUE(out.cancelVisible);
}

TEST(CountdownLayout, AShortTextNeedsNothing) {
    CountdownLayout in = TemplateLayout();
    // 36 is the exact fit and still needs nothing; smaller measurements give 0 rather than a
    // negative amount that would shrink the box.
    for (int measured : {0, 10, 36}) EXPECT_EQ(CountdownExtraHeight(measured, in.text), 0) << measured;
    EXPECT_EQ(CountdownExtraHeight(37, in.text), 1);
    CountdownLayout out = LayoutCountdownBox(in, 0, 0, false);
    ExpectRect(out.ok, in.ok, "ok");
    EXPECT_EQ(out.box.cy, in.box.cy);
}

TEST(CountdownLayout, ExtraWidthMovesCounterAndButtonsRight) {
    // The text keeps its left edge and widens from 250 to 290, whereas the counter and buttons
    // move right by the full 40 without widening.
    CountdownLayout out = LayoutCountdownBox(TemplateLayout(), 40, 10, false);
    EXPECT_EQ(out.box.cx, 315);
    EXPECT_EQ(out.box.cy, 140);
    EXPECT_EQ(out.clientWidth, 309);
    ExpectRect(out.text, {50, 14, 290, 60}, "text");
    ExpectRect(out.seconds, {54, 70, 80, 84}, "seconds");
    ExpectRect(out.ok, {120, 94, 195, 117}, "ok");
    ExpectRect(out.cancel, {205, 94, 280, 117}, "cancel");
}

TEST(CountdownLayout, ASingleButtonIsCentred) {
    // Centring uses the client width of 269; the box width of 275 would give a left edge of 100
    // instead of 97.
    CountdownLayout out = LayoutCountdownBox(TemplateLayout(), 0, 0, true);
    EXPECT_FALSE(out.cancelVisible);
    ExpectRect(out.ok, {97, 84, 172, 107}, "ok");  // (269 - 75) / 2
    CountdownLayout wide = LayoutCountdownBox(TemplateLayout(), 100, 20, true);
    ExpectRect(wide.ok, {147, 104, 222, 127}, "wide ok");  // (369 - 75) / 2, moved down 20
}

TEST(CountdownKeys, EnterAndSpaceKeyDownsPressOk) {
    EXPECT_TRUE(IsCountdownOkKey(0x0100, 0x0D));
    EXPECT_TRUE(IsCountdownOkKey(0x0100, 0x20));
    EXPECT_FALSE(IsCountdownOkKey(0x0101, 0x0D));  // key-up
    EXPECT_FALSE(IsCountdownOkKey(0x0102, 0x20));  // WM_CHAR
    EXPECT_FALSE(IsCountdownOkKey(0x0100, 0x1B));  // Esc is Cancel's
    EXPECT_FALSE(IsCountdownOkKey(0x0100, 'A'));
}

TEST(CountdownLink, OnlyWebAddressesAreOpened) {
    std::vector<std::string> opened;
    auto open = [&](const std::string& a) {
        opened.push_back(a);
        return true;
    };
    // Adds the query only when signing is requested, so the recorded addresses reveal whether the
    // flag reached the builder.
    auto build = [](const std::string& link, bool sign) {
        return sign ? link + "?uid=7&sign=abc" : link;
    };
    EXPECT_FALSE(OpenCountdownLink("", true, build, open));
    EXPECT_TRUE(OpenCountdownLink("http://example.com/pay", true, build, open));
    // The upper-case scheme shows that the scheme check ignores case and that the address is
    // passed on unchanged.
    EXPECT_TRUE(OpenCountdownLink("HTTPS://example.com/", false, build, open));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "http://", "http://a\nb"})
        EXPECT_FALSE(OpenCountdownLink(bad, false, build, open)) << bad;
    // Exactly two entries also proves that none of the refused links reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/pay?uid=7&sign=abc", "HTTPS://example.com/"}));
}

TEST(CountdownLink, TheRealOpenerStartsTheBrowserWithAnArgumentVector) {
    std::vector<std::vector<std::string>> started;
    UrlSpawner previous = SetUrlSpawner([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    // With signing off, a null builder is acceptable and the link goes to the opener as it stands.
    EXPECT_TRUE(OpenCountdownLink("https://example.com/a b;rm -rf", false, nullptr, OpenCountdownAddressInBrowser));
    EXPECT_FALSE(OpenCountdownLink("ftp://example.com/", false, nullptr, OpenCountdownAddressInBrowser));
    // Put back before the assertion below, which can return early; the installed lambda refers to
    // the local list and must not outlive it.
    SetUrlSpawner(previous);
    ASSERT_EQ(started.size(), 1u);
    // The space and semicolon remain inside a single argument, so nothing splits the address into
    // further words or commands.
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.com/a b;rm -rf"}));
}

}  // namespace
