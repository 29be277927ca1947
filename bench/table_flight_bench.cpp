// One frame of a point card's flight at mid-path over a full 1024x768 table (25 own cards, three
// hands of backs, four played sets), against the headless display. The goal is under 1 ms, a tenth of
// the frame's 10 ms: the frame's repaint must stay within the two frames' rectangle.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/mavo_app.h"
#include "app/round_state.h"
#include "platform/afx/wnd.h"
#include "platform/display/headless.h"
#include "table/card_board.h"
#include "table/table_view2.h"

namespace {

class Host : public CWnd, public CCardBoardHost {
public:
    CWnd* GetBoardWindow() override { return GetSafeHwnd() ? this : nullptr; }
    int GetBoardWidth() override { return 1024; }
    int GetBoardHeight() override { return 768; }
    void DrawBoardBackground(CDC* dc, const RECT& rect) override { dc->FillSolidRect(&rect, RGB(10, 110, 40)); }
    CTableView2* GetPointPanel() override { return &panel; }
    CTableView2 panel;
};

// A lobby folder with the card-image module, found through qnvt.ini.
class LobbyFolder {
public:
    LobbyFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/table_bench_XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        m_path = pattern;
        std::filesystem::copy_file(MAVO_CARD_MODULE, m_path + "/zqcardres.dll");
        std::ofstream(m_path + "/qnvt.ini") << "[SYSTEM]\nExePath=" << m_path << "/lobby.exe\n";
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~LobbyFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::string m_path;
};

void BM_FlightStepMidPath(benchmark::State& state) {
    ScopedHeadlessDisplay display;
    LobbyFolder lobby;
    CMavoApp app;
    SESSION_ARGS args;
    args.userId = 102;
    args.chairNo = 2;
    app.GetRoster().SetSession(args);
    app.GetRoundState().SetTrumpSuit(2);
    app.GetRoundState().SetLevel(7);
    CCardBoard board;
    board.LoadSkinBitmaps();
    Host host;
    host.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr);
    board.Attach(&host);
    host.panel.LayoutPointSlots(260);
    board.ResetHands();
    board.ResetPlayedAreas();
    std::vector<int> own(kHandSlots, -1), backs(kHandSlots, -1);
    for (int i = 0; i < 25; ++i) own[i] = (i * 37) % 108, backs[i] = 0;
    board.SetHand(3, 25, own.data());
    for (int pos = 0; pos < 3; ++pos) {
        board.SetHand(pos, 25, backs.data());
        board.SetHandFaceDown(pos, TRUE);
        board.SetHandCompact(pos, 0);
    }
    for (int pos = 0; pos < 4; ++pos) {
        std::vector<int> set(kHandSlots, -1);
        for (int i = 0; i < 4; ++i) set[i] = 52 + pos * 4 + i;
        board.SetPlayed(pos, 4, set.data());
    }
    host.Invalidate(FALSE);
    host.UpdateWindow();
    // The left seat's flight: 30 frames across the table.
    FLIGHT_RECORD& flight = board.Flight();
    flight = FLIGHT_RECORD{};
    flight.card = 55;
    flight.steps = 30;
    POINT source = board.GetPlayedCardOrigin(0, 0);
    flight.sourceX = source.x;
    flight.sourceY = source.y;
    flight.targetX = 1024 + 2;
    flight.targetY = 54;
    board.BuildFlightPath();
    for (auto _ : state) {
        flight.step = 15;
        board.DrawFlightStep();
        display->TakePresented(host.GetSafeHwnd());
    }
    host.DestroyWindow();
}
BENCHMARK(BM_FlightStepMidPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
