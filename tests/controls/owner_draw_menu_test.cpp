// The owner-drawn menu: loading templates, changing and removing items, alignment, measuring, both
// looks by pixels, and the player list's menu tracked end to end on a headless window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "controls/owner_draw_menu.h"
#include "platform/afx/afx.h"
#include "platform/base/utf16.h"
#include "platform/display/headless.h"
#include "platform/user/syscolors.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// Builds a template: the header, then items.
class Blob {
public:
    // Two zero words form the header, so a template without items is 4 bytes long.
    Blob() {
        Word(0);
        Word(0);
    }
    // An ordinary item is an option word, an id word and a text. MF_END in the option marks the
    // last item of its level. The building methods return the blob, so calls can be chained in
    // template order.
    Blob& Item(WORD option, WORD id, const char* text) {
        Word(option);
        Word(id);
        return Text(text);
    }
    // A popup has no id word: its text follows the option at once, and the items after it belong
    // to it until one carries MF_END. MF_END on the popup itself ends the level the popup stands
    // in.
    Blob& Popup(WORD option, const char* text) {
        Word(option | MF_POPUP);
        return Text(text);
    }
    // Drops bytes from the end to make broken templates. The count must not exceed what is there,
    // or the unsigned subtraction wraps.
    Blob& Cut(size_t bytesOff) {
        bytes.resize(bytes.size() - bytesOff);
        return *this;
    }
    std::vector<BYTE> bytes;

private:
    // Low byte first, as templates are stored, whatever the machine's own order.
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    // Writes UTF-16 units and a closing zero word, so an empty text still takes 2 bytes.
    Blob& Text(const char* text) {
        for (char16_t unit : GbkToUtf16(text)) Word(unit);
        Word(0);
        return *this;
    }
};

// Registers a blob as the program's RT_MENU `id` (the data lives as long as the process).
void RegisterMenuBlob(WORD id, const Blob& blob) {
    // Entry and data are handed over by address. A deque doesn't move its elements when it grows
    // at the end, so earlier entries stay where they were; a vector would move them.
    static std::deque<std::vector<BYTE>> kept;
    static std::deque<RESOURCE_ENTRY> entries;
    kept.push_back(blob.bytes);
    entries.push_back(RESOURCE_ENTRY{nullptr, 4, nullptr, id, kept.back().data(),
                                     static_cast<DWORD>(kept.back().size())});
    RegisterModuleResources(nullptr, &entries.back(), 1);
}

// Each item as "id:text" with "/OD" for owner-drawn items and "=flags" of its record; a popup is
// "text[...]"; a separator "-".
std::string Describe(COwnerDrawMenu* menu) {
    std::string out;
    int count = ::GetMenuItemCount(menu->m_hMenu);
    // Walks by position, since separators have no id to find them by and ids may repeat.
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfo(menu->m_hMenu, static_cast<UINT>(i), TRUE, &info);
        // Asked for with MIIM_FTYPE, so this holds the type bits; the separator and owner-draw
        // bits have the same values as their MF_ names.
        UINT state = info.fType;
        MENU_ITEM_DATA* record = menu->GetRecord(i);
        // A "?" in the result means that the system has an item for which the menu gives no
        // record.
        std::string text = record ? Utf16ToGbk(record->text) : "?";
        if (state & MF_SEPARATOR) {
            out += "-";
        } else if (HMENU sub = ::GetSubMenu(menu->m_hMenu, i)) {
            // Finds only an object already attached to the handle, so a submenu without its own
            // owner-drawn object shows up as "no object" instead of being given a temporary one.
            auto* object = dynamic_cast<COwnerDrawMenu*>(CMenu::FromHandlePermanent(sub));
            out += text + "[" + (object ? Describe(object) : std::string("no object")) + "]";
        } else {
            out += std::to_string(::GetMenuItemID(menu->m_hMenu, i)) + ":" + text;
        }
        if (state & MF_OWNERDRAW) out += "/OD";
        // The flags appear as a decimal sum: 256 is MF_OWNERDRAW, 2304 adds MF_SEPARATOR (2048) to
        // it, 272 adds MF_POPUP (16), and 1040 is MF_POPUP with MF_BYPOSITION (1024).
        if (record) out += "=" + std::to_string(record->flags);
    }
    return out;
}

// One template and what loading it gives. `expected` is compared only where `loads` is true.
struct TemplateCase {
    const char* name;
    WORD id;
    Blob blob;
    bool loads;
    const char* expected;
};

