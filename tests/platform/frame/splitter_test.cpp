// Static splitters: the layout from ideal and minimum sizes, panes made by class, and the drag of a bar
// with its inverted outline, driven by injected mouse input on the headless display.
#include <climits>
#include <string>
#include <vector>

#include "platform/afx/splitter_wnd.h"
#include "platform/afx/view.h"
#include "tests/platform/frame/frame_support.h"

namespace {

constexpr COLORREF kPaneColor = RGB(0, 128, 255);

COLORREF Inverted(COLORREF c) {
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC* dc) override {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, kPaneColor);
    }
};

IMPLEMENT_DYNCREATE(CPaneView, CView)

// The framework's splitter with its layout attributes, the layout and the drag open to the test.
class CTestSplitter : public CSplitterWnd {
public:
    int recalcs = 0;
    std::vector<CRect> inverted;

    void SetAttributes(int bar, int gap, int share, int border) {
        m_cxSplitter = m_cySplitter = bar;
        m_cxSplitterGap = m_cySplitterGap = gap;
        m_cxBorderShare = m_cyBorderShare = share;
        m_cxBorder = m_cyBorder = border;
    }
    void RecalcLayout() override {
        ++recalcs;
        CSplitterWnd::RecalcLayout();
    }
    static void Layout(CRowColInfo* info, int count, int size, int gap) { LayoutRowCol(info, count, size, gap); }

protected:
    void OnInvertTracker(const CRect& rect) override {
        inverted.push_back(rect);
        CSplitterWnd::OnInvertTracker(rect);
    }
};

struct SplitSpec {
    int rows;
    int cols;
    bool skinned;  // the attributes a skinned splitter sets: 5-pixel bars and gaps, 1-pixel border
};
SplitSpec g_spec{1, 2, false};

class CSplitFrame : public CFrameWnd {
public:
    CTestSplitter splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        if (g_spec.skinned) splitter.SetAttributes(5, 5, 0, 1);
        if (!splitter.CreateStatic(this, g_spec.rows, g_spec.cols)) return FALSE;
        for (int r = 0; r < g_spec.rows; ++r)
            for (int c = 0; c < g_spec.cols; ++c)
                if (!splitter.CreateView(r, c, RUNTIME_CLASS(CPaneView), CSize(100, 60), context)) return FALSE;
        return TRUE;
    }
};

class SplitterTests : public FrameTest {
protected:
    CSplitFrame* Make(SplitSpec spec) {
        g_spec = spec;
        auto* frame = new CSplitFrame;
        CCreateContext context;
        if (!frame->Create(nullptr, "split", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context))
            return nullptr;
        frame->ShowWindow(SW_SHOW);
        Pump();
        return frame;
    }
};

