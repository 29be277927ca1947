// The operate pane: the button layout by pane and button size, the skin's metrics applied at once to a
// pane that has its size, the background and corner pictures, the captions and the commands that go
// to the frame.
#include <vector>

#include "panes/operate_view.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/profile.h"
#include "res/operate_dialogs.h"
#include "tests/panes/panes_fixture.h"
#include "tests/support/pixel_canvas.h"

namespace {

// Checks the operate pane at two levels. The layout table calls the static LayoutButtons with
// plain numbers and needs no window; the other cases put a real pane into a frame that records
// command ids. MakePane gives the pane its size, and with it the default layout, before a case
// calls LoadSkin, so the skin's effect is seen on a pane already laid out. Painting goes into a
// canvas prefilled with a marker colour and is compared with the skin's bitmaps or the fallback
// colour.
struct LayoutCase {
    const char* name;
    int w, h, bw, bh;
    std::vector<RECT> expected;
};

// The gap is (width - 4 x button width) / 5 and the top is (height - button height) / 2, both cut
// towards zero. For 303 and 60 that is 63 / 5 = 12, so the buttons start 72 apart and the spare
// pixels stay at the right. For 200 and 56 it is -24 / 5 = -4, so the first button starts outside
// the pane.
TEST(OperateLayout, FourButtonsSpreadEvenlyAndANarrowPaneOverlapsThem) {
    const LayoutCase cases[] = {
        {"the default side column", 284, 50, 56, 24,
         {{12, 13, 68, 37}, {80, 13, 136, 37}, {148, 13, 204, 37}, {216, 13, 272, 37}}},
        {"a remainder is dropped", 303, 41, 60, 20,
         {{12, 10, 72, 30}, {84, 10, 144, 30}, {156, 10, 216, 30}, {228, 10, 288, 30}}},
        {"narrower than four buttons: gap -4", 200, 50, 56, 24,
         {{-4, 13, 52, 37}, {48, 13, 104, 37}, {100, 13, 156, 37}, {152, 13, 208, 37}}},
        {"lower than a button", 284, 20, 56, 24,
         {{12, -2, 68, 22}, {80, -2, 136, 22}, {148, -2, 204, 22}, {216, -2, 272, 22}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RECT out[COperateView::kButtons] = {};
        COperateView::LayoutButtons(c.w, c.h, c.bw, c.bh, out);
        for (int k = 0; k < COperateView::kButtons; ++k) {
            EXPECT_EQ(out[k].left, c.expected[k].left) << k;
            EXPECT_EQ(out[k].top, c.expected[k].top) << k;
            EXPECT_EQ(out[k].right, c.expected[k].right) << k;
            EXPECT_EQ(out[k].bottom, c.expected[k].bottom) << k;
        }
    }
    RECT narrow[COperateView::kButtons];
    COperateView::LayoutButtons(200, 50, 56, 24, narrow);
    EXPECT_LT(narrow[1].left, narrow[0].right) << "the buttons overlap";
}

// A frame that keeps the commands it gets.
class CCommandFrame : public CFrameWnd {
public:
    std::vector<int> commands;

protected:
    // Notes the command id before the base class handles it, so a command is recorded whether or
    // not anything acts on it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

class OperateViewTest : public PanesTest {
protected:
    void SetUp() override {
        PanesTest::SetUp();
        // A frame deletes itself with its window.
        m_frame = new CCommandFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    }
    void TearDown() override {
        // Destroying the frame's window also destroys the pane, which is its child.
        if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
        PanesTest::TearDown();
    }
    // A pane of w x h (the pane base widens its window by a pixel on every side).
    COperateView* MakePane(int w, int h) {
        auto* pane = new COperateView;
        if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h), m_frame, AFX_IDW_PANE_FIRST,
                          nullptr))
            return nullptr;
        // Asks for two pixels less each way to allow for the widening: a request for 282 x 48 at
        // (1, 1) ends as 284 x 50 at (0, 0).
        pane->MoveWindow(1, 1, w - 2, h - 2);
        return pane;
    }
    // Returns the button's rectangle in the pane's client coordinates, so the result does not
    // depend on where the frame stands on the screen.
    static CRect Place(COperateView* pane, int k) {
        CRect r;
        pane->GetButton(k).GetWindowRect(&r);
        pane->ScreenToClient(&r);
        return r;
    }

    CCommandFrame* m_frame = nullptr;
};

TEST_F(OperateViewTest, TheButtonsHaveTheirCaptionsAndTheThirdIsDisabled) {
    COperateView* pane = MakePane(284, 50);
    ASSERT_NE(pane, nullptr);
    const char* captions[] = {"规则", "设置", "", "关闭"};
    for (int k = 0; k < COperateView::kButtons; ++k) {
        CString text;
        pane->GetButton(k).GetWindowText(text);
        EXPECT_STREQ(text.GetString(), captions[k]) << k;
        EXPECT_EQ(pane->GetButton(k).IsWindowEnabled() != FALSE, k != 2) << k;
        // The gap is (284 - 224) / 5 = 12, so each button starts 56 + 12 = 68 after the one
        // before, and the top is (50 - 24) / 2 = 13.
        EXPECT_EQ(Place(pane, k), CRect(12 + 68 * k, 13, 68 + 68 * k, 37)) << "laid out by the first size";
    }
}

TEST_F(OperateViewTest, LoadingASkinAfterTheSizeLaysTheButtonsOutAtOnce) {
    LoadSkins();
    const std::string ini = m_app.GetSkinManager()->GetSkinPath();
    // The values are changed before the pane exists, and they differ from the default size, so a
    // layout that ignored the skin would be noticed.
    WritePrivateProfileString("DLGBAR", "BTNWidth", "70", ini.c_str());
    WritePrivateProfileString("DLGBAR", "BTNHeight", "30", ini.c_str());
    WritePrivateProfileString("DLGBAR", "BTNInterval", "9", ini.c_str());
    COperateView* pane = MakePane(300, 50);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Place(pane, 0).Width(), COperateView::kDefaultButtonWidth) << "no skin read yet";
    pane->LoadSkin();
    EXPECT_EQ(pane->GetButtonWidth(), 70);
    EXPECT_EQ(pane->GetButtonHeight(), 30);
    EXPECT_EQ(pane->GetButtonInterval(), 9) << "read, and no part of the layout";
    // gap = (300 - 280) / 5 = 4, top = (50 - 30) / 2 = 10, without another WM_SIZE.
    for (int k = 0; k < COperateView::kButtons; ++k)
        EXPECT_EQ(Place(pane, k), CRect(4 + 74 * k, 10, 74 + 74 * k, 40)) << k;
    EXPECT_NE(pane->GetBackgroundBitmap(), nullptr);
    EXPECT_NE(pane->GetCornerBitmap(), nullptr);
}