TEST(OwnerDrawMenuTemplate, BlobTable) {
    // MF_END is not kept in the flags: item 11 has it in the template and reads 256. Top-level
    // items stay plain, those below are owner-drawn, and 打开 gains a blank before its tab. Of the
    // broken templates, the first loses the closing zero and half of the Z (3 bytes), the second
    // has no MF_END inside its popup and runs out of data, and the third loses its closing zero
    // and its id (4 bytes).
    const TemplateCase cases[] = {
        {"separator from id 0, top level plain", 6001,
         Blob()
             .Popup(0, "文件")
             .Item(0, 10, "打开\tCtrl+O")
             .Item(0, 0, "")
             .Item(MF_END, 11, "退出")
             .Item(MF_END, 20, "帮助"),
         true, "文件[10:打开 \tCtrl+O/OD=256,-/OD=2304,11:退出/OD=256]=1040,20:帮助=1024"},
        {"nested popup owner-drawn with a record", 6002,
         Blob().Popup(MF_END, "A").Popup(0, "B").Item(MF_END, 30, "X").Item(MF_END | MF_GRAYED, 31, "Y"), true,
         "A[B[30:X/OD=256]/OD=272,31:Y/OD=257]=1040"},
        {"truncated", 6003, Blob().Popup(MF_END, "A").Item(MF_END, 30, "XYZ").Cut(3), false, ""},
        {"unterminated level", 6004, Blob().Popup(MF_END, "A").Item(0, 30, "X"), false, ""},
        {"cut inside an id", 6005, Blob().Item(MF_END, 30, "").Cut(4), false, ""},
    };
    for (const TemplateCase& c : cases) {
        // Each case has its own id, because a registration stays for the rest of the process.
        RegisterMenuBlob(c.id, c.blob);
        COwnerDrawMenu menu;
        BOOL loaded = menu.LoadMenu(c.id);
        EXPECT_EQ(loaded != FALSE, c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(Describe(&menu), c.expected) << c.name;
        } else {
            EXPECT_EQ(menu.m_hMenu, nullptr) << c.name << ": a failed load keeps nothing";
            EXPECT_EQ(menu.GetRecordCount(), 0) << c.name;
        }
    }
}

TEST(OwnerDrawMenuTemplate, ThePlayerAndSkinMenusOfTheProgram) {
    COwnerDrawMenu players;
    // No blob is registered here: the menus 130 and 131 must already be there when the test runs.
    ASSERT_TRUE(players.LoadMenu(130));
    EXPECT_EQ(Describe(&players),
              "playerlist[1900:玩家/OD=256,-/OD=2304,1901:详细信息/OD=256,-/OD=2304,1902:级别/OD=256,"
              "1903:积分/OD=256,1904:银子/OD=256,-/OD=2304,32782:允许看牌/OD=256,-/OD=2304,"
              "1905:呼叫玩家/OD=256]=1040");
    COwnerDrawMenu skins;
    ASSERT_TRUE(skins.LoadMenu(131));
    EXPECT_EQ(Describe(&skins), "skin[32781:更多皮肤.../OD=256]=1040");
    CMenu* sub = skins.GetSubMenu(0);
    EXPECT_NE(dynamic_cast<COwnerDrawMenu*>(sub), nullptr) << "the submenu's object is the owner-drawn one";
    EXPECT_EQ(skins.GetRecord(0)->commandId, reinterpret_cast<UINT_PTR>(sub->m_hMenu))
        << "the popup's record keeps the whole submenu handle";
}

TEST(OwnerDrawMenuShell, KindTable) {
    // The version is laid out as GetVersion gives it: the major number in the low byte, the minor
    // in the next, the top bit set outside the NT line. 0x00000A05 is major 5, minor 10, and gives
    // the same kind as a plain 5, so the minor number makes no difference there.
    struct Case {
        DWORD version;
        int kind;
    } cases[] = {{0x80000003, 0}, {0x80000004, 1}, {0x00000003, 2}, {0x00000A05, 3}, {0x00000005, 3}};
    for (const Case& c : cases) EXPECT_EQ(COwnerDrawMenu::ShellKindOf(c.version), c.kind) << c.version;
    EXPECT_TRUE(COwnerDrawMenu::IsNewShell());
}

TEST(OwnerDrawMenuItems, AMissingImageLeavesTheItemWithout) {
    COwnerDrawMenu menu;
    menu.CreatePopupMenu();
    // The image id finds no image. The item must still be added, with both image numbers at -1 and
    // no list.
    menu.AppendMenu(0, 1, "one", 4242);
    ASSERT_EQ(menu.GetRecordCount(), 1);
    EXPECT_EQ(menu.GetRecord(0)->imageId, -1);
    EXPECT_EQ(menu.GetRecord(0)->imageOffset, -1);
    EXPECT_EQ(menu.GetRecord(0)->imageList, nullptr);
}

// A 16 x 16 list with one red square on the button face.
class RedImages {
public:
    // Magenta is the mask colour: ImageList_AddMasked makes it transparent, so only the square is
    // drawn. The square covers pixels 2 to 13 each way, since a RECT leaves out its right and
    // bottom edges.
    RedImages() {
        list.Create(16, 16, ILC_MASK | ILC_COLOR32, 1, 1);
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 16, 16}, square{2, 2, 14, 14};
        HBRUSH face = CreateSolidBrush(RGB(255, 0, 255)), red = CreateSolidBrush(kRed);
        FillRect(dc, &all, face);
        FillRect(dc, &square, red);
        DeleteObject(face);
        DeleteObject(red);
        // ImageList_AddMasked needs a bitmap that is selected in no DC, so it is taken out first.
        // The list keeps its own copy, which is why the bitmap can be deleted afterwards.
        SelectObject(dc, old);
        DeleteDC(dc);
        ImageList_AddMasked(list.GetSafeHandle(), bitmap, RGB(255, 0, 255));
        DeleteObject(bitmap);
    }
    static constexpr COLORREF kRed = RGB(220, 0, 0);
    CImageList list;
};