TEST(SplitterLayout, RowsAndColumnsShareTheRoom) {
    using Info = CSplitterWnd::CRowColInfo;
    struct Case {
        const char* name;
        std::vector<Info> info;  // minimum, ideal, current
        int size;
        int gap;
        std::vector<int> current;
        std::vector<int> ideal;  // after the layout
    };
    const Case cases[] = {
        {"no room", {{0, 100, 0}, {0, 0, 0}}, 0, 7, {0, 0}, {100, 0}},
        {"negative room", {{0, 100, 0}, {0, 0, 0}}, -5, 7, {0, 0}, {100, 0}},
        {"ideal then the rest", {{0, 100, 0}, {0, 0, 0}}, 296, 7, {100, 189}, {100, 0}},
        {"last below its minimum", {{0, 100, 0}, {200, 0, 0}}, 296, 7, {291, 0}, {100, 0}},
        {"ideal below minimum hides", {{0, 50, 0}, {20, 10, 0}, {0, 0, 0}}, 100, 5, {50, 0, 40}, {50, 0, 0}},
        {"no room for the gap", {{0, 98, 0}, {0, 0, 0}}, 100, 5, {97, 0}, {98, 0}},
        // Cut to the room, then less the gap that does not fit.
        {"first larger than the room", {{0, 500, 0}, {0, 0, 0}}, 100, 5, {97, 0}, {500, 0}},
        {"three even", {{0, 30, 0}, {0, 30, 0}, {0, 0, 0}}, 100, 5, {30, 30, 30}, {30, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Info> info = c.info;
        for (Info& i : info) i.nCurSize = -1;
        CTestSplitter::Layout(info.data(), static_cast<int>(info.size()), c.size, c.gap);
        for (size_t i = 0; i < info.size(); ++i) {
            EXPECT_EQ(info[i].nCurSize, c.current[i]) << i;
            EXPECT_EQ(info[i].nIdealSize, c.ideal[i]) << i;
        }
    }
}

TEST_F(SplitterTests, StaticSplittersPlaceTheirPanesFromTheColumnAndRowInfo) {
    struct Case {
        const char* name;
        SplitSpec spec;
        bool byColumn;
        int ideal;     // set with SetColumnInfo / SetRowInfo on the first column or row, -1: keep
        CRect first;   // pane (0, 0) in the splitter
        CRect second;  // pane (0, 1) or (1, 0)
    };
    const Case cases[] = {
        // 300 x 200 less a 2-pixel border; 7-pixel gaps; the creation sizes 100 wide, 60 high.
        {"1x2 as created", {1, 2, false}, true, -1, CRect(2, 2, 102, 198), CRect(109, 2, 298, 198)},
        {"1x2 first column 150", {1, 2, false}, true, 150, CRect(2, 2, 152, 198), CRect(159, 2, 298, 198)},
        {"2x1 as created", {2, 1, false}, false, -1, CRect(2, 2, 298, 62), CRect(2, 69, 298, 198)},
        {"2x1 first row 120", {2, 1, false}, false, 120, CRect(2, 2, 298, 122), CRect(2, 129, 298, 198)},
        // A skinned splitter's attributes: 1-pixel border, 5-pixel gaps.
        {"1x2 skinned 150", {1, 2, true}, true, 150, CRect(1, 1, 151, 199), CRect(156, 1, 299, 199)},
        {"2x1 skinned 50", {2, 1, true}, false, 50, CRect(1, 1, 299, 51), CRect(1, 56, 299, 199)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplitFrame* frame = Make(c.spec);
        ASSERT_NE(frame, nullptr);
        CTestSplitter& s = frame->splitter;
        EXPECT_TRUE(RectInParent(s.m_hWnd).EqualRect(CRect(0, 0, 300, 200)));
        EXPECT_EQ(s.GetRowCount(), c.spec.rows);
        EXPECT_EQ(s.GetColumnCount(), c.spec.cols);
        if (c.ideal >= 0) {
            if (c.byColumn)
                s.SetColumnInfo(0, c.ideal, 10);
            else
                s.SetRowInfo(0, c.ideal, 10);
            s.RecalcLayout();
        }
        CWnd* first = s.GetPane(0, 0);
        CWnd* second = c.byColumn ? s.GetPane(0, 1) : s.GetPane(1, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CPaneView)));
        EXPECT_EQ(first->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
        EXPECT_EQ(second->GetDlgCtrlID(), s.IdFromRowCol(c.byColumn ? 0 : 1, c.byColumn ? 1 : 0));
        CRect r1 = RectInParent(first->m_hWnd), r2 = RectInParent(second->m_hWnd);
        EXPECT_TRUE(r1.EqualRect(c.first)) << r1.left << "," << r1.top << "," << r1.right << "," << r1.bottom;
        EXPECT_TRUE(r2.EqualRect(c.second)) << r2.left << "," << r2.top << "," << r2.right << "," << r2.bottom;
        int current = 0, minimum = 0;
        if (c.byColumn)
            s.GetColumnInfo(0, current, minimum);
        else
            s.GetRowInfo(0, current, minimum);
        EXPECT_EQ(current, c.byColumn ? c.first.Width() : c.first.Height());
        EXPECT_EQ(s.GetPane(c.spec.rows, 0), nullptr);
        // The bar between the panes is hit; the panes' insides are not the splitter's.
        CPoint onBar = c.byColumn ? CPoint(c.first.right + 2, 50) : CPoint(50, c.first.bottom + 2);
        EXPECT_EQ(s.HitTest(onBar), c.byColumn ? CSplitterWnd::hSplitterBar1 : CSplitterWnd::vSplitterBar1);
        EXPECT_EQ(s.HitTest(CPoint(c.first.left + 5, c.first.top + 5)), CSplitterWnd::noHit);
        frame->DestroyWindow();
    }
}

// A splitter that draws its bars itself, as a skinned one does, and notes each part it is asked for.
struct DrawCall {
    bool withDc;
    int type;
    CRect rect;
};
std::vector<DrawCall> g_drawCalls;

class CHookSplitter : public CSplitterWnd {
protected:
    void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override {
        g_drawCalls.push_back({dc != nullptr, type, rect});
        CSplitterWnd::OnDrawSplitter(dc, type, rect);
        if (dc && type == splitBar) dc->FillSolidRect(&rect, RGB(255, 0, 0));
    }
};

class CHookFrame : public CFrameWnd {
public:
    CHookSplitter splitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        return splitter.CreateStatic(this, 1, 2) &&
               splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(100, 0), context) &&
               splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(0, 0), context);
    }
};

