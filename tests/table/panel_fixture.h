// A seated table (own chair 2, users 100..103) in a main frame, headless, with a table view that
// records the timers and presses reaching it; the result panel and the screenshot tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/afx/thread.h"
#include "platform/base/path.h"
#include "platform/display/headless.h"
#include "platform/skin/skin.h"
#include "table/table_view.h"
#include "tests/support/notify_seeds.h"

// The table view as the panel's parent and owner: what reaches it is kept.
class WatchedTableView : public CTableView {
public:
    std::vector<UINT_PTR> timers;
    std::vector<POINT> presses;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) timers.push_back(wParam);
        if (message == WM_LBUTTONDOWN) presses.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The view's own handling of the panel's timer is not part of these tests.
        if (message == WM_TIMER && wParam == 17) {
            ::KillTimer(m_hWnd, 17);
            return 0;
        }
        return CTableView::WindowProc(message, wParam, lParam);
    }
};

template <class Frame>
class PanelTableTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override {
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        // The default skin beside the test programs gives the panel its pictures.
        std::string skin = GetModuleFolder() + "skins/skin1/skin.ini";
        ASSERT_EQ(SkinLoad(skin.c_str(), 0), 1) << skin;
        m_frame = new Frame;
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
        m_view = new WatchedTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        m_view->GetSeats().LoadSeats();
    }
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        SkinUnload();
    }
    // What the queue holds, each message through the thread's PreTranslateMessage as the program's
    // own loop takes it.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i) AfxPumpMessage();
    }
    // A point of `window`'s client area in the frame's window coordinates (where input is injected).
    POINT InFrame(CWnd* window, int x, int y) {
        POINT p{x, y};
        window->ClientToScreen(&p);
        RECT frame;
        m_frame->GetWindowRect(&frame);
        return POINT{p.x - frame.left, p.y - frame.top};
    }

    ScopedHeadlessDisplay m_display;
    CMavoApp m_app;
    Frame* m_frame = nullptr;
    WatchedTableView* m_view = nullptr;
};
