// The player details dialog: the rates in 64 bits, the fields from the record copy, the portrait from
// the lobby's folder or icon 151, and the close link and Esc that only hide it.
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/lobby_messages.h"
#include "app/utils.h"
#include "panes/player_info_dlg.h"
#include "res/operate_dialogs.h"
#include "tests/panes/panes_fixture.h"
#include "tests/support/bmp_file.h"
#include "tests/support/pixel_canvas.h"

namespace {

// Compares two colours channel by channel: shifts 0, 8 and 16 pick the three low bytes and the top
// byte is left out. A channel may differ by up to 3, so 0x102030 matches 0x132030 but not
// 0x142030.
bool Near(DWORD a, DWORD b) {
    for (int shift = 0; shift < 24; shift += 8) {
        // The bytes become int before the subtraction, so that d can go negative and the lower
        // bound has something to test.
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -3 || d > 3) return false;
    }
    return true;
}

USER_RECORD Record(int wins, int losses, int draws, int disconnects) {
    USER_RECORD r{};
    r.wins = wins;
    r.losses = losses;
    r.draws = draws;
    r.disconnects = disconnects;
    return r;
}

// The divisor is wins + losses + draws. One disconnect in 1 + 2 + 1 games gives 25.00%. Twice
// INT_MAX plus 2 is exactly 2^32, which would wrap to 0 in 32 bits. A sum of zero or less (-9 + 3
// + 2 = -4) is not divided by: it gives the fixed texts 0.00% and 100%, the latter without the
// decimals of a computed 100.00%.
TEST(PlayerInfoRates, RatesPerGameCountedInSixtyFourBits) {
    struct Case {
        const char* name;
        USER_RECORD record;
        const char* disconnects;
        const char* wins;
    };
    const Case cases[] = {
        {"no games", Record(0, 0, 0, 0), "0.00%", "100%"},
        {"no games but disconnects", Record(0, 0, 0, 3), "0.00%", "100%"},
        {"one disconnect in four games", Record(1, 2, 1, 1), "25.00%", "25.00%"},
        {"two thirds", Record(2, 1, 0, 0), "0.00%", "66.67%"},
        {"counters near 2^31 add up past it", Record(INT_MAX, INT_MAX, 2, INT_MAX), "50.00%", "50.00%"},
        {"a sum that 32 bits would make negative", Record(INT_MAX, 1, 0, 0), "0.00%", "100.00%"},
        {"corrupt counters adding up to none", Record(-5, 3, 2, 1), "0.00%", "100%"},
        {"corrupt counters adding up to less", Record(-9, 3, 2, 1), "0.00%", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPlayerInfoDlg::DisconnectRate(c.record), c.disconnects);
        EXPECT_EQ(CPlayerInfoDlg::WinRate(c.record), c.wins);
    }
}

// Gives a test a details dialog over a temporary lobby folder that holds one portrait. The window
// handle is kept beside the object pointer because the object is gone once its window is
// destroyed.
class PlayerInfoTest : public PanesTest {
protected:
    void SetUp() override {
        // The base goes first: m_config, whose folder takes the ini file below, comes from it. The
        // ini and the portrait are both in place before the dialog is created.
        PanesTest::SetUp();
        // The lobby's folder, with one portrait file: red but for a block of the transparent colour.
        WriteText(m_config.File("qnvt.ini"), "[SYSTEM]\nExePath=" + m_lobby.File("lobby.exe") + "\n");
        std::string folder;
        // mkdir makes one level at a time, so parents come before children. The last round leaves
        // the portrait folder's path in the variable for the file name below.
        for (const char* sub : {"/Share", "/Share/Image", "/Share/Image/portrait"}) {
            folder = m_lobby.Path() + sub;
            mkdir(folder.c_str(), 0755);
        }
        // The leading 7 is the portrait number a test puts into the record; a record with 8 finds
        // no file.
        m_portrait = folder + "/7_0.bmp";
        WriteText(m_portrait, Bmp24File(32, 32, true, [](int x, int y) {
                      return (x < 8 && y < 8) ? 0x008080u : 0xFF0000u;
                  }));
        m_dialog = new CPlayerInfoDlg;
        // A failure here skips the test body but not TearDown, which then meets a null m_window
        // and destroys nothing.
        ASSERT_TRUE(m_dialog->CreateDetails(nullptr));
        m_window = m_dialog->GetSafeHwnd();
    }
    void TearDown() override {
        // The dialog deletes itself with its window.
        if (::IsWindow(m_window)) ::DestroyWindow(m_window);
        remove(m_portrait.c_str());
        // rmdir refuses a folder that is not empty, so the portrait file goes first and then the
        // folders from the deepest up.
        for (const char* sub : {"/Share/Image/portrait", "/Share/Image", "/Share"}) rmdir((m_lobby.Path() + sub).c_str());
        PanesTest::TearDown();
    }
    // Returns a std::string, so that comparing with a literal compares the characters and a
    // failure prints them.
    std::string Text(int id) {
        CString text;
        m_dialog->GetDlgItemText(id, text);
        return text.GetString();
    }
    // The dialog's background as WM_ERASEBKGND draws it.
    void Erase(Canvas& canvas) { m_dialog->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc)); }

    TempFolder m_lobby;
    std::string m_portrait;
    CPlayerInfoDlg* m_dialog = nullptr;
    HWND m_window = nullptr;
};