TEST_F(SplitterTests, BarsAndBordersAreDrawnThroughTheOverridableHook) {
    g_drawCalls.clear();
    auto* frame = new CHookFrame;
    CCreateContext context;
    ASSERT_TRUE(frame->Create(nullptr, "hook", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
    // The layout only invalidates the parts: the bar after the first column, then each pane's border.
    const std::vector<DrawCall> layout = {
        {false, CSplitterWnd::splitBar, CRect(102, 0, 109, 200)},
        {false, CSplitterWnd::splitBorder, CRect(0, 0, 104, 200)},
        {false, CSplitterWnd::splitBorder, CRect(107, 0, 300, 200)},
    };
    ASSERT_GE(g_drawCalls.size(), layout.size());
    std::vector<DrawCall> last(g_drawCalls.end() - static_cast<long>(layout.size()), g_drawCalls.end());
    for (size_t i = 0; i < layout.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(last[i].withDc, layout[i].withDc);
        EXPECT_EQ(last[i].type, layout[i].type);
        EXPECT_TRUE(last[i].rect.EqualRect(layout[i].rect));
    }
    // Painting draws the same parts with a DC, and what the override draws shows.
    g_drawCalls.clear();
    frame->ShowWindow(SW_SHOW);
    Pump();
    ASSERT_EQ(g_drawCalls.size(), layout.size());
    for (size_t i = 0; i < layout.size(); ++i) {
        EXPECT_TRUE(g_drawCalls[i].withDc);
        EXPECT_EQ(g_drawCalls[i].type, layout[i].type);
    }
    HWND w = frame->splitter.m_hWnd;
    EXPECT_EQ(PixelOf(w, 105, 100), RGB(255, 0, 0));
    // The framework's border: shadow at the top left, highlight at the bottom right.
    EXPECT_EQ(PixelOf(w, 0, 100), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(w, 299, 100), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelOf(w, 50, 100), kPaneColor);
    frame->DestroyWindow();
}

TEST_F(SplitterTests, ANestedSplitterIsGrownByAPixelOverItsPane) {
    CSplitFrame* frame = Make({1, 2, true});
    ASSERT_NE(frame, nullptr);
    CTestSplitter& outer = frame->splitter;
    CWnd* right = outer.GetPane(0, 1);
    ASSERT_NE(right, nullptr);
    CRect paneRect = RectInParent(right->m_hWnd);
    right->DestroyWindow();
    CTestSplitter inner;
    inner.SetAttributes(5, 5, 0, 1);
    ASSERT_TRUE(inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1)));
    ASSERT_TRUE(inner.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(0, 50), nullptr));
    ASSERT_TRUE(inner.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(0, 0), nullptr));
    EXPECT_EQ(outer.GetPane(0, 1), &inner);
    outer.RecalcLayout();
    CRect grown = paneRect;
    grown.InflateRect(1, 1);
    EXPECT_TRUE(RectInParent(inner.m_hWnd).EqualRect(grown));
    // Its own panes lie inside its 1-pixel border.
    EXPECT_TRUE(RectInParent(inner.GetPane(0, 0)->m_hWnd).EqualRect(CRect(1, 1, grown.Width() - 1, 51)));
    inner.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(SplitterTests, DraggingTheBarShowsAnInvertedOutlineAndMovesTheBorder) {
    CSplitFrame* frame = Make({1, 2, false});
    ASSERT_NE(frame, nullptr);
    CTestSplitter& s = frame->splitter;
    HWND w = s.m_hWnd;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The bar between x = 102 and 109 is drawn in the button face; the panes in their own colour.
    ASSERT_EQ(PixelOf(w, 105, 50), face);
    ASSERT_EQ(PixelOf(w, 155, 50), kPaneColor);
    s.recalcs = 0;

    Mouse(w, WM_MOUSEMOVE, 105, 50, 0);
    Mouse(w, WM_LBUTTONDOWN, 105, 50, MK_LBUTTON);
    EXPECT_TRUE(s.IsTracking());
    EXPECT_EQ(CWnd::GetCapture(), &s);
    ASSERT_EQ(s.inverted.size(), 1u);
    EXPECT_TRUE(s.inverted[0].EqualRect(CRect(102, 2, 109, 198)));
    EXPECT_EQ(PixelOf(w, 105, 50), Inverted(face));
    EXPECT_EQ(PixelOf(w, 102, 3), Inverted(face));

    // The outline follows the pointer over the right pane; where it was, the bar shows again.
    Mouse(w, WM_MOUSEMOVE, 155, 50, MK_LBUTTON);
    EXPECT_EQ(PixelOf(w, 105, 50), face);
    EXPECT_EQ(PixelOf(w, 155, 50), Inverted(kPaneColor));
    EXPECT_EQ(PixelOf(w, 152, 100), Inverted(kPaneColor));
    EXPECT_EQ(PixelOf(w, 151, 100), kPaneColor);
    EXPECT_EQ(PixelOf(w, 159, 100), kPaneColor);
    EXPECT_EQ(s.recalcs, 0);

    Mouse(w, WM_LBUTTONUP, 155, 50, 0);
    EXPECT_FALSE(s.IsTracking());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(s.recalcs, 1);
    // The first column ends where the outline was let go: its bar is at 152..159 now.
    EXPECT_TRUE(RectInParent(s.GetPane(0, 0)->m_hWnd).EqualRect(CRect(2, 2, 152, 198)));
    EXPECT_TRUE(RectInParent(s.GetPane(0, 1)->m_hWnd).EqualRect(CRect(159, 2, 298, 198)));
    Pump();
    EXPECT_EQ(PixelOf(w, 155, 50), face);
    EXPECT_EQ(PixelOf(w, 150, 50), kPaneColor);
    EXPECT_EQ(PixelOf(w, 105, 50), kPaneColor);
    frame->DestroyWindow();
}

