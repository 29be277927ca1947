// The skin manager on a temporary program folder: the scan of the skins folder, the skin menu's items,
// the fallbacks of the current skin with the write-back, and the values read from skin.ini.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <string>
#include <vector>

#include "app/mavo_skin_manager.h"
#include "platform/base/profile.h"
#include "platform/skin/skin.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "tests/app/app_fixture.h"

namespace {

class SkinManagerTest : public AppFolderTest {
protected:
    // The loaded skin is held outside the manager objects, as GetSkinState shows, so it is dropped
    // here to keep one test's skin from reaching the next.
    void TearDown() override {
        SkinUnload();
        AppFolderTest::TearDown();
    }
    // Ends with a slash, so callers append a folder name directly.
    std::string Skins() const { return m_folder.Path() + "/skins/"; }
    // mkdir creates one level only, so the skins folder must exist already; MakeSkin sees to that
    // for itself.
    void MakeFolder(const std::string& name) { mkdir((Skins() + name).c_str(), 0700); }
    // A skin folder with a skin.ini of `body` after its [SKIN] Name.
    std::string MakeSkin(const std::string& name, const std::string& skinName, const std::string& body = "") {
        // From the second skin on this fails because the folder is there, and the result is
        // ignored for that reason.
        mkdir(Skins().c_str(), 0700);
        MakeFolder(name);
        std::string ini = Skins() + name + "/skin.ini";
        // The body follows straight after Name, so its lines belong to [SKIN] until it opens a
        // section of its own.
        WriteText(ini, "[SKIN]\r\nName=" + skinName + "\r\n" + body);
        return ini;
    }
    std::string SettingsPath() const { return m_folder.Path() + "/mavo.ini"; }
    // Reads the setting back from the file instead of asking the manager, which shows that the
    // path was really written. A missing entry gives an empty string.
    std::string SettingsSkinPath() const {
        char path[260] = {};
        GetPrivateProfileString("SKIN", "Path", "", path, sizeof path, SettingsPath().c_str());
        return path;
    }

    struct Item {
        UINT id;
        std::string text;
        bool checked;
        bool separator;
    };
    // The popup's items, their texts from the owner-drawn records.
    static std::vector<Item> Items(COwnerDrawMenu* top) {
        std::vector<Item> items;
        // The items sit in the first submenu of the menu that BuildSkinMenu returns. A null menu
        // or a submenu of another class gives an empty list, so the caller's size check fails
        // instead of a null pointer being followed.
        auto* menu = top ? dynamic_cast<COwnerDrawMenu*>(top->GetSubMenu(0)) : nullptr;
        if (!menu) return items;
        HMENU popup = menu->m_hMenu;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            // Owner-drawn items keep their text in the record, not in the menu itself. An item
            // without a record shows up as "?" and fails the text comparison.
            MENU_ITEM_DATA* record = menu->GetRecord(i);
            EXPECT_TRUE(state & MF_OWNERDRAW) << i;
            items.push_back({::GetMenuItemID(popup, i), record ? record->GetTextA() : std::string("?"),
                             (state & MF_CHECKED) != 0, (state & MF_SEPARATOR) != 0});
        }
        return items;
    }
};

TEST_F(SkinManagerTest, OnlySkinnedFoldersGetMenuIdsInNameOrderWithTheCurrentChecked) {
    // Made in reverse order, so the listing order is not the name order by chance.
    std::string c = MakeSkin("c", "丙");
    std::string b = MakeSkin("b", "乙");
    MakeFolder("a");
    WriteText(Skins() + "notes.txt", "not a folder");
    CMavoSkinManager manager;
    // Folder "a" has no skin.ini and notes.txt is no folder, so neither takes an index: "b"
    // becomes 0 and "c" becomes 1.
    manager.ScanSkins();
    ASSERT_EQ(manager.GetSkinCount(), 2);
    EXPECT_EQ(manager.GetMappedPath(0), b);
    EXPECT_EQ(manager.GetMappedPath(1), c);
    // The current skin, named in another case, is found.
    std::string upper = c;
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // the bytes of a non-ASCII path can be.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // The path is stored in the spelling given, here all capitals, and written to the settings at
    // once. Only the comparison ignores case, so index 1 is still found.
    manager.SetSkinPath(upper.c_str());
    EXPECT_TRUE(manager.IsCurrentSkin(c.c_str()));
    EXPECT_FALSE(manager.IsCurrentSkin(b.c_str()));
    EXPECT_EQ(manager.GetCurrentIndex(), 1);
    EXPECT_EQ(SettingsSkinPath(), upper);
    std::unique_ptr<COwnerDrawMenu> menu = manager.BuildSkinMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<Item> items = Items(menu.get());
    ASSERT_EQ(items.size(), 4u);
    // A skin's menu id is 20001 plus its index, so index 1 has 20002. The id 20000 belongs to the
    // closing "more skins" item.
    EXPECT_EQ(items[0].id, 20001u);
    EXPECT_EQ(items[0].text, "乙");
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].id, 20002u);
    EXPECT_EQ(items[1].text, "丙");
    EXPECT_TRUE(items[1].checked);
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[3].id, 20000u);
    EXPECT_EQ(items[3].text, "更多皮肤...");
    menu->DestroyMenu();
}