// Three wins and one loss make 4 games, hence 25.00% for the one disconnect and 75.00% for the
// wins. The unwelcome flag stays zero and its field must be empty, not hold a word for no.
TEST_F(PlayerInfoTest, TheFieldsShowTheRecordCopy) {
    USER_RECORD r = Record(3, 1, 0, 1);
    r.userId = 101;
    SetFieldText(r.userName, "玩家101");
    SetFieldText(r.nickname, "小明");
    SetFieldText(r.levelTitle, "新手");
    SetFieldText(r.watchedName, "玩家103");
    r.silver = 1500;
    r.score = -20;
    r.experienceMinutes = 75;
    r.netSpeed = 3;
    r.friendFlag = 1;
    r.portrait = 7;
    m_dialog->SetUserRecord(r);
    r.wins = 99;  // the dialog keeps its own copy
    EXPECT_EQ(m_dialog->GetUserRecord().wins, 3);
    struct Field {
        int id;
        const char* text;
    };
    const Field fields[] = {
        {IDC_INFO_NAME, "玩家101"},   {IDC_INFO_NICKNAME, "小明"},     {IDC_INFO_SILVER, "1500两"},
        {IDC_INFO_LEVEL, "新手"},     {IDC_INFO_SCORE, "-20"},         {IDC_INFO_EXPERIENCE, "75"},
        {IDC_INFO_DISCONNECTS, "25.00%"}, {IDC_INFO_NET_SPEED, "3"},   {IDC_INFO_WINS, "3"},
        {IDC_INFO_LOSSES, "1"},       {IDC_INFO_DRAWS, "0"},           {IDC_INFO_WIN_RATE, "75.00%"},
        {IDC_INFO_FRIEND, "是"},      {IDC_INFO_UNWELCOME, ""},        {IDC_INFO_WATCHING, "玩家103"},
    };
    for (const Field& f : fields) EXPECT_EQ(Text(f.id), f.text) << f.id;
    // The expected title is taken from GetSilverTitle itself, so this ties the field to that
    // function and not to a fixed wording.
    EXPECT_EQ(Text(IDC_INFO_WEALTH), GetSilverTitle(1500));
}

