// The slide-in popup on the manual clock: rising in 5-pixel steps, the stay, sinking and deleting
// itself, the open count and the default positions, and a creation that fails.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "controls/slide_popup_dlg.h"
#include "platform/afx/afx.h"
#include "platform/display/headless.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// CreatePopup is given these ids to find a template. The last creation-failure check passes 9999,
// which is not registered here.
constexpr WORD kPopupTemplate = 7101;
constexpr WORD kFailingTemplate = 7102;

const DialogTemplate kPopup{kPopupTemplate, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 160, 80, "", nullptr,
                            0, nullptr, 0, nullptr};
const DialogTemplate kFailing{kFailingTemplate, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 160, 80, "",
                              nullptr, 0, nullptr, 0, nullptr};

// Registers from a static object's constructor, so both templates are in place before a test body
// runs. The pointer array is static and so outlives the constructor. The templates are defined
// above this object because initialisation within one source file follows that order.
struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kPopup, &kFailing};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
} g_registrar;

// Records its hooks and its deletion.
class TracedPopup : public CSlidePopupDlg {
public:
    // The log is held by reference and written once more by the destructor, so it must outlive the
    // popup.
    TracedPopup(std::vector<std::string>& log, bool failInInit = false) : m_log(log), m_fail(failInInit) {}
    ~TracedPopup() override { m_log.push_back("deleted"); }

protected:
    BOOL OnInitDialog() override {
        CSlidePopupDlg::OnInitDialog();
        // Destroying the window inside its own initialisation makes the creation fail after the
        // base class has already set itself up.
        if (m_fail) DestroyWindow();
        return TRUE;
    }
    void OnSlideUpHalf() override { m_log.push_back("up half:" + std::to_string(GetVisibleHeight())); }
    void OnSlideUpDone() override { m_log.push_back("up done:" + std::to_string(GetVisibleHeight())); }
    void OnSlideDownTwoThirds() override { m_log.push_back("down 2/3:" + std::to_string(GetVisibleHeight())); }
    void OnSlideDownHalf() override { m_log.push_back("down half:" + std::to_string(GetVisibleHeight())); }

private:
    std::vector<std::string>& m_log;
    bool m_fail;
};

class SlidePopup : public ::testing::Test {
protected:
    // The open count and the one-shot hook flags are static, so without a reset one test's popups
    // would change what the next one sees.
    void SetUp() override { CSlidePopupDlg::ResetStatics(); }
    void TearDown() override { CSlidePopupDlg::ResetStatics(); }
    // Lets the clock run `ms` in the slide timer's steps, handling what falls due.
    void Run(int ms) {
        // Pumps after each 20 ms advance, so one slide step is handled before the next falls due.
        // A length that is no multiple of 20 is rounded up.
        for (int t = 0; t < ms; t += 20) {
            clock.Clock().Advance(20);
            Pump();
        }
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // One slide step.
    void Tick() { Run(20); }
    int Height(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r.bottom - r.top;
    }

    // Members are destroyed in reverse order: the log first, then the clock, and the display last.
    ScopedHeadlessDisplay display;
    ManualClockScope clock;
    std::vector<std::string> log;
};

TEST_F(SlidePopup, RisesIn24StepsStaysSinksAndDeletesItself) {
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    auto* popup = new TracedPopup(log);
    popup->SetSize(240, 120);
    popup->SetTopColour(RGB(0, 128, 128));
    ASSERT_TRUE(popup->CreatePopup(kPopupTemplate, nullptr, nullptr));
    // The handle is kept apart because the popup deletes itself; once it has sunk, only the handle
    // may still be used.
    HWND window = popup->GetSafeHwnd();
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 1);
    EXPECT_FALSE(IsWindowVisible(window)) << "shown by the first step";
    // 23 steps of 5 pixels give 115; the 24th reaches the full 120.
    for (int i = 0; i < 23; ++i) Tick();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Height(window), 115);
    EXPECT_EQ(popup->GetVisibleHeight(), 115);
    Tick();
    EXPECT_EQ(Height(window), 120);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.bottom, work.bottom);
    // 250 is the width of 240 plus a 10-pixel gap at the right edge.
    EXPECT_EQ(r.left, work.right - 250);
    EXPECT_EQ(r.right, work.right - 10);
    EXPECT_EQ(GetActiveWindow() == window, false) << "never activated";
    Tick();
    EXPECT_EQ(Height(window), 120) << "it stays";
    // The stay of three seconds (its end starts the sinking), then the first step down.
    Run(3000 - 20);
    // The tick above already used 20 ms of the stay, so 2980 more complete it. Its end only turns
    // the direction; the height drops with the next tick.
    EXPECT_EQ(Height(window), 120);
    EXPECT_FALSE(popup->IsRising());
    Tick();
    EXPECT_EQ(Height(window), 115);
    // The remaining 115 pixels need 23 steps; 30 leave some slack.
    Run(20 * 30);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"up half:60", "up done:120", "down 2/3:80", "down half:60", "deleted"}));
}

