// The background dialog bar: its one after-creation hook, its mode and colour setters as seen on the
// invalid region, and its background by colour or by bitmap in the 13 placements, by pixel samples.
#include <string>
#include <vector>

#include "controls/bk_dialog_bar.h"
#include "platform/afx/dc.h"
#include "platform/afx/view.h"
#include "tests/platform/frame/frame_support.h"
#include "tests/support/pixel_canvas.h"

namespace {

// Each test makes a frame that creates the bar during its own client creation, pumps the queue so
// that the posted after-creation message is handled, and then works on the bar through the frame's
// public member. Backgrounds are checked by calling the erase handler on an off-screen canvas of
// the client size, filled first with 0x777777 so that unpainted pixels stand out. Overrides in the
// recording bar log which hooks ran. The tests end by destroying the frame, and the bar is a
// member of that frame, so neither is used after that.
constexpr WORD kTemplate = 9411;
const DialogTemplate kBarDialog = {kTemplate, WS_CHILD, 0, 0, 0, 80, 16, nullptr, nullptr, 0, nullptr, 0, nullptr};

// The static's initialiser registers the template on the first call, and later calls do nothing.
// The list and the template are static too, so the pointers handed over stay valid for the whole
// run.
void RegisterTemplate() {
    static bool done = [] {
        static const DialogTemplate* const list[] = {&kBarDialog};
        RegisterDialogTemplates(nullptr, list, 1);
        return true;
    }();
    (void)done;
}

// Red is fixed at 0x40, x goes into the green byte and y into the blue one, so (3, 5) gives
// 0x400305 and a sampled pixel tells which bitmap pixel landed there. Coordinates repeat after
// 256, and no value equals the canvas filler 0x777777.
DWORD PatternPixel(int x, int y) { return 0x400000 | ((x & 0xFF) << 8) | (y & 0xFF); }

HBITMAP PatternBitmap(int width, int height) {
    std::vector<DWORD> bits(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = PatternPixel(x, y);
    return ::CreateBitmap(width, height, 1, 32, bits.data());
}

class CRecordingBar : public CBkDialogBar {
public:
    std::vector<std::string> calls;
    int overDraws = 0;
    BOOL Erase(CDC* dc) { return OnEraseBkgnd(dc); }

protected:
    void AfterCreate() override { calls.push_back("after"); }
    // Counted apart from `calls`, so that painting does not disturb the exact call order compared
    // after creation.
    void DrawOverBackground(CDC*) override { ++overDraws; }
    void DoDataExchange(CDataExchange*) override { calls.push_back("exchange"); }
};

class CView0 : public CView {
    DECLARE_DYNCREATE(CView0)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CView0, CView)

class CBarFrame : public CFrameWnd {
public:
    CRecordingBar bar;
    std::vector<std::string>* createdBeforeReturn = nullptr;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override {
        // The bar is created before the base class makes the view. A FALSE from here fails the
        // frame's creation, which Make reports as nullptr.
        if (!bar.Create(this, kTemplate, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 141)) return FALSE;
        // The hook has not run inside the creation call.
        if (!bar.calls.empty()) return FALSE;
        return CFrameWnd::OnCreateClient(cs, context);
    }
};

class BkDialogBarTests : public FrameTest {
protected:
    CBarFrame* Make() {
        RegisterTemplate();
        auto* frame = new CBarFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CView0);
        if (!frame->Create(nullptr, "bar", WS_POPUP, CRect(0, 0, 120, 90), nullptr, nullptr, 0, &context))
            return nullptr;
        // The window must be visible, since a hidden one gathers no update region and the repaint
        // tests read that region.
        frame->ShowWindow(SW_SHOW);
        Pump();
        return frame;
    }
};

TEST_F(BkDialogBarTests, AfterCreateRunsOnceAfterTheControlsTakeTheirValues) {
    CBarFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->bar.calls, (std::vector<std::string>{"exchange", "after"}));
    // A stray WM_BAR_CREATED, sent or posted, runs nothing again.
    frame->bar.SendMessage(WM_BAR_CREATED, 0, 0);
    frame->bar.PostMessage(WM_BAR_CREATED, 0, 0);
    Pump();
    EXPECT_EQ(frame->bar.calls.size(), 2u);
    // A post that arrives after the window is gone is dropped.
    frame->bar.PostMessage(WM_BAR_CREATED, 0, 0);
    frame->DestroyWindow();
    Pump();
}