// A popup "P" holding 1 "one", a separator, 2 "two" and a nested popup "Q" with 3 "three".
void BuildSample(COwnerDrawMenu& top, COwnerDrawMenu& sub, COwnerDrawMenu& nested) {
    // The menus are created first, because a popup is appended by its handle. In `sub` the records
    // then stand at 0 "one", 1 the separator, 2 "two" and 3 "Q", the positions the tests use.
    top.CreateMenu();
    sub.CreatePopupMenu();
    nested.CreatePopupMenu();
    nested.AppendMenu(0, 3, "three");
    sub.AppendMenu(0, 1, "one");
    // Id 0 makes this a separator, without any flag saying so.
    sub.AppendMenu(0, 0, "ignored");
    sub.AppendMenu(0, 2, "two");
    sub.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(nested.m_hMenu), "Q");
    top.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "P");
}

TEST(OwnerDrawMenuItems, ModifyItemTable) {
    RedImages images;
    // `withImages` decides whether the list or null is passed, and `index` is the image in that
    // list. An index of -1 with a list differs from no list: the record gets an empty list and
    // imageId 0, where null gives imageId -1.
    struct Case {
        const char* name;
        const char* text;
        bool withImages;
        int index;
        const char* expectedText;
        int imageId;
        int imageCount;  // in the record's own list; -1: no list
    };
    const Case cases[] = {
        {"text and image", "新名字", true, 0, "新名字", 0, 1},
        {"no text keeps the text and sets the image", nullptr, true, 0, "two", 0, 1},
        {"neither removes the image", nullptr, false, 0, "two", -1, -1},
        {"text without images drops the image", "新名字", false, 0, "新名字", -1, -1},
        {"a negative index leaves an empty slot", nullptr, true, -1, "two", 0, 0},
    };
    for (const Case& c : cases) {
        COwnerDrawMenu top, sub, nested;
        BuildSample(top, sub, nested);
        // Called on the top menu though item 2 is in the submenu: the search goes down the tree.
        // The next call puts the text back, so a case without a text has "two" to keep.
        ASSERT_TRUE(top.ModifyItem("x", 2, &images.list, 0)) << "every case starts with an image";
        ASSERT_TRUE(top.SetMenuText(2, "two", MF_BYCOMMAND));
        EXPECT_TRUE(top.ModifyItem(c.text, 2, c.withImages ? &images.list : nullptr, c.index)) << c.name;
        MENU_ITEM_DATA* record = sub.GetRecord(2);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetTextA(), c.expectedText) << c.name;
        EXPECT_EQ(record->imageId, c.imageId) << c.name;
        if (c.imageCount >= 0) {
            ASSERT_NE(record->imageList, nullptr) << c.name;
            EXPECT_EQ(record->imageList->GetImageCount(), c.imageCount) << c.name;
        }
        // The item is changed in place, so the four records stay four.
        EXPECT_EQ(sub.GetRecordCount(), 4) << c.name;
        // The system item now carries that record.
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfo(sub.m_hMenu, 2, FALSE, &info));
        EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(record)) << c.name;
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << c.name;
        // The submenus belong to the tree, which goes with `top`. Detaching makes both objects
        // give up their handles, so they don't destroy those menus on their own when they go out
        // of scope before `top`.
        nested.Detach();
        sub.Detach();
    }
}

TEST(OwnerDrawMenuItems, ModifyingAMissingItemAppendsNothing) {
    COwnerDrawMenu top, sub, nested;
    BuildSample(top, sub, nested);
    // `top` holds just the popup "P", so this is 1.
    int before = top.GetRecordCount();
    EXPECT_FALSE(top.ModifyItem("none", 999, nullptr, -1));
    EXPECT_EQ(top.GetRecordCount(), before);
    EXPECT_EQ(::GetMenuItemCount(top.m_hMenu), before);
    nested.Detach();
    sub.Detach();
}

// Measures and draws every item of the menu on a memory DC, as the tracking would.
void MeasureAndDrawAll(COwnerDrawMenu& menu) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 0; i < ::GetMenuItemCount(menu.m_hMenu); ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        // The item data is the record's address as the system item has it, so an item left
        // pointing at a removed record would be read here.
        ASSERT_TRUE(::GetMenuItemInfo(menu.m_hMenu, static_cast<UINT>(i), TRUE, &info));
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
        menu.MeasureItem(&measure);
        // For a menu the window field carries the menu handle, and the control id stays 0.
        DRAWITEMSTRUCT draw{ODT_MENU, 0, info.wID, ODA_DRAWENTIRE, ODS_SELECTED,
                            reinterpret_cast<HWND>(menu.m_hMenu), dc, RECT{0, 0, 200, 22}, info.dwItemData};
        menu.DrawItem(&draw);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(OwnerDrawMenuItems, RemovingADuplicateIdAndAPopupKeepsEveryRecordLive) {
    COwnerDrawMenu top, sub, nested;
    BuildSample(top, sub, nested);
    // Puts a second id 1 at position 4, behind "one", the separator, "two" and "Q".
    sub.AppendMenu(0, 1, "one again");
    ASSERT_EQ(sub.GetRecordCount(), 5);
    // The second "1" goes by position: its own record, not the first one with the id.
    EXPECT_TRUE(sub.RemoveMenu(4, MF_BYPOSITION));
    ASSERT_EQ(sub.GetRecordCount(), 4);
    EXPECT_EQ(sub.GetRecord(0)->GetTextA(), "one");
    // The nested popup with its subtree.
    EXPECT_TRUE(sub.RemoveMenu(3, MF_BYPOSITION));
    EXPECT_EQ(sub.GetRecordCount(), 3);
    // Removing the popup empties the nested menu's records too, though its object stays.
    EXPECT_EQ(nested.GetRecordCount(), 0);
    EXPECT_EQ(::GetMenuItemCount(sub.m_hMenu), 3);
    MeasureAndDrawAll(sub);
    // By command, in the submenu that holds it.
    EXPECT_TRUE(top.RemoveMenu(2, MF_BYCOMMAND));
    EXPECT_EQ(sub.GetRecordCount(), 2);
    MeasureAndDrawAll(sub);
    sub.Detach();
    // The nested menu was taken out of the tree: it is the caller's, destroyed with its object.
}

