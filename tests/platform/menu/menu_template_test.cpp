// Menus from binary menu templates: a table of blobs, and LoadMenu through a module's resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/user/menu.h"

namespace {

// Builds a template: the header, then items.
class Blob {
public:
    // The offset counts the filler bytes between the two header words and the first item.
    // Header(0, 4) gives 00 00 04 00 EE EE EE EE, so the items start at byte 8. A reader that
    // ignored the offset would take 0xEEEE for an option word.
    Blob& Header(WORD version = 0, WORD offset = 0) {
        Word(version);
        Word(offset);
        for (WORD i = 0; i < offset; ++i) bytes.push_back(0xEE);
        return *this;
    }
    // The caller has to put MF_END on the last item of a level, since nothing here adds it.
    // Item(MF_END, 5, "Five") takes 14 bytes: two words, then four units and a terminator.
    Blob& Item(WORD option, WORD id, const char* text) {
        Word(option);
        Word(id);
        return Text(text);
    }
    // A popup has no id word; its text follows the option directly. The items after it are its
    // children, up to one with MF_END. MF_END on the popup itself ends the level that holds the
    // popup, once its children are read.
    Blob& Popup(WORD option, const char* text) {
        Word(option | MF_POPUP);
        return Text(text);
    }
    // bytesOff must not exceed the present size, because the unsigned subtraction would wrap
    // round.
    Blob& Cut(size_t bytesOff) {
        bytes.resize(bytes.size() - bytesOff);
        return *this;
    }
    std::vector<BYTE> bytes;

private:
    // Low byte first: 1900 is 0x076C and is stored as 6C 07.
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    Blob& Text(const char* text) {  // GBK, as the literals are
        for (char16_t unit : GbkToUtf16(text)) Word(unit);
        Word(0);
        return *this;
    }
};

// Each item as "id:text" ("-" a separator, "text>[...]" a popup), with "!" for greyed.
std::string Describe(HMENU menu) {
    // Items are addressed by position, since ids may be 0 or missing. Popups recurse, so the
    // result mirrors the nesting.
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (i) out += ",";
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            out += "-";
            continue;
        }
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        std::string mark = (state & MF_GRAYED) ? "!" : "";
        // GetSubMenu gives null for an ordinary item. A popup has no id to print, so its children
        // stand in for it.
        if (HMENU sub = GetSubMenu(menu, i))
            out += mark + text + ">[" + Describe(sub) + "]";
        else
            out += mark + std::to_string(GetMenuItemID(menu, i)) + ":" + text;
    }
    return out;
}