TEST_F(SplitterTests, ADragThatIsCancelledLeavesTheLayout) {
    struct Case {
        const char* name;
        void (*end)(SplitterTests*, HWND);
    };
    const Case cases[] = {
        {"Esc", [](SplitterTests* t, HWND w) {
             ::DisplayKeyEvent(::GetAncestor(w, GA_ROOT), WM_KEYDOWN, VK_ESCAPE, 1);
             t->Pump();
         }},
        {"capture taken", [](SplitterTests* t, HWND) {
             ::ReleaseCapture();
             t->Pump();
         }},
        {"cancel mode", [](SplitterTests* t, HWND w) {
             ::SendMessage(w, WM_CANCELMODE, 0, 0);
             t->Pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplitFrame* frame = Make({1, 2, false});
        ASSERT_NE(frame, nullptr);
        CTestSplitter& s = frame->splitter;
        HWND w = s.m_hWnd;
        s.recalcs = 0;
        Mouse(w, WM_LBUTTONDOWN, 105, 50, MK_LBUTTON);
        Mouse(w, WM_MOUSEMOVE, 200, 50, MK_LBUTTON);
        ASSERT_TRUE(s.IsTracking());
        c.end(this, w);
        EXPECT_FALSE(s.IsTracking());
        // A release after the end does nothing more.
        Mouse(w, WM_LBUTTONUP, 200, 50, 0);
        EXPECT_EQ(s.recalcs, 0);
        EXPECT_TRUE(RectInParent(s.GetPane(0, 0)->m_hWnd).EqualRect(CRect(2, 2, 102, 198)));
        // Each outline drawn was taken off again.
        EXPECT_EQ(s.inverted.size() % 2, 0u);
        EXPECT_EQ(PixelOf(w, 200, 50), kPaneColor);
        EXPECT_EQ(PixelOf(w, 105, 50), ::GetSysColor(COLOR_BTNFACE));
        frame->DestroyWindow();
    }
}

TEST_F(SplitterTests, TheOutlineStaysWithinTheSplitter) {
    CSplitFrame* frame = Make({2, 1, false});
    ASSERT_NE(frame, nullptr);
    CTestSplitter& s = frame->splitter;
    HWND w = s.m_hWnd;
    // The bar below the first row lies at y = 62..69.
    Mouse(w, WM_LBUTTONDOWN, 50, 64, MK_LBUTTON);
    ASSERT_TRUE(s.IsTracking());
    Mouse(w, WM_MOUSEMOVE, 50, -40, MK_LBUTTON);
    ASSERT_FALSE(s.inverted.empty());
    EXPECT_EQ(s.inverted.back().top, 2);
    Mouse(w, WM_MOUSEMOVE, 50, 400, MK_LBUTTON);
    EXPECT_EQ(s.inverted.back().bottom, 198);
    Mouse(w, WM_LBUTTONUP, 50, 400, 0);
    // Dragged to the far end: the first row takes all of it.
    int current = 0, minimum = 0;
    s.GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, 0);
    frame->DestroyWindow();
}

}  // namespace