TEST(OwnerDrawMenuItems, DestroyLeavesACallersSubmenuObjectAlone) {
    // On the heap, so that it can be destroyed before `sub`.
    auto* top = new COwnerDrawMenu;
    COwnerDrawMenu sub;
    top->CreatePopupMenu();
    sub.CreatePopupMenu();
    sub.AppendMenu(0, 5, "five");
    top->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "S");
    CMenu* temporary = top->GetSubMenu(0);
    // The handle leads back to the caller's own object, not to a new wrapper.
    EXPECT_EQ(temporary, &sub);
    delete top;  // destroys the menu tree, not the caller's object
    EXPECT_EQ(sub.GetRecordCount(), 1);
    // The handle went with the tree; letting go of it keeps the destructor of `sub` from
    // destroying it again.
    sub.Detach();
}

TEST(OwnerDrawMenuItems, InsertByCommandGoesBeforeTheItemInItsSubmenu) {
    COwnerDrawMenu top, sub, nested;
    BuildSample(top, sub, nested);
    // Id 2 is in the submenu, so "seven" goes there, at position 2. Its flags read 1280, which is
    // 256 for owner-drawn plus 1024 for MF_BYPOSITION: the record carries the position flag
    // although the call named a command.
    EXPECT_TRUE(top.InsertMenu(2, MF_BYCOMMAND, 7, "seven"));
    EXPECT_FALSE(top.InsertMenu(999, MF_BYCOMMAND, 8, "eight"));
    EXPECT_EQ(Describe(&sub), "1:one/OD=256,-/OD=2304,7:seven/OD=1280,2:two/OD=256,Q[3:three/OD=256]/OD=272");
    // Position -1 means the end: five items stand there already, so the new one gets index 5.
    EXPECT_TRUE(sub.InsertMenu(static_cast<UINT>(-1), MF_BYPOSITION, 9, "nine"));
    EXPECT_EQ(sub.GetRecord(5)->GetTextA(), "nine");
    nested.Detach();
    sub.Detach();
}

TEST(OwnerDrawMenuItems, FindNextItemWalksEveryMatch) {
    COwnerDrawMenu top, sub, nested;
    BuildSample(top, sub, nested);
    nested.AppendMenu(0, 2, "two in Q");
    std::vector<COwnerDrawMenu*> menus;
    std::vector<int> positions;
    int position = -1;
    std::vector<std::string> found;
    // The search is carried on through its arguments: the caller adds each hit to both vectors
    // before the next call, and null ends the walk.
    for (COwnerDrawMenu* m = top.FindNextItem(2, &position, menus, positions); m;
         m = top.FindNextItem(2, &position, menus, positions)) {
        menus.push_back(m);
        positions.push_back(position);
        found.push_back(m->GetRecord(position)->GetTextA());
    }
    EXPECT_EQ(found, (std::vector<std::string>{"two", "two in Q"}));
    // One call changes both items with the id, in the submenu and in the popup below it.
    EXPECT_TRUE(top.ModifyItem("both", 2, nullptr, -1));
    EXPECT_EQ(sub.GetRecord(2)->GetTextA(), "both");
    EXPECT_EQ(nested.GetRecord(1)->GetTextA(), "both");
    nested.Detach();
    sub.Detach();
}