TEST(MenuTemplate, BlobTable) {
    struct Case {
        const char* name;
        Blob blob;
        const char* menu;  // null: loading fails
    };
    std::vector<Case> cases;
    cases.push_back({"one item", Blob().Header().Item(MF_END, 5, "Five"), "5:Five"});
    // Separators come in two forms here: option 0, id 0 and an empty text, or MF_SEPARATOR. Item
    // 1900 also has an empty text but keeps its id, so it must stay an item.
    cases.push_back({"the player list's shape",
                     Blob()
                         .Header()
                         .Popup(MF_END, "playerlist")
                         .Item(0, 1900, "")
                         .Item(0, 0, "")
                         .Item(0, 1901, "详细信息")
                         .Item(MF_SEPARATOR, 0, "")
                         .Item(MF_GRAYED | MF_END, 1905, "呼叫玩家"),
                     "playerlist>[1900:,-,1901:详细信息,-,!1905:呼叫玩家]"});
    // A lacks MF_END, so the top level goes on after it. B has it, so A's level closes once b1 has
    // closed B, and item 3 lands at the top.
    cases.push_back({"nested popups and a level after them",
                     Blob()
                         .Header()
                         .Popup(0, "A")
                         .Item(0, 1, "a1")
                         .Popup(MF_END, "B")
                         .Item(MF_END, 2, "b1")
                         .Item(MF_END, 3, "top"),
                     "A>[1:a1,B>[2:b1]],3:top"});
    cases.push_back({"a header offset is skipped", Blob().Header(0, 4).Item(MF_END, 7, "x"), "7:x"});
    cases.push_back({"bytes after the end are not read", Blob().Header().Item(MF_END, 1, "a").Item(0, 2, "b"),
                     "1:a"});
    cases.push_back({"left open at its end", Blob().Header().Item(0, 1, "a").Item(0, 2, "b"), nullptr});
    // The popup's MF_END closes the top level; its own children still need one, and the bytes run
    // out first.
    cases.push_back({"a popup left open", Blob().Header().Popup(MF_END, "P").Item(0, 1, "a"), nullptr});
    // The text ends in 63 00 00 00; without the last three bytes half of the "c" unit is left.
    cases.push_back({"cut inside a text", Blob().Header().Item(MF_END, 1, "abc").Cut(3), nullptr});
    cases.push_back({"cut inside an id", Blob().Header().Item(MF_END, 1, "").Cut(3), nullptr});
    cases.push_back({"only a header", Blob().Header(), nullptr});
    cases.push_back({"another version", Blob().Header(1, 4).Item(MF_END, 1, "a"), nullptr});
    // Two of the header's four bytes remain, the version word, so the offset word itself is
    // missing.
    cases.push_back({"an offset past the end", Blob().Header(0, 0).Cut(2), nullptr});
    for (Case& c : cases) {
        HMENU menu = LoadMenuIndirectSized(c.blob.bytes.data(), c.blob.bytes.size());
        if (!c.menu) {
            EXPECT_EQ(menu, nullptr) << c.name;
            continue;
        }
        // A failed assertion leaves the whole test here, because the menu is used next; the
        // expectations let the remaining rows run.
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_EQ(Describe(menu), std::string(c.menu)) << c.name;
        DestroyMenu(menu);
    }
}

TEST(MenuTemplate, LoadMenuFindsTheModulesResourceAndReadsWithinItsSize) {
    // The entries below point into these vectors, and the registration is not undone at the end of
    // the test, so the bytes are static.
    static const std::vector<BYTE> good = Blob().Header().Popup(MF_END, "P").Item(MF_END, 32781, "更多皮肤...").bytes;
    // The same bytes with the last two cut off: the resource's size must bound the reading.
    static const std::vector<BYTE> cut = Blob().Header().Popup(MF_END, "P").Item(MF_END, 9, "xy").bytes;
    // The two bytes left out of 132 are the terminator of "xy". They still lie in memory behind
    // the stated size, so a reader that ran past it would load the menu instead of failing.
    static const RESOURCE_ENTRY entries[] = {
        {nullptr, 4, nullptr, 131, good.data(), static_cast<DWORD>(good.size())},
        {nullptr, 4, nullptr, 132, cut.data(), static_cast<DWORD>(cut.size() - 2)},
    };
    RegisterModuleResources("menu_template_test", entries, 2);
    HINSTANCE module = GetModuleHandle("menu_template_test");
    ASSERT_NE(module, nullptr);
    HMENU menu = LoadMenu(module, MAKEINTRESOURCE(131));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Describe(menu), "P>[32781:更多皮肤...]");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 1);
    DestroyMenu(menu);
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(132)), nullptr);
    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(133)), nullptr);
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(131)), nullptr) << "another module's resource";
}

TEST(Utf16, RoundTripsAndReplacesBrokenUnits) {
    EXPECT_EQ(Utf16ToGbk(GbkToUtf16("详细信息 A&b")), "详细信息 A&b");
    // The character is a surrogate pair in UTF-16 and must come out as one four-byte sequence, not
    // as two of three bytes.
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    // C0 80 is an overlong form of NUL. It must not decode to 0; both bytes are replaced
    // separately.
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), std::u16string(u"\uFFFD\uFFFD"));
    // A three-byte sequence cut after two bytes also gives one replacement per byte, not one for
    // the whole fragment.
    EXPECT_EQ(Utf8ToUtf16("\xE4\xB8"), std::u16string(u"\uFFFD\uFFFD"));
}

}  // namespace
