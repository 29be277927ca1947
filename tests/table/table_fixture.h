// A seated table (tests/support/notify_seeds.h: own chair 2, users 100..103) shown in a main frame whose
// view is the table pane, 800x600, headless; the pane draws into a memory canvas the tests read.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "app/resource_bitmap.h"
#include "app/round_state.h"
#include "platform/afx/dc.h"
#include "platform/display/headless.h"
#include "table/table_view.h"
#include "tests/support/notify_seeds.h"

inline constexpr int kViewWidth = 800;
inline constexpr int kViewHeight = 600;

// A memory DC on a DIB of the view's size.
class ViewCanvas {
public:
    ViewCanvas(int w = kViewWidth, int h = kViewHeight) : m_w(w), m_h(h) {
        m_dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<DWORD*>(bits);
        m_old = SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    }
    ~ViewCanvas() {
        SelectObject(m_dc.GetSafeHdc(), m_old);
        DeleteObject(m_bitmap);
    }
    CDC* Dc() { return &m_dc; }
    // The raw pixels (width, height, then 0x00RRGGBB words), to look at.
    void Save(const char* path) const {
        FILE* f = fopen(path, "wb");
        if (!f) return;
        int size[2] = {m_w, m_h};
        fwrite(size, sizeof size, 1, f);
        fwrite(m_bits, 4, static_cast<size_t>(m_w) * m_h, f);
        fclose(f);
    }
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return CLR_INVALID;
        DWORD p = m_bits[y * m_w + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The bounding box of the pixels in `area` that match.
    template <typename Match>
    RECT Ink(const RECT& area, Match match) const {
        RECT box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (match(At(x, y))) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

private:
    int m_w, m_h;
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// How many of a picture's non-key pixels the canvas shows at (x, y); -1 when the picture is missing.
inline double PictureMatch(const ViewCanvas& canvas, int x, int y, HBITMAP picture, int sx, int sy, int w, int h,
                           COLORREF key) {
    if (!picture) return -1;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    int total = 0, same = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            COLORREF p = GetPixel(dc, sx + i, sy + j);
            if (p == key) continue;
            ++total;
            same += canvas.At(x + i, y + j) == p;
        }
    SelectObject(dc, old);
    DeleteDC(dc);
    return total ? static_cast<double>(same) / total : -1;
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kViewWidth, kViewHeight),
                                   m_frame, AFX_IDW_PANE_FIRST, nullptr));
        // The pane base widens itself by a pixel on every side.
        m_view->MoveWindow(1, 1, kViewWidth - 2, kViewHeight - 2);
        ASSERT_EQ(m_view->GetViewWidth(), kViewWidth);
        ASSERT_EQ(m_view->GetViewHeight(), kViewHeight);
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        ASSERT_EQ(m_frame->GetTableView(), m_view);
        m_view->GetSeats().LoadSeats();
    }
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
    }
    CSeatPanel& Seats() { return m_view->GetSeats(); }
    CRoundState& State() { return m_app.GetRoundState(); }
    void Paint(ViewCanvas& canvas) { m_view->OnDraw(canvas.Dc()); }

    ScopedHeadlessDisplay m_display;
    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
};