// Load returns 0 and leaves the current index at -1. The separator goes away along with the skins,
// which leaves a single item.
TEST_F(SkinManagerTest, WithoutASkinsFolderTheMenuHoldsOnlyMoreSkins) {
    CMavoSkinManager manager;
    EXPECT_EQ(manager.Load(), 0);
    EXPECT_FALSE(manager.HasSkin());
    EXPECT_EQ(manager.GetCurrentIndex(), -1);
    std::unique_ptr<COwnerDrawMenu> menu = manager.BuildSkinMenu();
    std::vector<Item> items = Items(menu.get());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, 20000u);
    EXPECT_EQ(items[0].text, "更多皮肤...");
    menu->DestroyMenu();
}

TEST_F(SkinManagerTest, AtMostSixtyFourSkinsAreListed) {
    for (int i = 0; i < 70; ++i) {
        char name[16];
        // Two digits make name order equal to number order, so s63 is certain to be the 64th entry
        // and s64 to s69 are the ones left out.
        snprintf(name, sizeof name, "s%02d", i);
        MakeSkin(name, name);
    }
    CMavoSkinManager manager;
    manager.ScanSkins();
    EXPECT_EQ(manager.GetSkinCount(), 64);
    EXPECT_EQ(manager.GetMappedPath(63), Skins() + "s63/skin.ini");
    // The index just past the last entry gives an empty path.
    EXPECT_EQ(manager.GetMappedPath(64), "");
}

