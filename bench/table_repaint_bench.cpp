// A full repaint of the table view (invalidate and update) at 1024x768 with 25 own cards, three hands
// of 25 backs and four played sets of four cards, against a raw cairo paint of the same pictures
// through the same masks at the same places into an off-screen surface copied to a window-sized one.
// Both run in each iteration, so the counter `ratio` compares them under the same conditions.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>

#include <time.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "res/card_ids.h"
#include "table/table_view.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr COLORREF kClothColor = RGB(0, 64, 0);

// The board calls take a whole slot array plus a count, so a short list is filled up to kHandSlots
// with -1; a longer one would be cut.
std::vector<int> List(std::vector<int> cards) {
    cards.resize(kHandSlots, -1);
    return cards;
}

// A 1-bit mask (white = transparent) as a cairo A1 mask (set = painted).
cairo_surface_t* CairoMask(HBITMAP mask, int w, int h) {
    // cairo hands out a zeroed surface, so the loop below only has to set bits; pixels it leaves
    // alone stay unpainted.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                // A1 rows are packed in 32-bit words: x = 40 lands in word 1, bit 8. Rows start at
                // multiples of the stride, which may be wider than w bits.
                auto* word = reinterpret_cast<uint32_t*>(data + y * stride) + x / 32;
                *word |= 1u << (x % 32);  // little-endian bit order
            }
    SelectObject(dc, old);
    DeleteDC(dc);
    // The bits were written behind cairo's back; it must be told before it draws with the surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// One card of the raw paint. Many entries share one mask surface, which m_masks owns, so nothing
// may be destroyed per entry.
struct Placed {
    cairo_surface_t* picture;
    cairo_surface_t* mask;
    int x, y;
};