TEST_F(BkDialogBarTests, SetModeAndColourRepaintOnlyWhenAsked) {
    CBarFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CRecordingBar& bar = frame->bar;
    CRect client;
    bar.GetClientRect(&client);
    struct Case {
        int mode;
        int repaint;
        int result;
        BYTE modeAfter;
        bool invalid;
    };
    // The rows run in order, and each builds on the mode left by the one before. 13 and 200 are
    // above the last mode, 12, so they give 2, change nothing and do not repaint even when asked.
    // Mode 12 set a second time with repaint still invalidates, so the request counts and not the
    // change.
    const Case cases[] = {
        {13, 1, 2, 0, false}, {200, 0, 2, 0, false}, {12, 0, 0, 12, false},
        {12, 1, 0, 12, true},  {3, 1, 0, 3, true},    {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.repaint);
        ::ValidateRect(bar.m_hWnd, nullptr);
        EXPECT_EQ(bar.SetMode(static_cast<BYTE>(c.mode), c.repaint), c.result);
        EXPECT_EQ(bar.GetMode(), c.modeAfter);
        CRect update;
        EXPECT_EQ(::GetUpdateRect(bar.m_hWnd, &update, FALSE) != FALSE, c.invalid);
        if (c.invalid) {
            EXPECT_TRUE(update.EqualRect(client));
        }
    }
    ::ValidateRect(bar.m_hWnd, nullptr);
    bar.SetBkColor(RGB(1, 2, 3), 0);
    EXPECT_FALSE(::GetUpdateRect(bar.m_hWnd, nullptr, FALSE));
    bar.SetBkColor(RGB(1, 2, 3), 1);
    EXPECT_TRUE(::GetUpdateRect(bar.m_hWnd, nullptr, FALSE));
    frame->DestroyWindow();
}

TEST_F(BkDialogBarTests, BottomTwoRowsAreButtonFaceOverAnyColour) {
    CBarFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CRecordingBar& bar = frame->bar;
    CRect client;
    bar.GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    ASSERT_GT(H, 4);
    const DWORD face = Pixel(::GetSysColor(COLOR_BTNFACE));
    for (COLORREF colour : {RGB(0, 64, 0), RGB(255, 255, 255), RGB(0, 0, 0), ::GetSysColor(COLOR_BTNFACE)}) {
        bar.SetBkColor(colour, 0);
        Canvas canvas(W, H, 0x777777);
        int before = bar.overDraws;
        EXPECT_TRUE(bar.Erase(CDC::FromHandle(canvas.dc)));
        EXPECT_EQ(bar.overDraws, before + 1);
        for (int x : {0, W / 2, W - 1}) {
            EXPECT_EQ(canvas.At(x, 0), Pixel(colour));
            EXPECT_EQ(canvas.At(x, H - 3), Pixel(colour));
            EXPECT_EQ(canvas.At(x, H - 2), face);
            EXPECT_EQ(canvas.At(x, H - 1), face);
        }
    }
    // On the screen too, with the frame's dark green.
    bar.SetBkColor(RGB(0, 64, 0), 1);
    Pump();
    EXPECT_EQ(PixelOf(bar.m_hWnd, W / 2, H - 1), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelOf(bar.m_hWnd, W / 2, H - 3), RGB(0, 64, 0));
    frame->DestroyWindow();
}