// The width of a text in the stock GUI font, the yardstick for the tests of widths. The text is
// converted to GBK and the length passed on counts bytes, so a Chinese character counts as 2.
int StockFontWidth(const std::u16string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::string narrow = Utf16ToGbk(text);
    SIZE size{};
    GetTextExtentPoint32(dc, narrow.c_str(), static_cast<int>(narrow.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

TEST(OwnerDrawMenuWidths, AcceleratorPartsLineUp) {
    COwnerDrawMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(0, 1, "A\tCtrl+A");
    menu.AppendMenu(0, 2, "一段长的文字\tF2");
    menu.AppendMenu(0, 3, "plain");
    menu.CalcItemWidths();
    // The longest part before a tab, plus one blank, sets the column where the accelerators start.
    int widest = StockFontWidth(u"一段长的文字 ");
    // Only the two items with a tab; "plain" has none and must keep its text unpadded.
    for (int i = 0; i < 2; ++i) {
        const std::u16string& text = menu.GetRecord(i)->text;
        std::u16string before = text.substr(0, text.find(u'\t'));
        EXPECT_GE(StockFontWidth(before), widest) << i;
        // Not one blank more than needed.
        EXPECT_LT(StockFontWidth(before.substr(0, before.size() - 1)), widest) << i;
    }
    EXPECT_EQ(menu.GetRecord(0)->text.substr(menu.GetRecord(0)->text.find(u'\t')), u"\tCtrl+A");
    EXPECT_EQ(menu.GetRecord(2)->GetTextA(), "plain");
}

TEST(OwnerDrawMenuWidths, PaddingEndsOnABlankOfNoWidth) {
    // A face whose blank has no width: letters are 7 wide, blanks 0.
    auto noBlank = [](const std::u16string& t) {
        int w = 0;
        for (char16_t c : t) w += c == u' ' ? 0 : 7;
        return w;
    };
    // "ab" is 14 wide and blanks add nothing, so 50 can't be reached. The padding has to notice
    // that and return the text as it was instead of going on forever.
    EXPECT_EQ(COwnerDrawMenu::PadToWidth(u"ab", 50, noBlank), u"ab");
    auto fixed = [](const std::u16string& t) { return static_cast<int>(t.size()) * 6; };
    // At 6 a character "ab" is 12 wide, and three blanks bring it to 30. "abcdef" is 36 already
    // and gets none.
    EXPECT_EQ(COwnerDrawMenu::PadToWidth(u"ab", 30, fixed), u"ab   ");
    EXPECT_EQ(COwnerDrawMenu::PadToWidth(u"abcdef", 30, fixed), u"abcdef");
}

TEST(OwnerDrawMenuMeasure, SeparatorsTextsAndTheBoldItem) {
    COwnerDrawMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(0, 0, "");
    menu.AppendMenu(0, 1, "详细信息");
    // Set before measuring, to show that the bold item isn't measured any wider.
    menu.SetBoldItem(1);
    // Fills the structure as the system would for WM_MEASUREITEM; both sizes start at 0, and what
    // MeasureItem writes is returned.
    auto measure = [&](int position) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID;
        ::GetMenuItemInfo(menu.m_hMenu, static_cast<UINT>(position), TRUE, &info);
        MEASUREITEMSTRUCT m{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
        menu.MeasureItem(&m);
        return m;
    };
    MEASUREITEMSTRUCT separator = measure(0);
    EXPECT_EQ(separator.itemWidth, 0u);
    EXPECT_EQ(separator.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2));
    MEASUREITEMSTRUCT text = measure(1);
    EXPECT_EQ(text.itemWidth, static_cast<UINT>(StockFontWidth(u"详细信息") + 2 * 16 + 1))
        << "measured in the normal weight";
    EXPECT_EQ(text.itemHeight, static_cast<UINT>(std::max(15 + 4, GetSystemMetrics(SM_CYMENU))));
}

TEST(OwnerDrawMenuColours, LightenColourTable) {
    // Each channel moves towards 255 by the factor and loses its fraction: 128 at 0.7 gives 128 +
    // 127 * 0.7 = 216.9, so 216, and 0 gives 178. A factor below 0 or above 1 leaves the colour as
    // it is.
    struct Case {
        COLORREF colour;
        double f;
        COLORREF expected;
    } cases[] = {
        {RGB(0, 0, 128), 0.7, RGB(178, 178, 216)},
        {RGB(10, 200, 30), 0.5, RGB(132, 227, 142)},
        {RGB(10, 200, 30), 1.0, RGB(255, 255, 255)},
        {RGB(10, 200, 30), 0.0, RGB(10, 200, 30)},
        {RGB(10, 200, 30), -0.5, RGB(10, 200, 30)},
        {RGB(10, 200, 30), 1.5, RGB(10, 200, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COwnerDrawMenu::LightenColour(c.colour, c.f), c.expected) << c.f;
}

// The drawing tests force the look with the system colours and put them back afterwards.
class OwnerDrawMenuDrawing : public ::testing::Test {
protected:
    static constexpr int kW = 200, kH = 22;
    void SetUp() override {
        // Saved before anything changes them; TearDown writes them back in the same index order.
        for (int i = 0; i < 3; ++i) m_saved[i] = GetSysColor(kIndices[i]);
        m_screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(m_screen);
        m_bitmap = CreateCompatibleBitmap(m_screen, kW, kH);
        m_old = SelectObject(m_dc, m_bitmap);
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(0, 1, "选项甲");
        m_menu.AppendMenu(0, 2, "选项乙");
    }
    void TearDown() override {
        SetSysColors(3, kIndices, m_saved);
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        ReleaseDC(nullptr, m_screen);
    }
    // The look follows from the colours: flat when the menu colour differs from the button face,
    // classic when both are the same. The array has to keep the order of kIndices.
    void Look(bool flat) {
        COLORREF colours[] = {RGB(212, 208, 200), flat ? RGB(250, 250, 250) : RGB(212, 208, 200),
                              RGB(10, 36, 106)};
        ASSERT_TRUE(SetSysColors(3, kIndices, colours));
    }
    void Draw(int position, UINT state) {
        RECT all{0, 0, kW, kH};
        // Starts from black, so nothing is left from an earlier Draw and a spot the item doesn't
        // paint shows up.
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(m_dc, &all, black);
        DeleteObject(black);
        MENU_ITEM_DATA* record = m_menu.GetRecord(position);
        // The items have the ids 1 and 2, hence position + 1.
        DRAWITEMSTRUCT draw{ODT_MENU, 0, static_cast<UINT>(position + 1), ODA_DRAWENTIRE, state,
                            reinterpret_cast<HWND>(m_menu.m_hMenu), m_dc, all,
                            reinterpret_cast<ULONG_PTR>(record)};
        m_menu.DrawItem(&draw);
    }
    COLORREF At(int x, int y) { return GetPixel(m_dc, x, y); }
    // Pixels of about that colour (text is smoothed at its edges).
    int Count(COLORREF colour, RECT area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                // The three channel differences are added up, and 24 in total still counts: a
                // pixel 8 off in each channel matches, one 9 off in each doesn't.
                int d = std::abs(GetRValue(c) - GetRValue(colour)) + std::abs(GetGValue(c) - GetGValue(colour)) +
                        std::abs(GetBValue(c) - GetBValue(colour));
                n += d <= 24;
            }
        }
        return n;
    }
    // The darkest pixel's channel sum, and how many pixels are near white.
    int Darkest(RECT area) {
        // 765 is pure white, and also the result for an empty area.
        int darkest = 3 * 255;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                darkest = std::min(darkest, GetRValue(c) + GetGValue(c) + GetBValue(c));
            }
        return darkest;
    }
    int NearWhite(RECT area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                // All three channels must reach 240, so the button face RGB(212, 208, 200) set by
                // Look doesn't count, but the flat menu colour RGB(250, 250, 250) does.
                n += GetRValue(c) >= 240 && GetGValue(c) >= 240 && GetBValue(c) >= 240;
            }
        return n;
    }

    static constexpr int kIndices[3] = {COLOR_3DFACE, COLOR_MENU, COLOR_HIGHLIGHT};
    COLORREF m_saved[3]{};
    HDC m_screen = nullptr, m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    COwnerDrawMenu m_menu;
};

