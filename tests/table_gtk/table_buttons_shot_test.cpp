// The table's buttons in a real window on a private X server: the start button before a round
// (shots/table-start.png) and the calling plate with its eight call buttons, the no-call and mode
// buttons while calling (shots/table-call-plate.png), each checked where the buttons stand.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/display/gtk.h"
#include "res/table_dialogs.h"
#include "platform/skin/skin.h"
#include "rules/game_helpers.h"
#include "table/skin_files.h"
#include "table/table_view.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/support/notify_seeds.h"

namespace {

// The size of the frame; the view inside it is inset by one pixel on each side, to 1022 by 766.
constexpr int kW = 1024, kH = 768;

// Empties the message queue once per round and sleeps 5 ms between rounds, so that paints caused
// by earlier messages are also done before a picture is taken.
void Pump(int rounds = 20) {
    for (int r = 0; r < rounds; ++r) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        usleep(5000);
    }
}

struct Rgb {
    int r, g, b;
};
// Works for both 32-bit formats a PNG can be loaded into, since the top byte, alpha or unused, is
// never looked at. For example 0xFF467655 gives r 0x46, g 0x76, b 0x55.
Rgb At(cairo_surface_t* shot, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    return Rgb{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}
// The right and bottom edges are excluded, so a rectangle of 29 by 37 tests 1073 pixels. It must
// lie inside the surface.
template <typename Match>
int Count(cairo_surface_t* shot, const CRect& r, Match match) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += match(At(shot, x, y)) ? 1 : 0;
    return n;
}
// All three channels have to be low, so a strong colour such as pure red does not count as ink.
bool Dark(Rgb c) {
    return c.r < 80 && c.g < 80 && c.b < 80;
}
// Blue may go lower than red and green, which lets in a yellowish white as well as pure white.
bool Cream(Rgb c) {
    return c.r > 235 && c.g > 235 && c.b > 200;
}

// Holds one app with a frame and a table view per test. Tests set the round state and show
// buttons, then call Shot, which repaints and returns the picture; InFrame gives button positions
// in that same picture's coordinates.
class TableButtonsShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        ASSERT_NE(StartGtkDisplay(), nullptr);
        // The client finds the card module in the lobby's folder, which qnvt.ini names.
        char pattern[] = "/tmp/mavo-buttons-shot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_config = pattern;
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        const std::string moduleFolder = std::filesystem::path(MAVO_CARD_MODULE_PATH).parent_path().string();
        // ExePath names a file in the module's folder, not the folder itself.
        std::ofstream(m_config + "/qnvt.ini") << "[SYSTEM]\nExePath=" << moduleFolder << "/lobby\n";
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tarvel - buttons", WS_POPUP | WS_VISIBLE, CRect(0, 0, kW, kH)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kW, kH), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_view->MoveWindow(1, 1, kW - 2, kH - 2);
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        m_view->OnInitialUpdate();
        // The program's default skin, as the client runs with it.
        const std::string ini = ProgramSkinFolder() + "skin.ini";
        // The skin must be loaded before the view's LoadSkin on the next line; a failure here ends
        // SetUp and the test body is not run.
        ASSERT_EQ(SkinLoad(ini.c_str(), 0), 1);
        m_view->LoadSkin();
        m_view->GetSeats().LoadSeats();
        m_frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // Cleared first, so the app never points at a destroyed window.
        m_app.m_pMainWnd = nullptr;
        if (m_frame) m_frame->DestroyWindow();
        Pump(2);
        // Comes after the frame is destroyed and the queue pumped, when no window is left to paint
        // with the skin.
        SkinUnload();
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_config);
    }
    // The window saved under shots/, read back.
    cairo_surface_t* Shot(const char* name) {
        // The state changed by the test shows only after a repaint, and the repaint needs the
        // message loop to run.
        m_view->RefreshPane();
        Pump();
        std::filesystem::create_directories(MAVO_SHOTS_DIR);
        const std::string path = std::string(MAVO_SHOTS_DIR) + "/" + name;
        if (!SaveGtkWindowPng(m_frame->GetSafeHwnd(), path)) return nullptr;
        cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
        // cairo reports a failed load through the surface's status and not through a null pointer.
        // On success the caller owns the surface.
        if (cairo_surface_status(shot) != CAIRO_STATUS_SUCCESS) return nullptr;
        return shot;
    }
    // A button's rectangle in the frame (the view lies at (1, 1)).
    CRect InFrame(int id) {
        CRect r;
        m_view->GetTableButton(id)->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, while the picture begins at the frame's corner.
        m_frame->ScreenToClient(&r);
        return r;
    }
    // The caption's dark ink stays inside the button, off its edges.
    void ExpectCaption(cairo_surface_t* shot, int id) {
        CRect r = InFrame(id);
        CRect inner = r;
        // Four pixels come off each side so that the rim's dark lines are not taken for caption
        // ink.
        inner.DeflateRect(4, 4);
        EXPECT_GT(Count(shot, inner, Dark), 40) << id << " has a caption";
        // The rim's outer rows keep no glyph ink beyond the edge lines.
        CRect left(r.left + 1, r.top + 3, r.left + 3, r.bottom - 3);
        // The strip is two columns wide, so fewer than half of its pixels may be dark. On a button
        // 30 high it has 24 rows and 48 pixels, and 24 dark ones, a full column, already fail.
        EXPECT_LT(Count(shot, left, Dark), left.Height()) << id << " caption clipped at the left";
    }

    std::string m_config;
    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
};

