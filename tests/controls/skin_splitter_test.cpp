// The skinned splitter: its layout sizes, the five drawing styles with and without a DC, the seamless
// tiling of the bar bitmaps, and its panes placed and moved by a bar drag on the headless display.
#include <climits>
#include <vector>

#include "controls/skin_splitter_wnd.h"
#include "platform/afx/dc.h"
#include "platform/afx/view.h"
#include "tests/platform/frame/frame_support.h"
#include "tests/support/pixel_canvas.h"

namespace {

using Info = CSplitterWnd::CRowColInfo;

// A bitmap whose every pixel tells its own coordinates.
DWORD PatternPixel(int x, int y, DWORD salt) { return ((salt & 0xFF) << 16) | ((x & 0xFF) << 8) | (y & 0xFF); }

// Rows are written top down with no padding, which is right at 32 bits per pixel. CreateBitmap
// copies the bits, so the vector may go out of scope on return. The caller owns the handle and has
// to delete it.
HBITMAP PatternBitmap(int width, int height, DWORD salt) {
    std::vector<DWORD> bits(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = PatternPixel(x, y, salt);
    return ::CreateBitmap(width, height, 1, 32, bits.data());
}

// The % operator keeps the sign of its left operand, so -9 % 7 is -2, which is no bitmap column.
// Adding m and reducing again gives 5. Needs a positive m.
int FloorMod(int v, int m) { return ((v % m) + m) % m; }

TEST(SkinSplitterLayout, SizesFromIdealMinimumAndGap) {
    struct Case {
        const char* name;
        std::vector<Info> info;  // minimum, ideal, current
        int size;
        int gap;
        std::vector<int> current;
    };
    // A hidden entry still costs its gap: with size 100 the ideals 40 and 20 leave 100 - 40 - 5 -
    // 0 - 5 = 50 for the last one. The four rows work out the same way, 700 - 50 - 173 - 200 - 3 *
    // 5 = 262.
    const Case cases[] = {
        {"size 0 gives every entry 0", {{0, 100, 0}, {0, 50, 0}, {0, 0, 0}}, 0, 5, {0, 0, 0}},
        {"negative size counts as 0", {{0, 100, 0}, {0, 0, 0}}, -40, 5, {0, 0}},
        {"last entry takes the rest", {{0, 100, 0}, {0, 0, 0}}, 300, 5, {100, 195}},
        // 300 - 100 - 5 = 195 left for the second column, under its minimum of 200: it gets 0 and the
        // first grows by 195 + 2.
        {"later column under its minimum", {{0, 100, 0}, {200, 0, 0}}, 300, 5, {297, 0}},
        // 102 left after the first of 100: no room for the gap, so the rest folds in less gap - 2.
        {"remainder folded under the gap", {{0, 100, 0}, {0, 0, 0}}, 103, 5, {100, 0}},
        {"ideal below minimum hides the entry", {{0, 40, 0}, {30, 20, 0}, {0, 0, 0}}, 100, 5, {40, 0, 50}},
        {"four rows as the frame's", {{0, 50, 0}, {0, 173, 0}, {0, 200, 0}, {0, 0, 0}}, 700, 5,
         {50, 173, 200, 262}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LayoutRowCol writes nCurSize in place and the cases are const, so each one is laid out
        // on a copy.
        std::vector<Info> info = c.info;
        CSkinSplitterWnd::LayoutRowCol(info.data(), static_cast<int>(info.size()), c.size, c.gap);
        for (size_t i = 0; i < info.size(); ++i) EXPECT_EQ(info[i].nCurSize, c.current[i]) << i;
    }
    // Alone, the last entry keeps the largest value as its current size until the room is counted.
    Info single{0, 0, 0};
    // With a single entry there is no gap to take off, so it gets all 77.
    CSkinSplitterWnd::LayoutRowCol(&single, 1, 77, 5);
    EXPECT_EQ(single.nCurSize, 77);
}

// Tiles are counted from logical (0, 0), not from the corner of the rectangle. For the rectangle
// at (-9, -4) the first pixel drawn is therefore bitmap pixel (5, 1), not (0, 0).
TEST(SkinSplitterTiling, PatternIsAnchoredAtTheOrigin) {
    HBITMAP bitmap = PatternBitmap(7, 5, 0x11);
    struct Case {
        CRect rect;
    };
    const Case cases[] = {{CRect(0, 0, 20, 12)}, {CRect(3, 2, 17, 19)}, {CRect(-9, -4, 6, 8)},
                          {CRect(11, 13, 12, 14)}, {CRect(-15, 4, -1, 30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.left * 1000 + c.rect.top);
        // The background can't be mistaken for a drawn pixel: its top byte is 0xAB, while every
        // pattern pixel here has the salt 0x11 there.
        Canvas canvas(40, 40, 0xABCDEF);
        CDC* dc = CDC::FromHandle(canvas.dc);
        // Drawn with the origin at (20, 20) so that negative coordinates land on the canvas.
        ::SetViewportOrgEx(canvas.dc, 20, 20, nullptr);
        CSkinSplitterWnd::TileBitmap(dc, bitmap, c.rect);
        ::SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
        // The loops cover the whole canvas, so a pixel drawn outside the rectangle fails as well
        // as a wrong one inside. The part of the last rectangle below y = 19 is off the canvas and
        // not compared.
        for (int y = -20; y < 20; ++y)
            for (int x = -20; x < 20; ++x) {
                // PtInRect leaves out the right and bottom edges, which matches the area a fill of
                // the rectangle covers.
                DWORD expected = c.rect.PtInRect(CPoint(x, y)) ? PatternPixel(FloorMod(x, 7), FloorMod(y, 5), 0x11)
                                                               : 0xABCDEF;
                ASSERT_EQ(canvas.At(x + 20, y + 20), expected) << x << "," << y;
            }
    }
    ::DeleteObject(bitmap);
}

// The seam at x = 24 falls inside a tile, since 24 % 9 is 6. If each call began a new tile at its
// own left edge, the second bar would show column 0 there while the single call would show column
// 3, and the canvases would differ.
TEST(SkinSplitterTiling, TwoAdjacentBarsEqualOneTilingOfTheirUnion) {
    HBITMAP bitmap = PatternBitmap(9, 4, 0x22);
    Canvas apart(60, 30, 0), whole(60, 30, 0);
    CSkinSplitterWnd::TileBitmap(CDC::FromHandle(apart.dc), bitmap, CRect(3, 5, 24, 26));
    CSkinSplitterWnd::TileBitmap(CDC::FromHandle(apart.dc), bitmap, CRect(24, 5, 51, 26));
    CSkinSplitterWnd::TileBitmap(CDC::FromHandle(whole.dc), bitmap, CRect(3, 5, 51, 26));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(apart.At(x, y), whole.At(x, y)) << x << "," << y;
    ::DeleteObject(bitmap);
}

TEST(SkinSplitterTiling, EmptyRectanglesAndBadHandlesDrawNothing) {
    HBITMAP bitmap = PatternBitmap(4, 4, 0x33);
    // Not a live object: its GetObject fails.
    int notABitmap = 0;
    HBITMAP dead = reinterpret_cast<HBITMAP>(&notABitmap);
    struct Case {
        HBITMAP bitmap;
        CRect rect;
    };
    // The first three rows have a live bitmap but no area: zero height, zero width, and right and
    // bottom edges before left and top. The last two have area but no usable bitmap.
    const Case cases[] = {{bitmap, CRect(2, 2, 10, 2)},  {bitmap, CRect(2, 2, 2, 10)}, {bitmap, CRect(8, 8, 2, 2)},
                          {nullptr, CRect(0, 0, 10, 10)}, {dead, CRect(0, 0, 10, 10)}};
    for (const Case& c : cases) {
        Canvas canvas(12, 12, 0x123456);
        CSkinSplitterWnd::TileBitmap(CDC::FromHandle(canvas.dc), c.bitmap, c.rect);
        // BlitBitmap is only given null or dead handles here: the rows with the live bitmap swap
        // it for null.
        CSkinSplitterWnd::BlitBitmap(CDC::FromHandle(canvas.dc), c.bitmap == bitmap ? nullptr : c.bitmap, c.rect);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(canvas.At(x, y), 0x123456u);
    }
    ::DeleteObject(bitmap);
}

// ---- Styles on a window

class CFillView : public CView {
    // CreateView gets only the runtime class and constructs the view from it, so the class has to
    // be dynamically creatable.
    DECLARE_DYNCREATE(CFillView)
public:
    void OnDraw(CDC* dc) override {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, RGB(0, 0, 200));
    }
};
IMPLEMENT_DYNCREATE(CFillView, CView)

class CSkinFrame : public CFrameWnd {
public:
    CSkinSplitterWnd splitter;

protected:
    // Runs while the frame is being created. The splitter window must exist before its panes,
    // because they are its children, and a static splitter needs a view in each cell. Returning
    // FALSE makes the frame's Create fail, and Make then returns null.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        if (!splitter.CreateStatic(this, 1, 2)) return FALSE;
        return splitter.CreateView(0, 0, RUNTIME_CLASS(CFillView), CSize(100, 100), context) &&
               splitter.CreateView(0, 1, RUNTIME_CLASS(CFillView), CSize(100, 100), context);
    }
};

class SkinSplitterWindow : public FrameTest {
protected:
    CSkinFrame* Make() {
        // On the heap because, as usual in MFC, a frame window deletes itself once its window is
        // destroyed. The tests therefore finish with DestroyWindow and never delete the frame.
        auto* frame = new CSkinFrame;
        CCreateContext context;
        if (!frame->Create(nullptr, "skin", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context))
            return nullptr;
        frame->ShowWindow(SW_SHOW);
        Pump();
        return frame;
    }
};

// The 300 by 200 client area loses one pixel on each side. The first column takes its ideal 100,
// from 1 to 101, the bar takes 101 to 106, and the second column gets the remaining 298 - 100 - 5
// = 193, up to 299.
TEST_F(SkinSplitterWindow, PanesSitInsideTheOnePixelBorderWithFivePixelBars) {
    CSkinFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CWnd* left = frame->splitter.GetPane(0, 0);
    CWnd* right = frame->splitter.GetPane(0, 1);
    EXPECT_TRUE(RectInParent(left->m_hWnd).EqualRect(CRect(1, 1, 101, 199)));
    EXPECT_TRUE(RectInParent(right->m_hWnd).EqualRect(CRect(106, 1, 299, 199)));
    // A drag of the bar moves the border.
    HWND split = frame->splitter.m_hWnd;
    Mouse(split, WM_MOUSEMOVE, 103, 50, 0);
    Mouse(split, WM_LBUTTONDOWN, 103, 50, MK_LBUTTON);
    // The press at 103 is two pixels into the bar. Moving 40 to the right shifts the bar from 101
    // to 141, so the left pane grows by 40 and the right one shrinks from 193 to 153. The panes
    // are checked only after the button is released.
    Mouse(split, WM_MOUSEMOVE, 143, 50, MK_LBUTTON);
    Mouse(split, WM_LBUTTONUP, 143, 50, 0);
    EXPECT_TRUE(RectInParent(left->m_hWnd).EqualRect(CRect(1, 1, 141, 199)));
    EXPECT_TRUE(RectInParent(right->m_hWnd).EqualRect(CRect(146, 1, 299, 199)));
    frame->DestroyWindow();
}

TEST_F(SkinSplitterWindow, StylesByPartAndDc) {
    CSkinFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CSkinSplitterWnd& s = frame->splitter;
    HBITMAP vertical = PatternBitmap(5, 6, 0x55);
    HBITMAP horizontal = PatternBitmap(6, 5, 0x66);
    HBITMAP cap = PatternBitmap(2, 2, 0x77);
    s.SetBarBitmaps(vertical, horizontal);
    s.SetCapBitmap(cap);
    s.SetBarColor(RGB(10, 20, 30));
    // Differs from every colour and pattern value expected below, so finding it at a point means
    // nothing was drawn there.
    const DWORD under = 0x0F0F0F;
    const DWORD shadow = Pixel(::GetSysColor(COLOR_BTNSHADOW)), light = Pixel(::GetSysColor(COLOR_BTNHIGHLIGHT));
    const DWORD grey = Pixel(::GetSysColor(COLOR_GRAYTEXT)), face = Pixel(::GetSysColor(COLOR_BTNFACE));
    // Canvas pixels hold red in the high byte, the reverse of a COLORREF, so RGB(10, 20, 30) reads
    // back as 0x0A141E. The system colours go through Pixel for the same reason.
    const DWORD bar = 0x0A141E;
    const CRect barRect(10, 4, 15, 30);  // high: the vertical bitmap
    const CRect wideRect(4, 10, 30, 15);
    // Width equals height here, and the tie goes to the vertical bitmap: point (7, 8) shows its
    // pixel (2, 2).
    const CRect squareRect(4, 4, 9, 9);
    const CRect borderRect(2, 2, 30, 30);
    struct Case {
        int style;
        CSplitterWnd::ESplitType type;
        CRect rect;
        CPoint at;
        DWORD expected;
    };
    // Borders are one pixel thick, so (5, 2) on the top edge is coloured and (5, 3) is not; 29 is
    // the last column and row of borderRect. In style 3 the point (11, 5) near the top left corner
    // shows the cap, while (13, 10) shows pixel (3, 4) of the bar bitmap. Style 2 has no border,
    // and an intersection in it falls back to the face colour. Styles outside 0 to 4 draw nothing.
    const Case cases[] = {
        {0, CSplitterWnd::splitBorder, borderRect, CPoint(5, 2), shadow},
        {0, CSplitterWnd::splitBorder, borderRect, CPoint(29, 5), light},
        {0, CSplitterWnd::splitBorder, borderRect, CPoint(5, 3), under},
        {0, CSplitterWnd::splitBar, barRect, CPoint(12, 10), face},
        {1, CSplitterWnd::splitBorder, borderRect, CPoint(2, 5), grey},
        {1, CSplitterWnd::splitBar, barRect, CPoint(12, 10), bar},
        {2, CSplitterWnd::splitBorder, borderRect, CPoint(2, 5), under},
        {2, CSplitterWnd::splitBar, barRect, CPoint(12, 10), PatternPixel(12 % 5, 10 % 6, 0x55)},
        {2, CSplitterWnd::splitBar, wideRect, CPoint(13, 12), PatternPixel(13 % 6, 12 % 5, 0x66)},
        {2, CSplitterWnd::splitBar, squareRect, CPoint(7, 8), PatternPixel(7 % 5, 8 % 6, 0x55)},
        {2, CSplitterWnd::splitIntersection, barRect, CPoint(12, 10), face},
        {3, CSplitterWnd::splitBar, barRect, CPoint(11, 5), PatternPixel(1, 1, 0x77)},
        {3, CSplitterWnd::splitBar, barRect, CPoint(13, 10), PatternPixel(13 % 5, 10 % 6, 0x55)},
        {4, CSplitterWnd::splitBorder, borderRect, CPoint(29, 5), bar},
        {4, CSplitterWnd::splitBorder, borderRect, CPoint(5, 29), bar},
        {4, CSplitterWnd::splitBar, barRect, CPoint(12, 10), bar},
        {5, CSplitterWnd::splitBar, barRect, CPoint(12, 10), under},
        {5, CSplitterWnd::splitBorder, borderRect, CPoint(2, 5), under},
        {-1, CSplitterWnd::splitBox, barRect, CPoint(12, 10), under},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " part " << c.type);
        Canvas canvas(40, 40, under);
        s.SetStyle(c.style);
        s.OnDrawSplitter(CDC::FromHandle(canvas.dc), c.type, c.rect);
        EXPECT_EQ(canvas.At(c.at.x, c.at.y), c.expected);
    }
    // Without a DC: styles 0..4 invalidate the part, 5 and above leave the invalid region alone.
    for (int style : {0, 2, 4, 5, 9}) {
        SCOPED_TRACE(style);
        // Empties the update region first, so that whatever is found below comes from this pass.
        // The expectation for 5 and 9 also means that SetStyle itself must not invalidate
        // anything.
        s.ValidateRect(nullptr);
        s.SetStyle(style);
        s.OnDrawSplitter(nullptr, CSplitterWnd::splitBar, CRect(101, 1, 106, 199));
        CRect update;
        BOOL any = ::GetUpdateRect(s.m_hWnd, &update, FALSE);
        EXPECT_EQ(any != FALSE, style <= 4);
        if (any) {
            EXPECT_TRUE(update.EqualRect(CRect(101, 1, 106, 199)));
        }
    }
    // The window has to be gone before the handles are tested, since a deletion by the splitter
    // could also happen during its teardown.
    frame->DestroyWindow();
    Pump();
    // The splitter did not delete the bitmaps it was given.
    BITMAP info{};
    // GetObject returns 0 for a handle that is no longer live.
    EXPECT_NE(::GetObject(vertical, sizeof info, &info), 0);
    EXPECT_NE(::GetObject(cap, sizeof info, &info), 0);
    ::DeleteObject(vertical);
    ::DeleteObject(horizontal);
    ::DeleteObject(cap);
}

TEST_F(SkinSplitterWindow, BarsOnScreenShowTheSkinBitmapFromTheWindowOrigin) {
    CSkinFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    // Narrower than the five pixel bar, so the pattern repeats within it: x = 101 to 105 show
    // columns 2, 0, 1, 2, 0. Tiling from the bar's own left edge would start with column 0.
    HBITMAP vertical = PatternBitmap(3, 7, 0x88);
    frame->splitter.SetStyle(2);
    // With one row there is no horizontal bar, so that bitmap can be null.
    frame->splitter.SetBarBitmaps(vertical, nullptr);
    // Setting the style and bitmaps is not relied on to repaint, so the window is invalidated
    // before the messages are pumped.
    frame->splitter.Invalidate(TRUE);
    Pump();
    HWND split = frame->splitter.m_hWnd;
    // Rows 1 and 198 are the first and last of the bar inside the border.
    for (int y : {1, 10, 57, 198})
        for (int x = 101; x < 106; ++x)
            EXPECT_EQ(Pixel(PixelOf(split, x, y)), PatternPixel(x % 3, y % 7, 0x88)) << x << "," << y;
    // The splitter still holds the bitmap handle, so its window goes first and the bitmap is
    // deleted afterwards.
    frame->DestroyWindow();
    Pump();
    ::DeleteObject(vertical);
}

}  // namespace
