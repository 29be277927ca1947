// The wait box's look: the skin's background picture or the button face, texts lying on the picture,
// the bar's colours from the skin, the bar animating only while the box shows, and skin paths that are
// freed exactly once wherever they end up.

#include "app/comm_wait_look.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "app/comm_thread.h"
#include "app/game_app.h"
#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/display/headless.h"
#include "platform/ipc/ipc.h"
#include "res/dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/app/config_home.h"

namespace {

using Table = std::array<COLORREF, kWaitBarStripes>;

constexpr COLORREF kPictureColor = RGB(0x33, 0x66, 0x99);

Table TableOf(COLORREF foreground, COLORREF background) {
    Table t{};
    BuildWaitBarColors(foreground, background, t.data());
    return t;
}

// A solid picture of one colour.
void WritePng(const std::string& path, COLORREF color) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

TEST(SkinFolderTest, TheFolderEndsAtTheLastSeparatorOutsideDoubleByteCharacters) {
    struct Case {
        std::string path, folder;
    } cases[] = {
        {"C:\\game\\skins\\skin1\\skin.ini", "C:\\game\\skins\\skin1\\"},
        {"/home/u/skins/a/skin.ini", "/home/u/skins/a/"},
        {"skins/a\\skin.ini", "skins/a\\"},
        {"skin.ini", ""},
        {"", ""},
        // 0x81 0x5C is one character whose second byte looks like a backslash.
        {std::string("C:\\skins\\a") + "\x81\x5C" "b.ini", "C:\\skins\\"},
        {std::string("C:\\skins\\") + "\x81\x5C" "\\skin.ini", std::string("C:\\skins\\") + "\x81\x5C" "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(SkinFolderOf(c.path), c.folder) << c.path;
}

// A look that starts with the skin the test gives.
class TestLook : public CCommWaitLook {
public:
    explicit TestLook(std::string initial) : m_initial(std::move(initial)) {}

protected:
    std::string InitialSkinPath() override { return m_initial; }

private:
    std::string m_initial;
};

class CommWaitLookTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousClock = SetClock(&m_clock); }
    void TearDown() override {
        SetClock(m_previousClock);
        EXPECT_EQ(PendingSkinPathCount(), 0u);
    }

    // A skin folder with its skin.ini (the given text) and a solid background picture.
    std::string MakeSkin(const std::string& name, const std::string& ini) {
        std::string folder = m_folder.File(name);
        mkdir(folder.c_str(), 0755);
        WritePng(folder + "/back.png", kPictureColor);
        WriteText(folder + "/skin.ini", ini);
        return folder + "/skin.ini";
    }
    std::string WhiteOnBlackSkin() {
        return MakeSkin("white",
                        "[SKIN]\r\nName=x\r\n[BitmapResource]\r\nCommDlgBK=back.png\r\n"
                        "[CommColors]\r\nWaitBarfg=255 255 255\r\nWaitBarbg=0 0 0\r\n");
    }

    void Tick(uint64_t ms) {
        m_clock.Advance(ms);
        PumpMessages();
    }
    // A control's rectangle in the box's window coordinates.
    static RECT ItemRect(HWND box, int id) {
        RECT whole{}, r{};
        GetWindowRect(box, &whole);
        GetWindowRect(GetDlgItem(box, id), &r);
        return RECT{r.left - whole.left, r.top - whole.top, r.right - whole.left, r.bottom - whole.top};
    }
    // What the display shows in the middle of each stripe of the box's bar.
    Table ShownStripes(HWND box) {
        RECT bar = ItemRect(box, IDC_WAIT_BAR);
        RECT client{0, 0, bar.right - bar.left, bar.bottom - bar.top};
        Table t{};
        for (int i = 0; i < kWaitBarStripes; ++i) {
            RECT s = WaitBarStripeRect(client, i);
            t[i] = m_display->Pixel(box, bar.left + (s.left + s.right) / 2, bar.top + (s.top + s.bottom) / 2);
        }
        return t;
    }
    static Table BarColors(CCommWaitLook& look) {
        Table t{};
        for (int i = 0; i < kWaitBarStripes; ++i) t[i] = look.GetWaitBar().GetStripeColor(i);
        return t;
    }
    void Show(CCommWaitLook& look, const char* text) {
        look.SetDlgItemText(IDC_WAIT_TEXT, text);
        look.ShowWindow(SW_SHOW);
        look.UpdateWindow();
        PumpMessages();
    }

    TempFolder m_folder;
    ScopedHeadlessDisplay m_display;
    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
};

TEST_F(CommWaitLookTest, WithoutASkinTheBoxIsButtonFaceAndTheBarHasTheDefaultColours) {
    TestLook look("");
    ASSERT_TRUE(look.CreateLook(nullptr));
    HWND box = look.GetSafeHwnd();
    EXPECT_FALSE(look.IsWindowVisible()) << "the box starts hidden";
    EXPECT_FALSE(look.GetWaitBar().IsAnimating()) << "a hidden box does not animate";
    EXPECT_FALSE(look.HasBackground());
    EXPECT_EQ(look.GetWaitBar().GetForegroundColor(), RGB(46, 70, 26));
    EXPECT_EQ(look.GetWaitBar().GetBackgroundColor(), RGB(115, 148, 66));
    DWORD style = look.GetStyle();
    EXPECT_TRUE(style & WS_DISABLED);
    EXPECT_TRUE(look.GetExStyle() & WS_EX_TOPMOST);

    Show(look, "x");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(m_display->Pixel(box, 1, 1), face);
    RECT text = ItemRect(box, IDC_WAIT_TEXT);
    EXPECT_EQ(m_display->Pixel(box, text.left, text.top), face);
    EXPECT_EQ(ShownStripes(box), TableOf(RGB(46, 70, 26), RGB(115, 148, 66)));
    look.DestroyWindow();
}

TEST_F(CommWaitLookTest, TheSkinGivesThePictureUnderTheTextsAndTheBarsColours) {
    TestLook look(WhiteOnBlackSkin());
    ASSERT_TRUE(look.CreateLook(nullptr));
    HWND box = look.GetSafeHwnd();
    EXPECT_TRUE(look.HasBackground());
    Show(look, "x");
    RECT whole{};
    GetWindowRect(box, &whole);
    // The picture is stretched over the whole box, corners included.
    EXPECT_EQ(m_display->Pixel(box, 0, 0), kPictureColor);
    EXPECT_EQ(m_display->Pixel(box, whole.right - whole.left - 1, whole.bottom - whole.top - 1), kPictureColor);
    // The text's control has no background of its own: the picture shows around the text.
    RECT text = ItemRect(box, IDC_WAIT_TEXT);
    EXPECT_EQ(m_display->Pixel(box, text.left, text.top), kPictureColor);
    EXPECT_EQ(m_display->Pixel(box, text.right - 1, text.bottom - 1), kPictureColor);
    EXPECT_EQ(ShownStripes(box), TableOf(RGB(255, 255, 255), RGB(0, 0, 0)));
    look.DestroyWindow();
}

TEST_F(CommWaitLookTest, AMissingPictureOrMissingColoursFallBack) {
    struct Case {
        const char* name;
        std::string ini;
        bool picture;
        COLORREF foreground, background;
    } cases[] = {
        {"no picture file", "[SKIN]\r\n[BitmapResource]\r\nCommDlgBK=gone.png\r\n[CommColors]\r\nWaitBarfg=1 2 3\r\n",
         false, RGB(1, 2, 3), RGB(115, 148, 66)},
        {"no key", "[SKIN]\r\n[CommColors]\r\nWaitBarbg=9 8 7\r\n", false, RGB(46, 70, 26), RGB(9, 8, 7)},
        {"not a picture", "[SKIN]\r\n[BitmapResource]\r\nCommDlgBK=skin.ini\r\n", false, RGB(46, 70, 26),
         RGB(115, 148, 66)},
        {"blank colours", "[SKIN]\r\n[BitmapResource]\r\nCommDlgBK=back.png\r\n[CommColors]\r\nWaitBarfg=  \r\n",
         true, RGB(46, 70, 26), RGB(115, 148, 66)},
    };
    int n = 0;
    for (const Case& c : cases) {
        TestLook look(MakeSkin("skin" + std::to_string(n++), c.ini));
        ASSERT_TRUE(look.CreateLook(nullptr)) << c.name;
        Show(look, "x");
        EXPECT_EQ(look.HasBackground(), c.picture) << c.name;
        EXPECT_EQ(m_display->Pixel(look.GetSafeHwnd(), 1, 1), c.picture ? kPictureColor : GetSysColor(COLOR_BTNFACE))
            << c.name;
        EXPECT_EQ(look.GetWaitBar().GetForegroundColor(), c.foreground) << c.name;
        EXPECT_EQ(look.GetWaitBar().GetBackgroundColor(), c.background) << c.name;
        look.DestroyWindow();
    }
}

TEST_F(CommWaitLookTest, TheBarAnimatesOnlyWhileTheBoxShows) {
    TestLook look(WhiteOnBlackSkin());
    ASSERT_TRUE(look.CreateLook(nullptr));
    HWND box = look.GetSafeHwnd();
    const Table start = TableOf(RGB(255, 255, 255), RGB(0, 0, 0));
    Tick(1000);
    EXPECT_EQ(BarColors(look), start) << "hidden: no steps";
    Show(look, "x");
    EXPECT_TRUE(look.GetWaitBar().IsAnimating());
    Tick(199);
    EXPECT_EQ(BarColors(look), start);
    Tick(1);
    Table once = start;
    RotateWaitBarColors(once.data(), true);
    EXPECT_EQ(BarColors(look), once);
    EXPECT_EQ(ShownStripes(box), once) << "the step is on screen";
    look.ShowWindow(SW_HIDE);
    EXPECT_FALSE(look.GetWaitBar().IsAnimating());
    Tick(1000);
    EXPECT_EQ(BarColors(look), once) << "hidden again: no steps";
    // Shown again, the animation restarts with its full period.
    look.ShowWindow(SW_SHOW);
    EXPECT_TRUE(look.GetWaitBar().IsAnimating());
    Tick(199);
    EXPECT_EQ(BarColors(look), once);
    Tick(1);
    Table twice = once;
    RotateWaitBarColors(twice.data(), true);
    EXPECT_EQ(BarColors(look), twice);
    look.DestroyWindow();
}

TEST_F(CommWaitLookTest, ASentSkinPathIsAppliedAndFreedOnceAndAMadeUpOneIsIgnored) {
    TestLook look("");
    ASSERT_TRUE(look.CreateLook(nullptr));
    HWND box = look.GetSafeHwnd();
    EXPECT_EQ(look.GetSkinIniPath(), "");
    std::string skin = WhiteOnBlackSkin();
    EXPECT_TRUE(SendSkinPath(box, skin.c_str()));
    EXPECT_EQ(PendingSkinPathCount(), 0u);
    EXPECT_EQ(look.GetSkinIniPath(), skin);
    EXPECT_TRUE(look.HasBackground());
    EXPECT_EQ(BarColors(look), TableOf(RGB(255, 255, 255), RGB(0, 0, 0)));
    Show(look, "x");
    EXPECT_EQ(m_display->Pixel(box, 1, 1), kPictureColor);

    // A WM_APPLY_SKIN whose wParam this process never handed out (another process can send one) is
    // neither read nor freed: freeing this buffer would crash.
    char forged[kSkinPathBytes] = "/nowhere/skin.ini";
    EXPECT_EQ(::SendMessage(box, WM_APPLY_SKIN, reinterpret_cast<WPARAM>(forged), 0), 0);
    EXPECT_EQ(::SendMessage(box, WM_APPLY_SKIN, 0, 0), 0);
    EXPECT_EQ(look.GetSkinIniPath(), skin);

    // An empty path goes back to the unskinned look.
    EXPECT_TRUE(SendSkinPath(box, ""));
    EXPECT_FALSE(look.HasBackground());
    EXPECT_EQ(look.GetWaitBar().GetForegroundColor(), RGB(46, 70, 26));
    look.DestroyWindow();

    // The box is gone: the path comes back and is freed here.
    EXPECT_FALSE(SendSkinPath(box, skin.c_str()));
    EXPECT_FALSE(SendSkinPath(nullptr, skin.c_str()));
    EXPECT_EQ(PendingSkinPathCount(), 0u);
}

TEST_F(CommWaitLookTest, ALongPathIsCutWithoutSplittingACharacter) {
    TestLook look("");
    ASSERT_TRUE(look.CreateLook(nullptr));
    std::string path;
    for (int i = 0; i < 150; ++i) path += "皮";
    ASSERT_EQ(path.size(), 300u);
    EXPECT_TRUE(SendSkinPath(look.GetSafeHwnd(), path.c_str()));
    // 259 bytes would end in half a character.
    EXPECT_EQ(look.GetSkinIniPath(), path.substr(0, 258));
    EXPECT_TRUE(SendSkinPath(look.GetSafeHwnd(), ("a" + path).c_str()));
    EXPECT_EQ(look.GetSkinIniPath(), ("a" + path).substr(0, 259));
    look.DestroyWindow();
}

// The box on the communication thread: it starts with the game settings' skin, takes new skins from
// another thread and keeps animating while that thread sleeps.
class CommThreadLookTest : public AppFolderTest {
protected:
    void TearDown() override {
        AppFolderTest::TearDown();
        EXPECT_EQ(PendingSkinPathCount(), 0u);
    }