TEST_F(BkDialogBarTests, ThirteenPlacementsOfABitmapLargerThanTheBar) {
    CBarFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CRecordingBar& bar = frame->bar;
    CRect client;
    bar.GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // Larger both ways, so the placements below cover the whole bar and their offsets are zero or
    // negative: W - w is -31 and (W - w) / 2 is -15, rounded toward zero. In mode 11 bar pixel (0,
    // 0) therefore shows bitmap pixel (31, 17).
    const int w = W + 31, h = H + 17;
    bar.SetBitmap(PatternBitmap(w, h), 0);
    struct Case {
        int mode;
        int x, y;  // where the bitmap's top-left lands
    };
    // Mode 2 stretches and is tested apart. Some modes land alike here, such as 0, 3, 5 and 7.
    const Case cases[] = {
        {0, 0, 0},           {1, (W - w) / 2, (H - h) / 2}, {3, 0, 0},           {4, 0, H - h},
        {5, 0, 0},           {6, W - w, 0},                 {7, 0, 0},           {8, W - w, 0},
        {9, (W - w) / 2, 0}, {10, 0, H - h},                {11, W - w, H - h}, {12, (W - w) / 2, H - h},
    };
    const DWORD face = Pixel(::GetSysColor(COLOR_BTNFACE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(bar.SetMode(static_cast<BYTE>(c.mode), 0), 0);
        Canvas canvas(W, H, 0x777777);
        bar.Erase(CDC::FromHandle(canvas.dc));
        for (CPoint p : {CPoint(0, 0), CPoint(W - 1, H - 3), CPoint(W / 2, H / 2), CPoint(3, H - 3)})
            EXPECT_EQ(canvas.At(p.x, p.y), PatternPixel(p.x - c.x, p.y - c.y)) << p.x << "," << p.y;
        EXPECT_EQ(canvas.At(W / 2, H - 1), face);
    }
    // Stretched: the corners of the bitmap at the bar's corners.
    ASSERT_EQ(bar.SetMode(2, 0), 0);
    Canvas canvas(W, H, 0x777777);
    bar.Erase(CDC::FromHandle(canvas.dc));
    EXPECT_EQ(canvas.At(0, 0), PatternPixel(0, 0));
    EXPECT_EQ(canvas.At(W - 1, H - 1), face);
    frame->DestroyWindow();
}

TEST_F(BkDialogBarTests, AnEmptyBitmapIsSkippedAndTheBitmapIsOwned) {
    CBarFrame* frame = Make();
    ASSERT_NE(frame, nullptr);
    CRecordingBar& bar = frame->bar;
    CRect client;
    bar.GetClientRect(&client);
    // A bitmap that reads no size is painted as the colour, not tiled without end.
    int notABitmap = 0;
    HBITMAP dead = reinterpret_cast<HBITMAP>(&notABitmap);
    bar.SetBkColor(RGB(9, 9, 9), 0);
    bar.SetBitmap(dead, 0);
    Canvas canvas(client.Width(), client.Height(), 0x777777);
    bar.Erase(CDC::FromHandle(canvas.dc));
    EXPECT_EQ(canvas.At(1, 1), 0x090909u);
    // Lets go of the fake handle, so that the bar no longer holds it when it is destroyed.
    bar.ClearBitmap(0);
    // A held bitmap is deleted by the bar: ClearBitmap(1) and the destructor.
    HBITMAP owned = PatternBitmap(4, 4);
    bar.SetBitmap(owned, 0);
    bar.ClearBitmap(1);
    BITMAP info{};
    // GetObject gives 0 for a handle that no longer exists, which shows the deletion.
    EXPECT_EQ(::GetObject(owned, sizeof info, &info), 0);
    HBITMAP kept = PatternBitmap(4, 4);
    bar.SetBitmap(kept, 0);
    // Init drops the handle without deleting it, so the bitmap is still readable and the test must
    // delete it itself.
    bar.Init();
    EXPECT_EQ(bar.GetBitmap(), nullptr);
    EXPECT_NE(::GetObject(kept, sizeof info, &info), 0);
    ::DeleteObject(kept);
    frame->DestroyWindow();
}

}  // namespace