// 23 steps reach 115 and the 24th is cut to 118 instead of 120. The second popup runs without a
// reset in between, so it logs no half-way hooks.
TEST_F(SlidePopup, A118HighPopupStopsAt118AndTheFlagsAreOneShot) {
    auto* first = new TracedPopup(log);
    first->SetSize(240, 118);
    ASSERT_TRUE(first->CreatePopup(kPopupTemplate, nullptr, nullptr));
    HWND window = first->GetSafeHwnd();
    Run(20 * 24);
    EXPECT_EQ(Height(window), 118);
    first->StartSlideDown();
    Run(20 * 30);
    EXPECT_FALSE(IsWindow(window));
    log.clear();
    auto* second = new TracedPopup(log);
    ASSERT_TRUE(second->CreatePopup(kPopupTemplate, nullptr, nullptr));
    second->SetStayTime(1);
    Run(20 * 30);
    // After 30 steps, 24 of them rising, at most 6 can have gone down, so the pointer is still
    // valid here.
    second->StartSlideDown();
    Run(20 * 30);
    EXPECT_EQ(log, (std::vector<std::string>{"up done:120", "deleted"})) << "the half-way hooks ran once only";
}

TEST_F(SlidePopup, SinkingMidRiseStartsFromTheCurrentHeight) {
    auto* popup = new TracedPopup(log);
    ASSERT_TRUE(popup->CreatePopup(kPopupTemplate, nullptr, nullptr));
    HWND window = popup->GetSafeHwnd();
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(Height(window), 50);
    popup->StartSlideDown();
    EXPECT_FALSE(popup->IsRising());
    Tick();
    EXPECT_EQ(Height(window), 45);
    // With the tick before, ten steps take the 50 pixels down to nothing.
    Run(20 * 9);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
}

TEST_F(SlidePopup, TwoDefaultPopupsAre10PixelsApart) {
    auto* first = new TracedPopup(log);
    ASSERT_TRUE(first->CreatePopup(kPopupTemplate, nullptr, nullptr));
    auto* second = new TracedPopup(log);
    ASSERT_TRUE(second->CreatePopup(kPopupTemplate, nullptr, nullptr));
    // The offset is between left edges, so the two popups overlap.
    EXPECT_EQ(first->GetLeft() - second->GetLeft(), 10);
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 2);
    Run(20 * 24);
    RECT a{}, b{};
    GetWindowRect(first->GetSafeHwnd(), &a);
    GetWindowRect(second->GetSafeHwnd(), &b);
    EXPECT_EQ(a.left - b.left, 10);
    first->StartSlideDown();
    second->StartSlideDown();
    Run(20 * 30);
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
}

TEST_F(SlidePopup, ACreationThatFailsLeavesTheCountAndTheObjectToTheCaller) {
    auto* popup = new TracedPopup(log, true);
    EXPECT_FALSE(popup->CreatePopup(kFailingTemplate, nullptr, nullptr));
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
    EXPECT_TRUE(log.empty()) << "not deleted by itself";
    // Gives a leftover timer or a late self-deletion the chance to show before the caller deletes
    // the object.
    Run(100);
    delete popup;
    EXPECT_EQ(log, std::vector<std::string>{"deleted"});
    // This temporary logs its own "deleted", which is why the log is compared before it.
    EXPECT_FALSE(TracedPopup(log).CreatePopup(9999, nullptr, nullptr)) << "no template";
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
}

TEST_F(SlidePopup, PaintsTheGradientOverItsCurrentHeight) {
    auto* popup = new TracedPopup(log);
    popup->SetTopColour(RGB(0, 128, 128));
    ASSERT_TRUE(popup->CreatePopup(kPopupTemplate, nullptr, nullptr));
    HWND window = popup->GetSafeHwnd();
    Run(20 * 24);
    UpdateWindow(window);
    EXPECT_EQ(display->Pixel(window, 10, 5), RGB(0, 128, 128));
    EXPECT_EQ(display->Pixel(window, 200, 50), RGB(0, 128, 128));
    // Red shows the blend best: it is 0 in the top colour, while green and blue already start at
    // 128.
    COLORREF bottom = display->Pixel(window, 10, 118);
    EXPECT_GT(GetRValue(bottom), 200) << "blended towards white";
    // Sinks the popup so that it deletes itself while the log and the display still exist.
    popup->StartSlideDown();
    Run(20 * 30);
}

}  // namespace