class Table {
public:
    Table() {
        char pattern[] = "/tmp/mavo-table-bench-XXXXXX";
        if (mkdtemp(pattern)) m_config = pattern;
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        std::string moduleFolder = std::filesystem::path(MAVO_CARD_MODULE_PATH).parent_path().string();
        // Only the folder of ExePath has to exist for this: a module at /a/b/x.dll gives
        // /a/b/lobby. The file is written before the frame and the view are created.
        std::ofstream(m_config + "/qnvt.ini") << "[SYSTEM]\nExePath=" << moduleFolder << "/lobby\n";
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        m_frame = new CMainFrame;
        m_frame->Create(nullptr, "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kW + 10, kH + 10));
        m_view = new CTableView;
        m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kW, kH), m_frame, AFX_IDW_PANE_FIRST,
                       nullptr);
        // Leaves the view window at 1022x766, while PaintRaw fills the full 1024x768.
        m_view->MoveWindow(1, 1, kW - 2, kH - 2);
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        m_view->SetBackground(kClothColor, nullptr);
        // Place reads the slots that Deal fills, so the order is fixed. Pump then clears waiting
        // messages, so that they do not fall into the first timed repaint.
        Deal();
        Place();
        Pump();
    }
    ~Table() {
        for (auto& [bitmap, mask] : m_masks) cairo_surface_destroy(mask);
        // Cleared first, so that the application holds no pointer to the frame while it is torn
        // down.
        m_app.m_pMainWnd = nullptr;
        m_frame->DestroyWindow();
        Pump();
        std::filesystem::remove_all(m_config);
        unsetenv("XDG_CONFIG_HOME");
    }
    // One missing picture is enough to refuse the run: the raw side would paint fewer cards than
    // the table holds and the ratio would mean nothing.
    bool Ready() const { return !m_cards.empty() && m_missing == 0; }

    void RepaintView() {
        // UpdateWindow paints before it returns, so the whole repaint falls between the caller's
        // two clock readings.
        m_view->Invalidate(FALSE);
        m_view->UpdateWindow();
    }
    // The same pictures by hand: off screen, then onto the window-sized surface.
    void PaintRaw() {
        // Created and destroyed on each call, so the raw time includes the cost of an off-screen
        // surface.
        cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
        cairo_t* cr = cairo_create(frame);
        cairo_set_source_rgb(cr, GetRValue(kClothColor) / 255.0, GetGValue(kClothColor) / 255.0,
                             GetBValue(kClothColor) / 255.0);
        cairo_paint(cr);
        for (const Placed& p : m_cards) {
            cairo_set_source_surface(cr, p.picture, p.x, p.y);
            cairo_mask_surface(cr, p.mask, p.x, p.y);
        }
        cairo_destroy(cr);
        cairo_t* out = cairo_create(m_window);
        cairo_set_operator(out, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(out, frame, 0, 0);
        cairo_paint(out);
        cairo_destroy(out);
        cairo_surface_destroy(frame);
    }

private:
    void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    void Deal() {
        CCardBoard& b = m_view->GetBoard();
        b.ResetHands();
        b.ResetPlayedAreas();
        b.ResetBottom();
        std::vector<int> own;
        // 7 and 104 share no factor, so the 25 cards are all different: i = 14 gives 98, i = 15
        // wraps to 1.
        for (int i = 0; i < 25; ++i) own.push_back((i * 7) % 104);
        std::vector<int> list = List(own);
        b.SetHand(kViewPosOwn, 25, list.data());
        b.SetHandFaceDown(kViewPosOwn, FALSE);
        // Leaves the own hand alone only while kViewPosOwn is 3. The card numbers do not matter
        // for the raw paint here, as Place picks these backs by position.
        for (int pos = 0; pos < 3; ++pos) {
            b.SetHand(pos, 25, list.data());
            b.SetHandFaceDown(pos, TRUE);
        }
        for (int pos = 0; pos < 4; ++pos) {
            std::vector<int> played = List({pos * 26 + 1, pos * 26 + 3, pos * 26 + 8, pos * 26 + 11});
            b.SetPlayed(pos, 4, played.data());
        }
    }
    // Converts each mask once, since CairoMask reads it pixel by pixel. The lookup is by handle
    // alone, so a given mask must always come with the same size.
    cairo_surface_t* Mask(HBITMAP mask, int w, int h) {
        for (auto& [bitmap, surface] : m_masks)
            if (bitmap == mask) return surface;
        cairo_surface_t* surface = CairoMask(mask, w, h);
        m_masks.emplace_back(mask, surface);
        return surface;
    }
    void Add(HBITMAP picture, HBITMAP mask, int w, int h, int x, int y) {
        cairo_surface_t* surface = picture ? GetBitmapSurface(picture) : nullptr;
        if (!surface || !mask) {
            ++m_missing;
            return;
        }
        m_cards.push_back(Placed{surface, Mask(mask, w, h), x, y});
    }
    // Where the board draws each card, in its order.
    void Place() {
        CCardBoard& b = m_view->GetBoard();
        for (int pos = 0; pos < 4; ++pos) {
            CRect area = b.GetHandRect(pos);
            for (const CARD_SLOT& s : b.hands[pos]) {
                if (!s.present) continue;
                // Hand slots are relative to their hand's rectangle; GetPlayedCardOrigin below
                // already gives the final position.
                int x = area.left + s.x, y = area.top + s.y;
                if (pos == kViewPosOwn)
                    Add(b.GetFaceBitmap(s.card), b.GetFaceMask(), kCardWidth, kCardHeight, x, y);
                else if (pos == kViewPosTop)
                    Add(b.GetExtraBitmap(IDB_BACK_TOP), b.GetBackMask(), kSmallBackWidth, kSmallBackHeight, x, y);
                else
                    Add(b.GetExtraBitmap(pos == kViewPosLeft ? IDB_BACK_LEFT : IDB_BACK_RIGHT), b.GetBackMaskWide(),
                        kLyingBackWidth, kLyingBackHeight, x, y);
            }
        }
        for (int pos : {0, 1, 2, 3})
            for (int i = 0; i < kHandSlots; ++i) {
                const CARD_SLOT& s = b.played[pos][i];
                if (!s.present) continue;
                POINT at = b.GetPlayedCardOrigin(pos, i);
                Add(b.GetFaceBitmap(s.card), b.GetFaceMask(), kCardWidth, kCardHeight, at.x, at.y);
            }
        // Kept across iterations, as a window would be; PaintRaw only copies onto it.
        m_window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    }

    std::string m_config;
    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    std::vector<Placed> m_cards;
    std::vector<std::pair<HBITMAP, cairo_surface_t*>> m_masks;
    cairo_surface_t* m_window = nullptr;
    int m_missing = 0;
};

double NowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_FullTableRepaint(benchmark::State& state) {
    // Declared before the table so that it is destroyed after it: the table's destructor still
    // destroys windows and dispatches messages.
    ScopedHeadlessDisplay display;
    Table table;
    if (!table.Ready()) {
        state.SkipWithError("card pictures missing: is zqcardres.dll built beside the binaries?");
        return;
    }
    double view = 0, raw = 0;
    for (auto _ : state) {
        double t0 = NowUs();
        table.RepaintView();
        // One reading ends the view's time and starts the raw paint's, so nothing between them
        // goes uncounted.
        double t1 = NowUs();
        table.PaintRaw();
        double t2 = NowUs();
        view += t1 - t0;
        raw += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    double viewUs = view / n;
    double rawUs = raw / n;
    state.counters["view_us"] = viewUs;
    state.counters["raw_us"] = rawUs;
    // A ratio of the mean times, not a mean of ratios: 3000 us against 1500 us gives 2.0. Zero
    // stands for a raw time that could not be divided by.
    state.counters["ratio"] = rawUs > 0 ? viewUs / rawUs : 0;
}
// The time the library reports covers both paints of an iteration; the view's own cost is in
// view_us.
BENCHMARK(BM_FullTableRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