    ScopedHeadlessDisplay m_display;
};

TEST_F(CommThreadLookTest, TheThreadsBoxTakesTheSettingsSkinAndAnimatesWhileTheCallerSleeps) {
    std::string skinFolder = m_folder.File("skin1");
    mkdir(skinFolder.c_str(), 0755);
    WritePng(skinFolder + "/back.png", kPictureColor);
    WriteText(skinFolder + "/skin.ini",
              "[SKIN]\r\n[BitmapResource]\r\nCommDlgBK=back.png\r\n[CommColors]\r\nWaitBarfg=255 255 255\r\n"
              "WaitBarbg=0 0 0\r\n");
    CGameApp app("looktest", 0, 1, 0);
    ASSERT_TRUE(WritePrivateProfileString("SKIN", "Path", (skinFolder + "/skin.ini").c_str(), app.GetIniPath()));
    ASSERT_TRUE(app.StartCommThread());
    CGameCommThread* thread = g_pCommThread;
    for (int i = 0; i < 500 && !thread->GetWaitWindow(); ++i) Sleep(10);
    ASSERT_NE(thread->GetWaitWindow(), nullptr);
    // A send is handled after the thread's start, so what the box loaded is settled when this returns.
    ::SendMessage(thread->GetWaitWindow(), WM_NULL, 0, 0);
    CCommWaitDlg* dlg = thread->GetWaitDlg();
    ASSERT_NE(dlg, nullptr);
    HWND box = thread->GetWaitDialogWindow();
    ASSERT_EQ(box, dlg->GetSafeHwnd());
    EXPECT_EQ(dlg->GetSkinIniPath(), skinFolder + "/skin.ini");
    EXPECT_TRUE(dlg->HasBackground());

    app.ShowStatus("正在连接游戏服务器......", TRUE);
    RECT whole{}, bar{};
    COLORREF first = CLR_INVALID;
    for (int i = 0; i < 500 && (first == CLR_INVALID || first == kPictureColor); ++i) {
        Sleep(10);
        GetWindowRect(box, &whole);
        GetWindowRect(GetDlgItem(box, IDC_WAIT_BAR), &bar);
        first = m_display->Pixel(box, bar.left - whole.left + 1, bar.top - whole.top + 1);
    }
    ASSERT_NE(first, CLR_INVALID) << "the box was never shown";
    // This thread only sleeps; the box's own thread moves the stripes.
    COLORREF later = first;
    for (int i = 0; i < 500 && later == first; ++i) {
        Sleep(10);
        later = m_display->Pixel(box, bar.left - whole.left + 1, bar.top - whole.top + 1);
    }
    EXPECT_NE(later, first) << "the bar did not move";

    // A new skin from this thread: the send waits until the box has taken it.
    std::string plain = m_folder.File("plain.ini");
    WriteText(plain, "[SKIN]\r\n");
    EXPECT_TRUE(SendSkinPath(box, plain.c_str()));
    EXPECT_EQ(dlg->GetSkinIniPath(), plain);
    EXPECT_FALSE(dlg->HasBackground());

    app.StopCommThread();
    EXPECT_FALSE(SendSkinPath(box, plain.c_str())) << "the box is gone with its thread";
}

}  // namespace
