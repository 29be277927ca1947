// The hyperlink: the colours its reflected WM_CTLCOLOR sets, hover with the capture, the capture
// taken by someone else, the cursor, and fitting to the text.
#include <gtest/gtest.h>

#include "controls/hyperlink.h"
#include "platform/afx/afx.h"
#include "platform/display/headless.h"

namespace {

constexpr COLORREF kLink = RGB(0, 0, 0);
constexpr COLORREF kVisited = RGB(10, 20, 30);
constexpr COLORREF kHover = RGB(255, 255, 255);

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW)), "", WS_POPUP | WS_VISIBLE,
                                    0, 0, 300, 200, nullptr, nullptr));
        // The link is 200 x 30 in its own coordinates, which is what makes (5, 5) inside and (500,
        // 5) or (5, 100) outside in the tests.
        ASSERT_TRUE(link.Create("查看详细信息", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &parent, 100));
    }
    void TearDown() override { parent.DestroyWindow(); }

    // The text colour the parent's WM_CTLCOLORSTATIC leaves in a DC for the link.
    COLORREF TextColour() {
        HDC dc = GetDC(link.m_hWnd);
        // A colour that none of the tests expects, so a handler that sets nothing can't pass by
        // chance.
        SetTextColor(dc, RGB(1, 2, 3));
        // Sent to the parent as a static control does before painting; the parent hands it back to
        // the link, which sets the DC's colours and answers with the brush. The null brush and the
        // transparent mode leave the parent's background in place.
        LRESULT brush = SendMessage(parent.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(link.m_hWnd));
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        COLORREF colour = GetTextColor(dc);
        ReleaseDC(link.m_hWnd, dc);
        return colour;
    }
    // Goes straight to the link without a hit test, so points outside it arrive too, as they do
    // while a window has the capture.
    void MouseMove(int x, int y) { SendMessage(link.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

    // Declared first, so it is built before the two window objects and goes after them.
    ScopedHeadlessDisplay display;
    CWnd parent;
    CHyperLink link;
};

TEST_F(HyperLinkTest, TheReflectedColourFollowsHoverAndVisited) {
    link.SetLinkColours(kLink, kVisited, kHover);
    EXPECT_EQ(TextColour(), kLink);
    MouseMove(5, 5);
    EXPECT_TRUE(link.IsHovered());
    EXPECT_EQ(TextColour(), kHover);
    MouseMove(500, 5);
    EXPECT_FALSE(link.IsHovered());
    link.SetVisited(TRUE);
    EXPECT_EQ(TextColour(), kVisited);
}

TEST_F(HyperLinkTest, TheTooltipHoldsTheLinkText) {
    ASSERT_NE(link.GetToolTip().m_hWnd, nullptr);
    EXPECT_EQ(link.GetToolTip().GetToolCount(), 1);
    CString text;
    link.GetToolTip().GetText(text, &link, 1);
    EXPECT_STREQ(text.GetString(), "查看详细信息") << "the window text when no link text was set";
}

TEST_F(HyperLinkTest, MinusOneIsTheHighlightColour) {
    EXPECT_EQ(link.GetHoverColour(), GetSysColor(COLOR_HIGHLIGHT)) << "the default";
    // -1 has its top byte set, so no RGB value can equal it. It is given for both the link and the
    // hover colour, which are read before and after the move.
    link.SetLinkColours(static_cast<COLORREF>(-1), kVisited, static_cast<COLORREF>(-1));
    EXPECT_EQ(TextColour(), GetSysColor(COLOR_HIGHLIGHT));
    MouseMove(5, 5);
    EXPECT_EQ(TextColour(), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(HyperLinkTest, TheFirstMoveCapturesAndAMoveOutsideReleases) {
    EXPECT_NE(link.GetStyle() & SS_NOTIFY, 0u) << "the parent hears the clicks";
    MouseMove(5, 5);
    EXPECT_EQ(GetCapture(), link.m_hWnd);
    MouseMove(6, 6);
    EXPECT_EQ(GetCapture(), link.m_hWnd) << "still inside";
    MouseMove(5, 100);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(link.IsHovered());
}

TEST_F(HyperLinkTest, LosingTheCaptureClearsTheHover) {
    link.SetLinkColours(kLink, kVisited, kHover);
    MouseMove(5, 5);
    ASSERT_TRUE(link.IsHovered());
    SetCapture(parent.m_hWnd);  // a menu or a box taking the mouse
    // SetCapture tells the old holder at once, so no further move is needed for the hover to end.
    EXPECT_FALSE(link.IsHovered());
    EXPECT_EQ(TextColour(), kLink);
    ReleaseCapture();
}

TEST_F(HyperLinkTest, TheHandCursorAndTheClassArrowWithout) {
    EXPECT_EQ(link.GetCursorHandle(), LoadCursor(nullptr, IDC_HAND));
    // WM_SETCURSOR carries the hit test in the low word and the mouse message in the high word.
    LPARAM over = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_TRUE(SendMessage(link.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), over));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    link.SetCursorHandle(nullptr);
    SendMessage(link.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd), over);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

TEST(HyperLinkFit, TheWindowTakesItsTextsSize) {
    ScopedHeadlessDisplay display;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    // The side the text is aligned to stays put: with a width of 20 the plain link would span 10
    // to 30 and the SS_RIGHT one 190 to 210. Negative entries mark the side that isn't compared.
    struct Case {
        DWORD style;
        int left, right;  // expected, given the text width w: -1 = 10 + w, -2 = 210 - w
    } cases[] = {{0, 10, -1}, {SS_RIGHT, -2, 210}};
    for (const Case& c : cases) {
        CHyperLink link;
        // Set before Create, so the window is fitted as it is made.
        link.SetFitToText(TRUE);
        ASSERT_TRUE(link.Create("短", WS_CHILD | c.style, RECT{10, 10, 210, 60}, &parent, 101));
        RECT r{};
        link.GetWindowRect(&r);
        int width = r.right - r.left, height = r.bottom - r.top;
        EXPECT_GT(width, 4);
        EXPECT_LT(width, 40) << "one character";
        EXPECT_LT(height, 30);
        // GetWindowRect answers in screen coordinates, while the rectangle given to Create was in
        // the parent's.
        POINT tl{r.left, r.top};
        ScreenToClient(parent.m_hWnd, &tl);
        if (c.left >= 0) {
            EXPECT_EQ(tl.x, c.left);
        }
        if (c.right == 210) {
            EXPECT_EQ(tl.x + width, 210);
        }
        EXPECT_EQ(tl.y, 10);
        // Ends the window while its object still lives, and frees the id 101 for the next case.
        link.DestroyWindow();
    }
    parent.DestroyWindow();
}

}  // namespace
