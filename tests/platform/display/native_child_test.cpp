// Native widgets over child windows follow their panes: the headless display records where each is.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/headless.h"
#include "platform/user/native_child.h"
#include "tests/platform/user/screen_support.h"

namespace {

// Checks that a display's record of a child window marked with SetNativeChild stays true while
// windows move, resize, hide and go away. The fixture nests a top-level window, a pane and a view
// and marks the view; the tests then use ordinary window calls and read the record back from the
// headless display. Positions are in the top-level window's client coordinates: a view at (10, 10)
// in a pane at (20, 30) is recorded at (30, 40). The full rectangle and the part its ancestors
// leave showing are recorded apart.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class NativeChildScene : public ::testing::Test {
protected:
    void SetUp() override {
        top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        pane = ScreenWindows::Create(nullptr, top, WS_CHILD | WS_VISIBLE, RECT{20, 30, 220, 230});
        view = ScreenWindows::Create(nullptr, pane, WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 60});
        ASSERT_TRUE(SetNativeChild(view, TRUE));
    }
    // Destroying the top-level window takes the pane and the view with it, so a test may leave
    // them behind. The display member is still alive here and hears of it.
    void TearDown() override {
        if (IsWindow(top)) DestroyWindow(top);
        Pump();
    }
    NativeChildInfo Seen() { return display->NativeChild(view); }

public:
    ScopedHeadlessDisplay display;
    // Public because the step lambdas reach these through a NativeChildScene reference, and a
    // derived test class may not use its base's protected members that way.
    HWND top = nullptr, pane = nullptr, view = nullptr;
};

TEST_F(NativeChildScene, FollowsItsPaneThroughMovesResizesAndVisibility) {
    // Each act starts from the state the step before it left, so the order of the table matters.
    // The rectangle stays whole when ancestors cut it: with the pane at (50, 60) sized 100 x 50,
    // the view still ends at (210, 150) while its clip ends at (150, 110).
    struct Step {
        const char* what;
        std::function<void(NativeChildScene&)> act;
        RECT rect;
        RECT clip;
        // Follows the show state of the view and its pane, not the clip: a view moved wholly out
        // of sight stays visible with an all-zero clip.
        bool visible;
    };
    const Step steps[] = {
        {"marked", [](NativeChildScene&) {}, {30, 40, 130, 90}, {30, 40, 130, 90}, true},
        {"pane moved", [](NativeChildScene& s) { MoveWindow(s.pane, 50, 60, 200, 200, TRUE); },
         {60, 70, 160, 120}, {60, 70, 160, 120}, true},
        {"view resized", [](NativeChildScene& s) { MoveWindow(s.view, 10, 10, 150, 80, TRUE); },
         {60, 70, 210, 150}, {60, 70, 210, 150}, true},
        {"pane shrunk: clipped to the pane",
         [](NativeChildScene& s) { MoveWindow(s.pane, 50, 60, 100, 50, TRUE); }, {60, 70, 210, 150},
         {60, 70, 150, 110}, true},
        {"pane hidden", [](NativeChildScene& s) { ShowWindow(s.pane, SW_HIDE); }, {60, 70, 210, 150},
         {60, 70, 150, 110}, false},
        {"pane shown", [](NativeChildScene& s) { ShowWindow(s.pane, SW_SHOWNA); }, {60, 70, 210, 150},
         {60, 70, 150, 110}, true},
        {"moving the top-level window changes nothing inside it",
         [](NativeChildScene& s) { MoveWindow(s.top, 0, 0, 400, 300, TRUE); }, {60, 70, 210, 150},
         {60, 70, 150, 110}, true},
        {"top-level shrunk: clipped to it too",
         [](NativeChildScene& s) { MoveWindow(s.top, 0, 0, 100, 90, TRUE); }, {60, 70, 210, 150},
         {60, 70, 100, 90}, true},
        {"pane outside the window: nothing shows",
         [](NativeChildScene& s) { MoveWindow(s.pane, 300, 60, 100, 50, TRUE); }, {310, 70, 460, 150},
         {0, 0, 0, 0}, true},
        {"view hidden", [](NativeChildScene& s) { ShowWindow(s.view, SW_HIDE); }, {310, 70, 460, 150},
         {0, 0, 0, 0}, false},
    };
    for (const Step& step : steps) {
        step.act(*this);
        NativeChildInfo seen = Seen();
        EXPECT_EQ(seen.window, view) << step.what;
        EXPECT_EQ(seen.topLevel, top) << step.what;
        EXPECT_TRUE(Same(seen.rect, step.rect)) << step.what << ": " << seen.rect.left << "," << seen.rect.top
                                                << "," << seen.rect.right << "," << seen.rect.bottom;
        EXPECT_TRUE(Same(seen.clip, step.clip)) << step.what << ": " << seen.clip.left << "," << seen.clip.top
                                                << "," << seen.clip.right << "," << seen.clip.bottom;
        EXPECT_EQ(seen.visible, step.visible) << step.what;
    }
}

TEST_F(NativeChildScene, IsForgottenWhenItsWindowOrAnAncestorGoesOrItIsUnmarked) {
    EXPECT_EQ(Seen().window, view);
    ASSERT_TRUE(SetNativeChild(view, FALSE));
    EXPECT_EQ(Seen().window, nullptr);
    ASSERT_TRUE(SetNativeChild(view, TRUE));
    EXPECT_EQ(Seen().window, view);
    // The view goes with its parent, without being unmarked first.
    DestroyWindow(pane);
    EXPECT_EQ(Seen().window, nullptr);
    EXPECT_EQ(GetNativeChildInfo(view).window, nullptr);
}

TEST_F(NativeChildScene, ADisplayInstalledLaterLearnsWhereItIs) {
    HeadlessDisplay later;
    // No window moves after the switch, so the new display must be told the position on being
    // installed.
    SetDisplayBackend(&later);
    NativeChildInfo seen = later.NativeChild(view);
    EXPECT_EQ(seen.window, view);
    EXPECT_TRUE(Same(seen.rect, RECT{30, 40, 130, 90}));
    // The local display ends with this body, before TearDown destroys the windows, so the
    // fixture's display has to be back in place by then.
    SetDisplayBackend(&*display);
}

TEST_F(NativeChildScene, APanesScrollBarsCutItToTheClientArea) {
    MoveWindow(view, 10, 10, 300, 300, TRUE);  // past the pane's right and bottom edges
    SetWindowLongPtr(pane, GWL_STYLE, GetWindowLongPtr(pane, GWL_STYLE) | WS_VSCROLL | WS_HSCROLL);
    // Changing the style bits alone does not recompute the frame; SWP_FRAMECHANGED does.
    SetWindowPos(pane, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    MoveWindow(pane, 20, 30, 201, 200, TRUE);
    NativeChildInfo seen = Seen();
    // The pane's 201 x 200 less its 16-pixel scroll bars, from its origin at (20, 30).
    EXPECT_TRUE(Same(seen.clip, RECT{30, 40, 20 + 185, 30 + 184}))
        << seen.clip.left << "," << seen.clip.top << "," << seen.clip.right << "," << seen.clip.bottom;
}

TEST(NativeChild, OnlyChildWindowsCanBeMarked) {
    ScopedHeadlessDisplay display;
    HWND top = ScreenWindows::Create(nullptr, nullptr, WS_POPUP, RECT{0, 0, 50, 50});
    EXPECT_FALSE(SetNativeChild(top, TRUE));
    EXPECT_FALSE(SetNativeChild(nullptr, TRUE));
    DestroyWindow(top);
}

}  // namespace