TEST_F(OwnerDrawMenuDrawing, TheFlatSelectionIsTheLightenedHighlightInAHighlightFrame) {
    Look(true);
    Draw(0, ODS_SELECTED);
    // For RGB(10, 36, 106) this gives RGB(181, 189, 210).
    COLORREF fill = COwnerDrawMenu::LightenColour(RGB(10, 36, 106), 0.7);
    // x = 195 lies to the right of the short text, so it shows the bare fill.
    EXPECT_EQ(At(kW - 5, kH / 2), fill);
    EXPECT_EQ(At(3, kH / 2), fill) << "the icon column too";
    EXPECT_EQ(At(0, 0), RGB(10, 36, 106));
    EXPECT_EQ(At(kW - 1, kH - 1), RGB(10, 36, 106));
    Draw(0, 0);
    EXPECT_EQ(At(kW - 5, kH / 2), RGB(250, 250, 250)) << "the menu colour";
    EXPECT_EQ(At(5, kH / 2), RGB(212, 208, 200)) << "the tinted icon column";
}

TEST_F(OwnerDrawMenuDrawing, AGreyedHotItemIsHighlightedOnlyInTheClassicLook) {
    Look(false);
    Draw(1, ODS_SELECTED | ODS_GRAYED);
    EXPECT_EQ(At(kW - 5, kH / 2), RGB(10, 36, 106));
    Look(true);
    Draw(1, ODS_SELECTED | ODS_GRAYED);
    EXPECT_EQ(At(kW - 5, kH / 2), RGB(250, 250, 250));
    // The grey text: nothing darker than its grey.
    EXPECT_GE(Darkest(RECT{16, 0, kW, kH}), 3 * 128 - 30);
    // Some text must be there: the bare background sums to 750, well above this bound of 600.
    EXPECT_LT(Darkest(RECT{16, 0, kW, kH}), 3 * 200);
}

TEST_F(OwnerDrawMenuDrawing, ClassicGreyedTextIsEmbossed) {
    Look(false);
    Draw(1, ODS_GRAYED);
    RECT text{16, 0, kW, kH};
    // Three channels of 128 make 384, and 30 are taken off as tolerance, so black text would fail
    // here.
    EXPECT_GE(Darkest(text), 3 * 128 - 30) << "the grey in place, nothing darker";
    // The button face isn't near white, so these pixels have to come from the light copy.
    EXPECT_GT(NearWhite(text), 5) << "the light copy below and right";
    Draw(0, 0);
    EXPECT_LT(Darkest(text), 3 * 60) << "plain text is dark";
    EXPECT_EQ(NearWhite(text), 0);
}

