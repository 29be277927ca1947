// A card board on a plain window of the test's own (1024x768 client, cloth-coloured), headless, with
// the card-image module in a lobby folder found through qnvt.ini, the own chair 2, a recording sound
// player and, on request, the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/game_table_view.h"
#include "app/mavo_app.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "table/card_board.h"
#include "table/table_view2.h"
#include "tests/app/config_home.h"

inline constexpr COLORREF kCloth = RGB(10, 110, 40);

class RecordingSounds : public ISoundPlayer {
public:
    void PlayResource(UINT id, DWORD flags) override { played.emplace_back(id, flags); }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (auto& p : played) ids.push_back(p.first);
        return ids;
    }
    std::vector<std::pair<UINT, DWORD>> played;
};

// The board's host: paints the cloth and the board's layers in the view's order, routes IDT_DEAL.
class BoardHost : public CWnd, public CCardBoardHost {
public:
    explicit BoardHost(CCardBoard* board) : m_board(board) {}

    CWnd* GetBoardWindow() override { return GetSafeHwnd() ? this : nullptr; }
    int GetBoardWidth() override { return m_width; }
    int GetBoardHeight() override { return m_height; }
    void DrawBoardBackground(CDC* dc, const RECT& rect) override {
        ++backgrounds;
        dc->FillSolidRect(&rect, kCloth);
    }
    CRect GetSeatPanelRect(int pos) override { return pos == kViewPosRight ? rightPanel : CRect(); }
    void DrawSeatPanel(CDC* dc, int pos) override {
        if (pos == kViewPosRight) dc->FillSolidRect(&rightPanel, RGB(200, 200, 0));
    }
    void ClearBubbles() override { ++bubblesCleared; }
    // Stands for the view's window overlays (tips, plate, turned-up bottom): a plain square.
    void DrawBoardOverlays(CDC* dc, const CRect&) override {
        if (!overlay.IsRectEmpty()) dc->FillSolidRect(&overlay, kOverlay);
    }
    void OnDealStarted() override { ++dealStarts; }
    BOOL CanCallWithCard(int card) override { return callable.count(card) ? TRUE : FALSE; }
    CTableView2* GetPointPanel() override { return withPanel ? &panel : nullptr; }
    void StartBoardTimer(UINT_PTR id, UINT ms) override {
        started.emplace_back(id, ms);
        CCardBoardHost::StartBoardTimer(id, ms);
    }
    void StopBoardTimer(UINT_PTR id) override {
        stopped.push_back(id);
        CCardBoardHost::StopBoardTimer(id);
    }
    // The view's full paint order for the board's layers.
    static constexpr COLORREF kOverlay = RGB(250, 0, 250);
    CRect overlay;
    void PaintBoard(CDC* dc) {
        CRect all(0, 0, m_width, m_height);
        dc->FillSolidRect(&all, kCloth);
        m_board->DrawDeck(dc);
        if (!m_board->bottomOnTop) m_board->DrawBottom(dc);
        for (int pos = 0; pos < 4; ++pos) m_board->DrawHand(dc, pos);
        for (int pos = 0; pos < 3; ++pos) m_board->DrawPlayed(dc, pos);
        if (m_board->bottomOnTop) m_board->DrawBottom(dc);
        m_board->DrawPlayed(dc, kViewPosOwn);
    }
    UINT TimerMs(UINT_PTR id) const {
        for (auto it = started.rbegin(); it != started.rend(); ++it)
            if (it->first == id) return it->second;
        return 0;
    }

    int m_width = 1024, m_height = 768;
    CRect rightPanel;
    CTableView2 panel;
    bool withPanel = true;
    std::set<int> callable;
    std::vector<std::pair<UINT_PTR, UINT>> started;
    std::vector<UINT_PTR> stopped;
    std::vector<UINT_PTR> expired;
    int bubblesCleared = 0, dealStarts = 0, backgrounds = 0;

protected:
    void OnPaint() {
        CPaintDC paint(this);
        PaintBoard(&paint);
    }
    void OnTimer(UINT_PTR id) {
        if (id == IDT_DEAL) {
            m_board->OnDealTimer();
            return;
        }
        KillTimer(id);
        expired.push_back(id);
    }
    DECLARE_MESSAGE_MAP()

private:
    CCardBoard* m_board;
};

class BoardTest : public ::testing::Test {
protected:
    // Overridden by fixtures that want another screen or an onlooker.
    virtual ScreenMetrics Screen() const { return ScreenMetrics{}; }
    virtual bool Onlooker() const { return false; }

    void SetUp() override {
        m_oldScreen = GetScreenMetrics();
        SetScreenMetrics(Screen());
        // The lobby folder with the card-image module, as the local lobby prepares it.
        std::filesystem::copy_file(MAVO_CARD_MODULE, m_lobby.File("zqcardres.dll"));
        WriteText(m_config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + m_lobby.File("lobby.exe") + "\n");
        m_app = std::make_unique<CMavoApp>();
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        args.onlooker = Onlooker() ? 1 : 0;
        m_app->GetRoster().SetSession(args);
        State().SetLevel(1);
        State().SetTrumpSuit(4);
        m_oldSounds = SetSoundPlayer(&m_sounds);
        m_board = std::make_unique<CCardBoard>();
        m_board->LoadSkinBitmaps();
        m_host = std::make_unique<BoardHost>(m_board.get());
        const ScreenMetrics s = Screen();
        m_host->m_width = std::min(1024, s.width);
        m_host->m_height = std::min(768, s.height);
        ASSERT_TRUE(m_host->CreateEx(0, AfxRegisterWndClass(0), "board", WS_POPUP | WS_VISIBLE, 0, 0,
                                     m_host->m_width, m_host->m_height, nullptr, nullptr));
        m_board->Attach(m_host.get());
        m_host->panel.LayoutPointSlots(260);
    }
    void TearDown() override {
        if (m_host && m_host->GetSafeHwnd()) m_host->DestroyWindow();
        m_board.reset();
        m_host.reset();
        SetSoundPlayer(m_oldSounds);
        m_app.reset();
        SetScreenMetrics(m_oldScreen);
    }

    CRoundState& State() { return m_app->GetRoundState(); }
    CCardBoard& Board() { return *m_board; }
    BoardHost& Host() { return *m_host; }
    HWND Window() { return m_host->GetSafeHwnd(); }
    COLORREF Pixel(int x, int y) { return m_display->Pixel(Window(), x, y); }
    // The whole board painted as the view paints it, and presented.
    void PaintAll() {
        m_host->Invalidate(FALSE);
        m_host->UpdateWindow();
    }
    // Runs the window's pending timers and messages.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    ScopedHeadlessDisplay m_display;
    TempFolder m_config;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.Path().c_str()};
    TempFolder m_lobby;
    ScreenMetrics m_oldScreen;
    std::unique_ptr<CMavoApp> m_app;
    RecordingSounds m_sounds;
    ISoundPlayer* m_oldSounds = nullptr;
    std::unique_ptr<CCardBoard> m_board;
    std::unique_ptr<BoardHost> m_host;
};

// A card list of 33 entries from the given cards, -1 after them.
inline std::vector<int> CardList(std::initializer_list<int> cards) {
    std::vector<int> list(kHandSlots, -1);
    int i = 0;
    for (int c : cards) list[i++] = c;
    return list;
}