TEST_F(OperateViewTest, TheBackgroundTilesTheSkinPictureWithTheCornerAtTheTopRight) {
    LoadSkins();
    COperateView* pane = MakePane(284, 50);
    ASSERT_NE(pane, nullptr);
    pane->LoadSkin();
    // The fill colour marks pixels that the painting missed.
    Canvas canvas(284, 50, 0x123456);
    pane->PaintBackground(CDC::FromHandle(canvas.dc));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, pane->GetBackgroundBitmap());
    // Tiled from (0, 0) with the 64-pixel tile: column 70 shows the tile's column 6.
    EXPECT_EQ(canvas.At(3, 7), Pixel(GetPixel(dc, 3, 7)));
    EXPECT_EQ(canvas.At(70, 20), Pixel(GetPixel(dc, 6, 20)));
    // Selecting the corner releases the background bitmap from this DC. The original bitmap is
    // selected back at the end, so that neither skin picture is still held when the DC is deleted.
    SelectObject(dc, pane->GetCornerBitmap());
    // The corner's left edge 5 pixels left of the right edge; its magenta stays transparent.
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 5; ++x) {
            // Just the corner's first five columns fall inside the pane, at 279 to 283, so 5 x 16
            // = 80 pixels are looked at.
            COLORREF p = GetPixel(dc, x, y);
            if (p == RGB(255, 0, 255)) continue;
            ++opaque;
            EXPECT_EQ(canvas.At(279 + x, y), Pixel(p)) << x << "," << y;
        }
    // Guards against an empty pass: if nearly all the pixels were magenta, the loop would have
    // compared next to nothing.
    EXPECT_GT(opaque, 40);
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_F(OperateViewTest, WithoutASkinTheTableColourFillsThePane) {
    COperateView* pane = MakePane(284, 50);
    ASSERT_NE(pane, nullptr);
    // No skin has been loaded at this point, so the call must leave the pane without a background
    // picture.
    pane->LoadSkin();
    EXPECT_EQ(pane->GetBackgroundBitmap(), nullptr);
    Canvas canvas(284, 50, 0x123456);
    pane->PaintBackground(CDC::FromHandle(canvas.dc));
    // The points include the top right, where the corner picture would otherwise be drawn.
    for (POINT p : {POINT{0, 0}, POINT{140, 25}, POINT{283, 0}, POINT{283, 49}})
        EXPECT_EQ(canvas.At(p.x, p.y), Pixel(RGB(0, 64, 0))) << p.x << "," << p.y;
}

TEST_F(OperateViewTest, EachButtonsCommandGoesToTheFrame) {
    COperateView* pane = MakePane(284, 50);
    ASSERT_NE(pane, nullptr);
    for (int k = 0; k < COperateView::kButtons; ++k) {
        HWND button = pane->GetButton(k).GetSafeHwnd();
        // The command is sent to the pane directly, so the disabled third button reports its id as
        // well.
        pane->SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    EXPECT_TRUE(m_frame->commands.empty()) << "posted, not sent";
    Pump();
    // All four ids must arrive once and in the order of the clicks.
    EXPECT_EQ(m_frame->commands, (std::vector<int>{IDC_OPERATE_RULES, IDC_OPERATE_SETTINGS, IDC_OPERATE_RESERVED,
                                                  IDC_OPERATE_CLOSE}));
}

}  // namespace