TEST_F(SkinManagerTest, PathThenFirstSkinThenNone) {
    struct Case {
        const char* name;
        bool settingsNamesSkin2;
        bool skin2;
        bool skin1;
        const char* expected;  // skin folder of the current path, "" for none
        const char* written;   // [SKIN] Path afterwards
    };
    const Case cases[] = {
        {"the settings' skin", true, true, true, "skin2", "skin2"},
        {"a missing settings' skin falls back to skin1, written back", true, false, true, "skin1", "skin1"},
        {"no setting gives skin1", false, true, true, "skin1", "skin1"},
        {"nothing at all", true, false, false, "", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with neither skins nor settings; otherwise a folder or a written-back
        // path from the row before would decide the result.
        std::string cmd = "rm -rf '" + Skins() + "' '" + SettingsPath() + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::string skin1 = Skins() + "skin1/skin.ini", skin2 = Skins() + "skin2/skin.ini";
        if (c.skin1) MakeSkin("skin1", "一");
        if (c.skin2) MakeSkin("skin2", "二");
        // When the row has no skin2, the setting names a folder that is never created, which makes
        // it a setting whose skin is gone.
        if (c.settingsNamesSkin2)
            WritePrivateProfileString("SKIN", "Path", (c.skin2 ? skin2 : Skins() + "missing/skin.ini").c_str(),
                                      SettingsPath().c_str());
        CMavoSkinManager manager;
        // Load tries the path from the settings first and then skin1, and stores the one it
        // settles on. With neither present it returns 0 and leaves the settings alone, which is
        // why the last row still reads "missing".
        int loaded = manager.Load();
        std::string expected = *c.expected ? Skins() + c.expected + "/skin.ini" : "";
        EXPECT_EQ(manager.GetSkinPath(), expected);
        EXPECT_EQ(loaded, *c.expected ? 1 : 0);
        EXPECT_EQ(GetSkinState().loaded, *c.expected != 0);
        EXPECT_EQ(SettingsSkinPath(), Skins() + c.written + "/skin.ini");
        // Unloading clears both the manager's own state and the shared skin state, so the next row
        // does not begin with a loaded skin.
        manager.Unload();
        EXPECT_FALSE(manager.HasSkin());
        EXPECT_FALSE(GetSkinState().loaded);
    }
}

TEST_F(SkinManagerTest, ValuesFromTheCurrentSkin) {
    std::string ini = MakeSkin("blue", "蓝",
                               "[CommColors]\r\nTableColor= 10 20 30 \r\n"
                               "[FRAMECOLOR]\r\nLeftIn=1 2 3\r\nRightIn=4 5 6\r\nRightOut=7 8 9\r\n"
                               "[BitmapResource]\r\nSplitterVerBK=ver.bmp\r\nDlgBarBKLeftWidth=12\r\n"
                               "[JPGResource]\r\nBack=back.jpg\r\n"
                               "[DLGBAR]\r\nBTNTopOffset=6\r\n[SPLITTER]\r\nVerWidth=5\r\n");
    CMavoSkinManager manager;
    // Setting the path is enough for the getters below; Load is not called in this test.
    manager.SetSkinPath(ini.c_str());
    const std::string folder = Skins() + "blue/";
    EXPECT_EQ(manager.GetSkinFolder(), folder);
    // The ini value has blanks around its numbers, which the colour parser must accept. The third
    // argument is returned when the key is missing.
    EXPECT_EQ(manager.GetColor("CommColors", "TableColor", RGB(0, 64, 0)), RGB(10, 20, 30));
    EXPECT_EQ(manager.GetColor("CommColors", "Missing", RGB(0, 64, 0)), RGB(0, 64, 0));
    EXPECT_EQ(manager.GetBitmapPath("SplitterVerBK"), folder + "ver.bmp");
    // A missing key adds an empty name to the folder, so the result is the bare folder and not an
    // empty string.
    EXPECT_EQ(manager.GetBitmapPath("Missing"), folder);
    EXPECT_EQ(manager.GetJpgPath("Back"), folder + "back.jpg");
    EXPECT_EQ(manager.GetSkinName(ini.c_str()), "蓝");
    EXPECT_EQ(manager.GetSkinName((folder + "none.ini").c_str()), "方案");
    COLORREF colours[4] = {};
    // The outputs are in the order left in, left out, right in, right out, and the return value
    // repeats the right outer colour.
    EXPECT_EQ(manager.GetFrameColors(&colours[0], &colours[1], &colours[2], &colours[3]), RGB(7, 8, 9));
    EXPECT_EQ(colours[0], RGB(1, 2, 3));
    EXPECT_EQ(colours[1], RGB(128, 128, 128));  // missing: grey
    EXPECT_EQ(colours[2], RGB(4, 5, 6));
    EXPECT_EQ(colours[3], RGB(7, 8, 9));
    struct IntCase {
        const char* name;
        int value;
        int expected;
    };
    // The values 12, 6 and 5 for DlgBarBKLeftWidth, BTNTopOffset and VerWidth come from the ini
    // text above. The others are the defaults for keys it does not have.
    const IntCase ints[] = {
        {"DlgBarBKLeftWidth", manager.GetDlgBarLeftWidth(), 12}, {"AdvertLeft", manager.GetAdvertLeft(), 3},
        {"AdvertTop", manager.GetAdvertTop(), 3},                {"BTNWidth", manager.GetButtonWidth(), 0},
        {"BTNHeight", manager.GetButtonHeight(), 0},             {"BTNTopOffset", manager.GetButtonTopOffset(), 6},
        {"BTNInterval", manager.GetButtonInterval(), 4},         {"VerWidth", manager.GetSplitterWidth(), 5},
        {"HorHeight", manager.GetSplitterHeight(), 6},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected) << c.name;
    // FRAMECOLOR LeftOut "0 0 255" is pure blue.
    WritePrivateProfileString("FRAMECOLOR", "LeftOut", "0 0 255", ini.c_str());
    // Outputs passed as null are skipped. LeftOut was grey a moment ago, so getting blue now shows
    // that the file is read again at each call.
    manager.GetFrameColors(nullptr, &colours[1], nullptr, nullptr);
    EXPECT_EQ(colours[1], RGB(0, 0, 255));
}

TEST_F(SkinManagerTest, TheSkinsIconIsTheSkinFoldersIcoFile) {
    for (const char* skin : {"skin1", "skin2"}) {
        SCOPED_TRACE(skin);
        std::string ini = MakeSkin(skin, skin);
        // copy_file throws if the target already exists, so this relies on the skin folder being
        // new.
        std::filesystem::copy_file(std::string(RES_GENERATED "/skin/") + skin + "/skin.ico",
                                   Skins() + skin + "/skin.ico");
        CMavoSkinManager manager;
        // Takes the path of the skin.ini and looks for skin.ico in the same folder. The caller
        // owns the icon and destroys it.
        HICON icon = manager.LoadSkinIcon(ini.c_str());
        ASSERT_NE(icon, nullptr);
        SIZE size{};
        ASSERT_TRUE(GetIconSize(icon, &size));
        EXPECT_EQ(size.cx, 32);
        EXPECT_EQ(size.cy, 32);
        DestroyIcon(icon);
    }
    // A folder without one, and one whose icon is no icon.
    std::string bare = MakeSkin("bare", "bare");
    EXPECT_EQ(CMavoSkinManager().LoadSkinIcon(bare.c_str()), nullptr);
    // The file now exists but cannot be decoded, and that must give null just as the missing file
    // did.
    WriteText(Skins() + "bare/skin.ico", "not an icon");
    EXPECT_EQ(CMavoSkinManager().LoadSkinIcon(bare.c_str()), nullptr);
}

}  // namespace