TEST_F(OwnerDrawMenuDrawing, ChecksTheBoldItemAndImages) {
    Look(false);
    m_menu.CheckMenuItem(1, MF_CHECKED | MF_BYCOMMAND);
    Draw(0, ODS_CHECKED);
    RECT column{0, 0, 16 + 5, kH};
    EXPECT_GT(Count(GetSysColor(COLOR_MENUTEXT), column), 10) << "the tick";
    // Bold draws more ink than the normal weight.
    Draw(1, 0);
    // Counted before the item is made bold, over the same area as afterwards.
    int normal = Count(GetSysColor(COLOR_MENUTEXT), RECT{16, 0, kW, kH});
    m_menu.SetBoldItem(2);
    Draw(1, 0);
    EXPECT_GT(Count(GetSysColor(COLOR_MENUTEXT), RECT{16, 0, kW, kH}), normal);
    // An image, and the grey embossed copy of it when greyed.
    RedImages images;
    // Null as the text keeps the item's text, so only the image changes.
    ASSERT_TRUE(m_menu.ModifyItem(nullptr, 2, &images.list, 0));
    Draw(1, 0);
    EXPECT_EQ(At(10, kH / 2), RedImages::kRed);
    Draw(1, ODS_GRAYED);
    EXPECT_EQ(Count(RedImages::kRed, column), 0);
    EXPECT_GT(Count(GetSysColor(COLOR_BTNSHADOW), column), 20);
    // A negative index: the box is drawn, empty.
    ASSERT_TRUE(m_menu.ModifyItem(nullptr, 2, &images.list, -1));
    Draw(1, 0);
    EXPECT_EQ(Count(RedImages::kRed, column), 0);
    EXPECT_EQ(At(10, kH / 2), GetSysColor(COLOR_3DFACE));
}

// ---- End to end: the player list's menu on a headless window

class RecordingOwner : public CWnd {
public:
    // Records the message and then passes it on, so the base class can still have the items drawn.
    // This runs on the session's thread while the test's thread asks Has, hence the lock around
    // the events.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) Add("command:" + std::to_string(LOWORD(wParam)));
        if (message == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // Repaints may log the same item more than once; the tests ask only whether the entry
            // exists.
            if (d->itemState & ODS_SELECTED) Add("selected:" + std::to_string(d->itemID));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(e);
    }
    bool Has(const std::string& e) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& x : m_events)
            if (x == e) return true;
        return false;
    }
    int Commands() {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        // rfind from position 0 can match only at the start, so this counts the entries that begin
        // with the word.
        for (const auto& x : m_events) n += x.rfind("command:", 0) == 0;
        return n;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
};

// Runs the player list's menu on a thread of its own, because tracking doesn't return until the
// menu closes. The test's thread waits for it to open, sends it mouse and key events and then
// joins. The owner must outlive the session, as the thread holds a reference to it.
class PlayerMenuSession {
public:
    explicit PlayerMenuSession(RecordingOwner& owner)
        : m_thread([this, &owner] {
              // A failed ASSERT returns only from the thread's function. The popup handle then
              // stays null, so WaitOpen can't succeed and the test stops there.
              ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                         nullptr, nullptr));
              COwnerDrawMenu menu;
              ASSERT_TRUE(menu.LoadMenu(130));
              CMenu* popup = menu.GetSubMenu(0);
              popup->EnableMenuItem(1905, MF_BYCOMMAND | MF_GRAYED);
              menu.SetBoldItem(1901);
              // Both handles are set before tracking starts, since the other thread needs them as
              // soon as the menu is up.
              m_popup = popup->m_hMenu;
              m_owner = owner.m_hWnd;
              m_result = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 40, 40, &owner);
              // The chosen command is posted to the owner, so the queue has to be emptied before
              // the window is destroyed, or WM_COMMAND would be lost.
              MSG msg;
              while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
              m_done = true;
              owner.DestroyWindow();
          }) {}
    bool WaitOpen() {
        RECT r{};
        // The handle alone isn't enough, as it is set before tracking: the item's rectangle shows
        // that the popup is on screen.
        return WaitUntil([&] { return m_popup.load() && GetMenuItemRect(nullptr, m_popup, 0, &r); });
    }
    // In screen coordinates, and meant for an open menu, so WaitOpen comes first.
    POINT Centre(int position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, m_popup, static_cast<UINT>(position), &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void MoveTo(POINT p) { DisplayMouseEvent(m_owner, WM_MOUSEMOVE, p, 0); }
    void Click(POINT p) {
        // The pointer arrives first, so the item is already under it when the button goes down.
        MoveTo(p);
        DisplayMouseEvent(m_owner, WM_LBUTTONDOWN, p, MK_LBUTTON);
        DisplayMouseEvent(m_owner, WM_LBUTTONUP, p, 0);
    }
    void Key(UINT vk) {
        DisplayKeyEvent(m_owner, WM_KEYDOWN, vk, 1);
        DisplayKeyEvent(m_owner, WM_KEYUP, vk, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    }
    bool Join() { return m_thread.Join(); }
    BOOL Result() const { return m_result; }

private:
    std::atomic<HMENU> m_popup{nullptr};
    std::atomic<HWND> m_owner{nullptr};
    // -1 is neither TRUE nor FALSE and so marks that tracking hasn't returned.
    std::atomic<BOOL> m_result{-1};
    std::atomic<bool> m_done{false};
    // Declared last, so the thread starts after the members it writes are set up.
    TestThread m_thread;
};

TEST(OwnerDrawMenuTracking, AClickOnDetailsCommandsTheOwner) {
    ScopedHeadlessDisplay display;
    RecordingOwner owner;
    PlayerMenuSession session(owner);
    ASSERT_TRUE(session.WaitOpen());
    // Position 2 is id 1901: 1900 and a separator come before it.
    session.MoveTo(session.Centre(2));
    ASSERT_TRUE(WaitUntil([&] { return owner.Has("selected:1901"); })) << "drawn selected under the pointer";
    session.Click(session.Centre(2));
    // After the join the posted command has been delivered, so the count below is final.
    ASSERT_TRUE(session.Join());
    EXPECT_TRUE(owner.Has("command:1901"));
    EXPECT_EQ(owner.Commands(), 1);
}

TEST(OwnerDrawMenuTracking, AClickOnTheGreyedCallChoosesNothing) {
    ScopedHeadlessDisplay display;
    RecordingOwner owner;
    PlayerMenuSession session(owner);
    ASSERT_TRUE(session.WaitOpen());
    // Position 10 is id 1905, which the session greys before tracking.
    session.Click(session.Centre(10));
    // Still open: the greyed item is hot-tracked but never chosen.
    ASSERT_TRUE(WaitUntil([&] { return owner.Has("selected:1905"); }));
    // The click on the greyed item leaves the menu open, so Escape has to close it before the
    // thread can end.
    session.Key(VK_ESCAPE);
    ASSERT_TRUE(session.Join());
    EXPECT_EQ(owner.Commands(), 0);
}

}  // namespace

