// The portrait lists: files from the lobby's portrait folder, the default icon for missing or broken
// ones, one image per number, both lists in step.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_requester.h"
#include "app/lobby_records.h"
#include "app/mavo_app.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "tests/app/config_home.h"
#include "tests/support/bmp_file.h"
#include "tests/support/pixel_canvas.h"
#include "tests/support/scripted_sender.h"

namespace {

constexpr DWORD kKey = 0x008080;  // the transparent colour as a pixel
constexpr DWORD kRed = 0xFF0000, kBlue = 0x0000FF;

// A 24-bit BMP: the top-left 16x16 block the transparent colour, the rest red.
std::string PortraitBmp(int side) {
    // The transparent block stays 16x16 whatever the side, so the top-left 32x32 of a 64-pixel
    // file equals the whole 32-pixel one, and the same pixel checks serve for both.
    return Bmp24File(side, side, true, [](int x, int y) { return (x < 16 && y < 16) ? kKey : kRed; });
}

// Compares the three colour channels one by one with a tolerance of 3 and ignores the top byte:
// 0xFF0000 and 0xFC0000 are near, 0xFF0000 and 0xFB0000 are not.
bool Near(DWORD a, DWORD b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -3 || d > 3) return false;
    }
    return true;
}

// Where the default icon is opaque, the list's image at `index` shows the icon's colours.
void ExpectDefaultIcon(CImageList& list, int index) {
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(151));
    ASSERT_NE(icon, nullptr);
    // Drawing the icon on black and on white finds its opaque pixels: those have the same colour
    // on both, while a transparent one shows the background, 0 on the first and 0xFFFFFF on the
    // second.
    Canvas onBlack(32, 32, 0), onWhite(32, 32, 0xFFFFFF), drawn(32, 32, kBlue);
    DrawIcon(onBlack.dc, 0, 0, icon);
    DrawIcon(onWhite.dc, 0, 0, icon);
    ASSERT_TRUE(ImageList_Draw(list, index, drawn.dc, 0, 0, ILD_TRANSPARENT));
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            DWORD b = onBlack.At(x, y);
            if (b != onWhite.At(x, y)) continue;
            ++opaque;
            EXPECT_TRUE(Near(drawn.At(x, y), b)) << x << "," << y << " " << std::hex << drawn.At(x, y) << " " << b;
        }
    // Without a minimum, an icon that drew nothing opaque would pass with no pixel compared.
    EXPECT_GT(opaque, 200);
    // The corners lie outside the icon's disc.
    EXPECT_EQ(drawn.At(0, 0), kBlue);
}

class PortraitTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        // The ini must be written before a test constructs its CMavoApp, as the portrait folder is
        // derived from the ExePath in it.
        WriteIni("[SYSTEM]\nExePath=" + m_lobby.File("lobby.exe") + "\n");
        std::string folder = m_lobby.Path();
        for (const char* sub : {"/Share", "/Share/Image", "/Share/Image/portrait"}) {
            folder = m_lobby.Path() + sub;
            // mkdir makes one level at a time, so the parents come first; after the loop, folder
            // holds the deepest path.
            mkdir(folder.c_str(), 0755);
        }
        m_portraits = folder + "/";
        WriteText(m_portraits + "7_0.bmp", PortraitBmp(32));
        WriteText(m_portraits + "8_0.bmp", PortraitBmp(32).substr(0, 60));  // cut short
        WriteText(m_portraits + "10_0.bmp", PortraitBmp(64));                // larger: its top-left corner
    }
    void TearDown() override {
        for (const char* name : {"7_0.bmp", "8_0.bmp", "10_0.bmp"}) remove((m_portraits + name).c_str());
        // rmdir removes only empty folders, hence the files first and then the folders from the
        // inside out.
        for (const char* sub : {"/Share/Image/portrait", "/Share/Image", "/Share"}) rmdir((m_lobby.Path() + sub).c_str());
    }

    TempFolder m_lobby;
    std::string m_portraits;
};