TEST_F(PlayerInfoTest, TheOwnPortraitIsDrawnAtTenFourAndAMissingOneIsIconOneFiftyOne) {
    USER_RECORD r{};
    r.portrait = 7;
    m_dialog->SetUserRecord(r);
    EXPECT_TRUE(m_dialog->HasOwnPortrait());
    // The canvas starts blue, so a pixel the erase misses cannot pass for the dialog's white.
    Canvas own(60, 50, 0x0000FF);
    Erase(own);
    EXPECT_EQ(own.At(0, 0), 0xFFFFFFu) << "white around it";
    EXPECT_EQ(own.At(10 + 20, 4 + 20), 0xFF0000u) << "the file's red";
    // Canvas point (12, 6) is the file's pixel (2, 2), inside the 8 by 8 block of the key colour;
    // (30, 24) above is its pixel (20, 20), in the red.
    EXPECT_EQ(own.At(10 + 2, 4 + 2), 0xFFFFFFu) << "its key colour left transparent";
    // The portrait covers columns 10 to 41, so column 42 is the first one past it and shows that
    // it is not stretched.
    EXPECT_EQ(own.At(10 + 32, 4 + 20), 0xFFFFFFu);

    r.portrait = 8;  // no such file
    m_dialog->SetUserRecord(r);
    EXPECT_FALSE(m_dialog->HasOwnPortrait());
    EXPECT_EQ(m_dialog->GetPortraitList().GetImageCount(), 1) << "replaced, not added";
    Canvas drawn(60, 50, 0x0000FF);
    Erase(drawn);
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(151));
    ASSERT_NE(icon, nullptr);
    // Where the icon is opaque (the same on black and on white) the dialog shows its colours.
    Canvas onBlack(32, 32, 0), onWhite(32, 32, 0xFFFFFF);
    DrawIcon(onBlack.dc, 0, 0, icon);
    DrawIcon(onWhite.dc, 0, 0, icon);
    int opaque = 0, differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const DWORD b = onBlack.At(x, y);
            // A pixel that lets the background through comes out differently on black and on
            // white, so it is left out of the comparison.
            if (b != onWhite.At(x, y)) continue;
            ++opaque;
            differing += !Near(drawn.At(10 + x, 4 + y), b);
        }
    // Guards the next check: with no opaque pixels nothing would be compared and the count of
    // differences would be zero anyway.
    EXPECT_GT(opaque, 200);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(drawn.At(10, 4), 0xFFFFFFu) << "the icon's corner is transparent over the white";
}

TEST_F(PlayerInfoTest, TheCloseLinkAndEscOnlyHideIt) {
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INFO_CLOSE, STN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dialog->GetDlgItem(IDC_INFO_CLOSE)->GetSafeHwnd()));
    // Both checks are needed, because a destroyed window would also count as not visible.
    EXPECT_TRUE(::IsWindow(m_window));
    EXPECT_FALSE(::IsWindowVisible(m_window));
    // Shown again, or the second half would find it hidden already and prove nothing.
    m_dialog->ShowWindow(SW_SHOW);
    // Esc reaches a dialog as the IDCANCEL command.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(m_window));
    EXPECT_FALSE(::IsWindowVisible(m_window));
}

}  // namespace

namespace {

// The lobby's top window, as the client finds it by its class; keeps what is posted to it.
struct LobbyMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
// A global, since a window procedure is given no object to store into. It outlives a test, so the
// test clears it before use.
std::vector<LobbyMessage> g_lobbyMessages;

LRESULT LobbyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Just the refresh request is recorded; this and the other messages still go on to
    // DefWindowProc, which the window needs to be created and destroyed.
    if (message == WM_LOBBY_REFRESH_USER) g_lobbyMessages.push_back({message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(PlayerInfoTest, TheRefreshLinkAsksTheLobbyForTheRecordAgain) {
    WNDCLASS wc{};
    wc.lpfnWndProc = LobbyProc;
    wc.lpszClassName = LOBBY_FRAME_CLASS;
    // The result is not looked at here: without the class CreateWindow fails, and the check on the
    // window reports it.
    RegisterClass(&wc);
    HWND lobby = CreateWindow(LOBBY_FRAME_CLASS, "lobby", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(lobby, nullptr);
    g_lobbyMessages.clear();
    USER_RECORD r{};
    r.userId = 103;
    m_dialog->SetUserRecord(r);
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INFO_REFRESH, STN_CLICKED),
                          reinterpret_cast<LPARAM>(m_dialog->GetDlgItem(IDC_INFO_REFRESH)->GetSafeHwnd()));
    // The request is posted, not sent, so it reaches LobbyProc when the queue is pumped.
    Pump();
    // Stops the test on a wrong count, since the next line reads the first entry.
    ASSERT_EQ(g_lobbyMessages.size(), 1u);
    EXPECT_EQ(g_lobbyMessages[0].lParam, 103);
    EXPECT_TRUE(::IsWindowVisible(m_window)) << "it stays open for the new record";
    // The test made this window itself; the fixture's TearDown knows nothing of it.
    DestroyWindow(lobby);
}

}  // namespace