namespace {

// A 24-bit BMP file of four 16 x 15 images side by side, each filled with its colour.
std::vector<BYTE> StripBmp(const COLORREF (&colours)[4]) {
    // A row is 64 * 3 = 192 bytes, a multiple of 4, so it needs no padding. BMP rows run from the
    // bottom up, which makes no difference here as all rows are alike.
    const int width = 64, height = 15, row = width * 3;
    std::vector<BYTE> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<BYTE>(v));
        out.push_back(static_cast<BYTE>(v >> 8));
    };
    out.push_back('B');
    out.push_back('M');
    // The file size: 14 + 40 bytes of headers, then 192 * 15 = 2880 bytes of pixels, 2934 in all.
    put32(static_cast<uint32_t>(54 + row * height));
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    put16(1);
    put16(24);
    put32(0);
    put32(static_cast<uint32_t>(row * height));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The colour changes every 16 columns; its channels are then stored blue first.
            COLORREF c = colours[x / 16];
            out.push_back(GetBValue(c));
            out.push_back(GetGValue(c));
            out.push_back(GetRValue(c));
        }
    }
    return out;
}

// Serves only to carry m_pMainWnd; it adds nothing of its own.
class CToolbarTestApp : public CWinApp {};

TEST(OwnerDrawMenuImages, AToolbarResourceGivesTheButtonsImageOnlyWithAMainWindow) {
    constexpr WORD kToolbar = 7300;
    static const COLORREF kColours[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
    // Static, like the toolbar and the entries, so that what was registered outlives the test.
    static std::vector<BYTE> bitmap = StripBmp(kColours);
    // Version 1, 16 x 15 buttons, four entries: 10, a separator, 11, 12.
    static const BYTE toolbar[] = {1, 0, 16, 0, 15, 0, 4, 0, 10, 0, 0, 0, 11, 0, 12, 0};
    // Bitmap and toolbar share one number and are told apart by their resource types, 2 for
    // RT_BITMAP and 241 for RT_TOOLBAR.
    static const RESOURCE_ENTRY entries[] = {
        {nullptr, 2, nullptr, kToolbar, bitmap.data(), static_cast<DWORD>(bitmap.size())},
        {nullptr, 241, nullptr, kToolbar, toolbar, sizeof toolbar},
    };
    // Registers once in a process, also when the test is run repeatedly.
    static bool registered = [] {
        RegisterModuleResources(nullptr, entries, std::size(entries));
        return true;
    }();
    ASSERT_TRUE(registered);

    {
        COwnerDrawMenu menu;
        menu.CreatePopupMenu();
        // This part has to come before the application object below is given its main window.
        menu.AppendMenu(0, 12, "no main window", kToolbar);
        ASSERT_NE(menu.GetRecord(0)->imageList, nullptr) << "the bitmap itself still loads";
        EXPECT_EQ(menu.GetRecord(0)->imageOffset, 0) << "no toolbar without a main window";
    }
    CToolbarTestApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    app.m_pMainWnd = &main;
    COwnerDrawMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(0, 12, "twelve", kToolbar);
    menu.AppendMenu(0, 99, "not on the toolbar", kToolbar);
    // Separators have no image, so 10, 11 and 12 take images 0, 1 and 2. Id 99 isn't on the
    // toolbar and gets 0, the same as without a main window.
    EXPECT_EQ(menu.GetRecord(0)->imageOffset, 2) << "the third button's image";
    EXPECT_EQ(menu.GetRecord(1)->imageOffset, 0);
    ASSERT_NE(menu.GetRecord(0)->imageList, nullptr);
    EXPECT_EQ(menu.GetRecord(0)->imageList->GetImageCount(), 4);
    // Drawn: the third image in the icon column.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 200, 22);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    MENU_ITEM_DATA* record = menu.GetRecord(0);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 12, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.m_hMenu), dc,
                        RECT{0, 0, 200, 22}, reinterpret_cast<ULONG_PTR>(record)};
    menu.DrawItem(&draw);
    // The third image of the strip is RGB(0, 0, 200) throughout, so one pixel inside the icon is
    // enough to tell it from the others.
    EXPECT_EQ(GetPixel(dc, 8, 10), RGB(0, 0, 200));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    // The application lets go of the window before it is destroyed, so it isn't left pointing at
    // one that is gone.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

}  // namespace