TEST_F(TableButtonsShotTest, TheStartButtonBeforeARound) {
    // The test shows the buttons itself, as no round events run here to do it.
    m_view->GetTableButton(IDC_START)->ShowWindow(SW_SHOW);
    m_view->GetTableButton(IDC_SCREENSHOT)->ShowWindow(SW_SHOW);
    cairo_surface_t* shot = Shot("table-start.png");
    ASSERT_NE(shot, nullptr);
    ExpectCaption(shot, IDC_START);
    ExpectCaption(shot, IDC_SCREENSHOT);
    cairo_surface_destroy(shot);
}

TEST_F(TableButtonsShotTest, TheCallingPlateWithItsButtons) {
    CRoundState& state = m_app.GetRoundState();
    state.SetStatus(TS_PLAYING | TS_CALLING);
    state.Snapshot().boutNumber = 2;
    state.SetBanker(0);
    // -1 stands for no chair: nobody has called or countered yet, so the hand is judged against an
    // open call.
    state.SetCaller(-1);
    state.SetCounterCallChair(-1);
    state.SetLevel(1);
    state.SetTrumpSuit(4);
    // Two big jokers and two spade "2"s call; nothing else does.
    std::vector<int> hand = {107, 105, 78, 91, 7, 8, 9, 30, 31, 40};
    // Ten cards are held; the remaining slots are filled with -1 so that the array has an entry
    // for each hand slot.
    hand.resize(kHandSlots, -1);
    CCardBoard& b = m_view->GetBoard();
    b.SetHand(kViewPosOwn, 10, hand.data());
    b.SortHand(kViewPosOwn);
    m_view->ShowCallButtons(TRUE);
    // Runs after the hand and the round state are set, since which buttons are enabled depends on
    // them. The spade "2"s are 3 * 26 + 0 = 78 and its twin 91; the heart "5"s would be 55 and 68,
    // which the hand lacks.
    b.UpdateCallButtons();
    m_view->GetTableButton(IDC_NO_CALL)->ShowWindow(SW_SHOW);
    m_view->ShowCallModeButtonB(TRUE);
    // These checks settle the expected states first, so a wrong colour in the loop below points at
    // the drawing and not at the calling rules.
    ASSERT_TRUE(m_view->IsButtonEnabled(static_cast<int>(IDC_CALL_BIG_JOKER)));
    ASSERT_TRUE(m_view->IsButtonEnabled(static_cast<int>(IDC_CALL_SPADES)));
    ASSERT_FALSE(m_view->IsButtonEnabled(static_cast<int>(IDC_CALL_HEART_FIVE)));
    cairo_surface_t* shot = Shot("table-call-plate.png");
    ASSERT_NE(shot, nullptr);
    for (UINT id : kCallButtons) {
        CRect r = InFrame(static_cast<int>(id));
        EXPECT_EQ(r.Width(), 29);
        EXPECT_EQ(r.Height(), 37);
        // Of the 1073 pixels an enabled button needs more than 300 cream ones and a disabled one
        // must stay under 100; the wide gap keeps small drawing differences from deciding the
        // result.
        const int cream = Count(shot, r, Cream);
        // Enabled pictures keep their cream face; disabled ones are grey.
        if (m_view->IsButtonEnabled(static_cast<int>(id)))
            EXPECT_GT(cream, 300) << id;
        else
            EXPECT_LT(cream, 100) << id;
    }
    ExpectCaption(shot, IDC_NO_CALL);
    ExpectCaption(shot, IDC_CALL_MODE_B);
    cairo_surface_destroy(shot);
}

}  // namespace