TEST_F(PortraitTest, TheFolderIsTheLobbysSharedPortraitFolder) {
    CMavoApp app;
    EXPECT_EQ(std::string(app.GetPortraitDir().GetString()), m_lobby.Path() + "/Share/Image/portrait/");
}

TEST_F(PortraitTest, FilesAndTheDefaultIconFillBothListsInStep) {
    CMavoApp app;
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(app.GetPortraitList(), &cx, &cy));
    EXPECT_EQ(cx, 32);
    ASSERT_TRUE(ImageList_GetIconSize(app.GetSmallPortraitList(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(app.GetPortraitIndex(7), -1);

    // Indexes follow the order of the first request, not the portrait number: 7, 9, 8 and 10 get 0
    // to 3. Asking again for 7 or 9 returns the index they already have. Number 9 has no file and
    // 8 has a broken one, so both show the default icon but still take an image of their own.
    const struct {
        int number;
        int index;
        bool fromFile;
    } cases[] = {{7, 0, true}, {9, 1, false}, {8, 2, false}, {7, 0, true}, {10, 3, true}, {9, 1, false}};
    for (const auto& c : cases) {
        app.LoadPortrait(c.number);
        EXPECT_EQ(app.GetPortraitIndex(c.number), c.index) << c.number;
        // One index is used for both lists, so they must grow together, also when the default icon
        // is the one added.
        EXPECT_EQ(app.GetPortraitList().GetImageCount(), app.GetSmallPortraitList().GetImageCount());
        if (c.fromFile) {
            // Both canvases start blue, so a pixel that is still blue after drawing was
            // transparent in the image.
            Canvas large(32, 32, kBlue), small(16, 16, kBlue);
            ASSERT_TRUE(ImageList_Draw(app.GetPortraitList(), c.index, large.dc, 0, 0, ILD_TRANSPARENT));
            ASSERT_TRUE(ImageList_Draw(app.GetSmallPortraitList(), c.index, small.dc, 0, 0, ILD_TRANSPARENT));
            EXPECT_EQ(large.At(3, 3), kBlue) << c.number;
            EXPECT_EQ(large.At(20, 3), kRed) << c.number;
            EXPECT_EQ(large.At(20, 20), kRed) << c.number;
            // At half the size the transparent block covers 8x8 pixels, so (2, 2) lies inside it
            // and (12, 12) outside.
            EXPECT_EQ(small.At(2, 2), kBlue) << c.number;
            EXPECT_EQ(small.At(12, 12), kRed) << c.number;
        } else {
            ExpectDefaultIcon(app.GetPortraitList(), c.index);
        }
    }
    // One image per number, whatever was asked twice.
    EXPECT_EQ(app.GetPortraitList().GetImageCount(), 4);
    EXPECT_EQ(app.GetSmallPortraitList().GetImageCount(), 4);
    EXPECT_EQ(app.GetPortraitIndex(11), -1);
}

TEST_F(PortraitTest, ChairPortraitsAreLoadedForOccupiedChairsOnly) {
    CMavoApp app;
    // Chair 1 has a portrait number but no user, so 21 must not be loaded. Chairs 0 and 7 share
    // portrait 20, which leaves two images for three players: 20 at index 0 and 7 at index 1.
    const struct {
        int chair;
        int userId;
        int portrait;
    } chairs[] = {{0, 501, 20}, {1, 0, 21}, {3, 502, 7}, {7, 503, 20}};
    for (const auto& c : chairs) {
        USER_RECORD* record = app.GetRoster().GetChairRecord(c.chair);
        ASSERT_NE(record, nullptr);
        record->userId = c.userId;
        record->portrait = c.portrait;
    }
    app.LoadChairPortraits();
    EXPECT_EQ(app.GetPortraitIndex(20), 0);
    EXPECT_EQ(app.GetPortraitIndex(21), -1);
    EXPECT_EQ(app.GetPortraitIndex(7), 1);
    EXPECT_EQ(app.GetPortraitList().GetImageCount(), 2);
    ExpectDefaultIcon(app.GetPortraitList(), 0);
}

TEST_F(PortraitTest, EnteringATableLoadsThePlayersPortraits) {
    CMavoApp app;
    std::vector<BYTE> data(60 + 2 * sizeof(PLAYER_ENTRY), 0);
    // The entries start at byte 60; this sets the low byte of the player count before them.
    data[8] = 2;
    PLAYER_ENTRY entries[2]{};
    entries[0].userId = 501;
    entries[0].portrait = 7;
    entries[1].userId = 502;
    entries[1].chair = 1;
    entries[1].portrait = 33;
    memcpy(&data[60], entries, sizeof entries);
    ASSERT_TRUE(app.ApplyTableSnapshot(data.data(), data.size()));
    EXPECT_EQ(app.GetPortraitIndex(7), 0);
    EXPECT_EQ(app.GetPortraitIndex(33), 1);
    EXPECT_EQ(app.GetSmallPortraitList().GetImageCount(), 2);
}

TEST_F(PortraitTest, AnOnlookerEnteringATableWithPlayersLoadsTheirPortraits) {
    // Through the request sender, as the frame enters the game: the watching reply carries the table.
    TempFolder program;
    // The override stays for the whole inner block, so the application is already destroyed when
    // it is taken back at the end.
    SetModuleFolderOverride(program.Path().c_str());
    {
        CMavoApp app;
        ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|1|0|title|0|4|64|9\""));
        LOBBY_SNAPSHOT snapshot;
        snapshot.table.tableNo = app.GetTableNo();
        USER_RECORD own{};
        own.userId = 777;
        own.chair = 2;
        // The session's own user, 777 as in the command line, is listed among the onlookers and
        // not in a chair, so the portraits loaded below belong to the two players alone.
        own.onlooker = 1;
        snapshot.onlookers = {own};
        std::vector<BYTE> lobby = WriteLobbySnapshot(snapshot);
        ASSERT_TRUE(app.GetRoster().LoadLobbySnapshot(lobby.data(), lobby.size()));

        std::vector<BYTE> table(60 + 2 * sizeof(PLAYER_ENTRY), 0);
        table[8] = 2;
        PLAYER_ENTRY entries[2]{};
        entries[0].userId = 501;
        entries[0].portrait = 7;
        entries[1].userId = 502;
        entries[1].chair = 1;
        entries[1].portrait = 33;
        memcpy(&table[60], entries, sizeof entries);
        ScriptedSender<CGameRequester> requester;
        requester.SetApp(&app);
        // The scripted reply carries the table as its data; SendEnterGame has to apply it to the
        // roster and load the portraits with no further call from the test.
        requester.script.push_back(WithData(RC_ENTERED_WATCHING, table));
        std::string text;
        ASSERT_TRUE(requester.SendEnterGame(text)) << text;
        EXPECT_EQ(app.GetRoster().GetChairUserId(1), 502);
        EXPECT_EQ(app.GetPortraitIndex(7), 0);
        EXPECT_EQ(app.GetPortraitIndex(33), 1);
        EXPECT_EQ(app.GetPortraitList().GetImageCount(), 2);
    }
    SetModuleFolderOverride(nullptr);
}

// Uses the base fixture, which has no lobby folder set up. The portrait folder is then empty, and
// a number still gets its index and one image in each list.
TEST_F(ConfigHomeTest, WithoutALobbyFolderEveryPortraitIsTheDefault) {
    CMavoApp app;
    EXPECT_TRUE(app.GetPortraitDir().IsEmpty());
    app.LoadPortrait(3);
    EXPECT_EQ(app.GetPortraitIndex(3), 0);
    EXPECT_EQ(app.GetSmallPortraitList().GetImageCount(), 1);
    ExpectDefaultIcon(app.GetPortraitList(), 0);
}

}  // namespace
