// The menu objects and their items without a screen: building, finding by command and by position,
// states, item info, the window's menu and the system menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/menu.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// Each item as "id:text" ("-" for a separator, "id>[...]" for a popup with its items).
std::string Describe(HMENU menu, int depth = 0) {
    // Menus at depth 0 to 8 are written out and a popup below that becomes "...", so a menu that
    // somehow came to hold itself ends the recursion instead of exhausting the stack.
    if (depth > 8) return "...";
    std::string out;
    // A destroyed handle counts as -1, so the loop does not run and the result is an empty string,
    // the same as for a menu without items.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            out += "-";
            continue;
        }
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // The submenu handle decides the form. A popup is written by its text because
        // GetMenuItemID answers -1 for it, which would say nothing in an expected string.
        if (HMENU sub = GetSubMenu(menu, i)) {
            out += std::string(text) + ">[" + Describe(sub, depth + 1) + "]";
        } else {
            out += std::to_string(GetMenuItemID(menu, i)) + ":" + text;
        }
    }
    return out;
}

// The tree that most tests start from, which Describe writes as "10:A,-,Sub>[20:S1,21:S2],11:B".
// Root positions are 0 for A, 1 for the separator, 2 for the popup and 3 for B; the tests
// hard-code these numbers, so a change here shifts their expectations.
struct MenuTree {
    HMENU root = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    MenuTree() {
        AppendMenu(root, MF_STRING, 10, "A");
        AppendMenu(root, MF_SEPARATOR, 0, nullptr);
        AppendMenu(sub, MF_STRING, 20, "S1");
        AppendMenu(sub, MF_STRING, 21, "S2");
        // With MF_POPUP the id argument carries the submenu's handle. From here on the root owns
        // the submenu and destroys it along with itself.
        AppendMenu(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
        AppendMenu(root, MF_STRING, 11, "B");
    }
    // Destroying the root takes an attached submenu too. A test that detaches the submenu has to
    // destroy it itself.
    ~MenuTree() { DestroyMenu(root); }
};

TEST(MenuItems, InsertModifyRemoveByCommandAndByPosition) {
    struct Case {
        const char* name;
        // A lambda without captures, so it converts to a plain function pointer. It checks the
        // return value of its own call, which leaves the table to check the resulting tree.
        void (*change)(MenuTree& t);
        BOOL result;
        const char* after;
    };
    const Case cases[] = {
        {"nothing", [](MenuTree&) {}, TRUE, "10:A,-,Sub>[20:S1,21:S2],11:B"},
        {"insert by position", [](MenuTree& t) { EXPECT_TRUE(InsertMenu(t.root, 1, MF_BYPOSITION, 12, "N")); },
         TRUE, "10:A,12:N,-,Sub>[20:S1,21:S2],11:B"},
        {"insert past the end appends",
         [](MenuTree& t) { EXPECT_TRUE(InsertMenu(t.root, 99, MF_BYPOSITION, 12, "N")); }, TRUE,
         "10:A,-,Sub>[20:S1,21:S2],11:B,12:N"},
        {"insert by command goes into the submenu holding it",
         [](MenuTree& t) { EXPECT_TRUE(InsertMenu(t.root, 21, MF_BYCOMMAND, 22, "S3")); }, TRUE,
         "10:A,-,Sub>[20:S1,22:S3,21:S2],11:B"},
        {"insert before a missing command fails",
         [](MenuTree& t) { EXPECT_FALSE(InsertMenu(t.root, 99, MF_BYCOMMAND, 22, "X")); }, TRUE,
         "10:A,-,Sub>[20:S1,21:S2],11:B"},
        {"modify by command in a submenu",
         [](MenuTree& t) { EXPECT_TRUE(ModifyMenu(t.root, 20, MF_BYCOMMAND | MF_STRING, 30, "T")); }, TRUE,
         "10:A,-,Sub>[30:T,21:S2],11:B"},
        {"modify by position", [](MenuTree& t) { EXPECT_TRUE(ModifyMenu(t.root, 3, MF_BYPOSITION, 13, "C")); },
         TRUE, "10:A,-,Sub>[20:S1,21:S2],13:C"},
        {"remove by position keeps the rest",
         [](MenuTree& t) { EXPECT_TRUE(RemoveMenu(t.root, 0, MF_BYPOSITION)); }, TRUE,
         "-,Sub>[20:S1,21:S2],11:B"},
        {"remove by command in a submenu",
         [](MenuTree& t) { EXPECT_TRUE(RemoveMenu(t.root, 21, MF_BYCOMMAND)); }, TRUE,
         "10:A,-,Sub>[20:S1],11:B"},
        {"delete a separator", [](MenuTree& t) { EXPECT_TRUE(DeleteMenu(t.root, 1, MF_BYPOSITION)); }, TRUE,
         "10:A,Sub>[20:S1,21:S2],11:B"},
        {"remove a missing position fails",
         [](MenuTree& t) { EXPECT_FALSE(RemoveMenu(t.root, 9, MF_BYPOSITION)); }, TRUE,
         "10:A,-,Sub>[20:S1,21:S2],11:B"},
        {"a separator is not found by command 0",
         [](MenuTree& t) { EXPECT_FALSE(RemoveMenu(t.root, 0, MF_BYCOMMAND)); }, TRUE,
         "10:A,-,Sub>[20:S1,21:S2],11:B"},
    };
    for (const Case& c : cases) {
        // Each case gets a new tree, so the cases are independent and can be reordered or added to
        // freely.
        MenuTree t;
        c.change(t);
        // Comparing the whole tree also catches side effects: a call that fails must leave the
        // string exactly as in the "nothing" case.
        EXPECT_EQ(Describe(t.root), c.after) << c.name;
    }
}

// A lookup by command enters a popup when it reaches it, before going on to the popup's later
// siblings. The walk is A, separator, Sub, S1, so the 20 in the submenu is met before the 20 at
// root position 4.
TEST(MenuItems, DuplicateIdsFindTheFirstDepthFirst) {
    MenuTree t;
    // 20 now also sits in the root after the popup: the submenu's comes first.
    AppendMenu(t.root, MF_STRING, 20, "Dup");
    // The return value is the state before the call, hence MF_ENABLED although the item is grey
    // afterwards.
    EXPECT_EQ(EnableMenuItem(t.root, 20, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    // Reading by position avoids the id lookup under test, so the two items with id 20 can be told
    // apart.
    EXPECT_EQ(GetMenuState(t.sub, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(t.root, 4, MF_BYPOSITION) & MF_GRAYED, 0u);
    // Removing by position takes that very item, not the first with its id.
    EXPECT_TRUE(RemoveMenu(t.root, 4, MF_BYPOSITION));
    EXPECT_EQ(Describe(t.root), "10:A,-,Sub>[20:S1,21:S2],11:B");
    // The submenu's item is still there and still grey, so the removal did not fall back to a
    // lookup by id.
    EXPECT_EQ(GetMenuState(t.sub, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
}

TEST(MenuItems, StatesTable) {
    // One tree serves all the cases, and each row relies on the state left by the rows before it.
    // "check again" answers MF_CHECKED because "check" ran first, and "disable" answers MF_GRAYED
    // because of "grey", so the order of the table matters.
    MenuTree t;
    struct Case {
        const char* name;
        DWORD (*act)(HMENU root);
        DWORD result;
        // Where to read the state back after the action: an id when flags is 0, which is
        // MF_BYCOMMAND, or a position with MF_BYPOSITION. It may differ from the item acted on, as
        // in "missing item", which checks that 10 stayed unchecked.
        UINT item;
        UINT flags;
        UINT state;
    };
    const Case cases[] = {
        {"check", [](HMENU m) { return CheckMenuItem(m, 10, MF_CHECKED); }, MF_UNCHECKED, 10, 0, MF_CHECKED},
        {"check again answers checked", [](HMENU m) { return CheckMenuItem(m, 10, MF_CHECKED); }, MF_CHECKED, 10,
         0, MF_CHECKED},
        {"uncheck by position", [](HMENU m) { return CheckMenuItem(m, 0, MF_BYPOSITION | MF_UNCHECKED); },
         MF_CHECKED, 10, 0, 0},
        {"grey", [](HMENU m) { return static_cast<DWORD>(EnableMenuItem(m, 11, MF_GRAYED)); }, MF_ENABLED, 11, 0,
         MF_GRAYED},
        {"disable answers greyed", [](HMENU m) { return static_cast<DWORD>(EnableMenuItem(m, 11, MF_DISABLED)); },
         MF_GRAYED, 11, 0, MF_DISABLED},
        {"enable in the submenu", [](HMENU m) { return static_cast<DWORD>(EnableMenuItem(m, 21, MF_ENABLED)); },
         MF_ENABLED, 21, 0, 0},
        {"missing item", [](HMENU m) { return CheckMenuItem(m, 77, MF_CHECKED); }, static_cast<DWORD>(-1), 10, 0,
         0},
        {"separator state", [](HMENU) { return DWORD{0}; }, 0, 1, MF_BYPOSITION, MF_SEPARATOR},
        // A popup: its flags in the low byte, the submenu's item count in the high byte.
        {"popup state", [](HMENU) { return DWORD{0}; }, 0, 2, MF_BYPOSITION, MF_POPUP | (2u << 8)},
    };
    // The last two rows have actions that do nothing and return 0, so they test the state alone.
    // For the popup that is 0x10 for MF_POPUP plus 2 << 8 for its two items, 0x210 in all.
    for (const Case& c : cases) {
        EXPECT_EQ(c.act(t.root), c.result) << c.name;
        EXPECT_EQ(GetMenuState(t.root, c.item, c.flags), c.state) << c.name;
    }
    EXPECT_EQ(GetMenuState(t.root, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(EnableMenuItem(t.root, 99, MF_GRAYED), -1);
}

TEST(MenuItems, CountIdSubmenuAndBadHandles) {
    MenuTree t;
    // The separator and the popup count as one item each, and the submenu's own two items are not
    // included.
    EXPECT_EQ(GetMenuItemCount(t.root), 4);
    EXPECT_EQ(GetMenuItemID(t.root, 0), 10u);
    EXPECT_EQ(GetMenuItemID(t.root, 2), static_cast<UINT>(-1));  // a popup
    // Valid positions are 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(GetMenuItemID(t.root, 4), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(t.root, -1), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(t.root, 2), t.sub);
    EXPECT_EQ(GetSubMenu(t.root, 0), nullptr);
    EXPECT_GT(reinterpret_cast<uintptr_t>(t.root), 0xFFFFu);
    // A popup item's id is its submenu's handle cut to 32 bits: never a command id.
    for (int i = 0; i < 300; ++i) {
        // Handles are not reused, so each round tests a new value rather than the same one 300
        // times.
        HMENU m = CreatePopupMenu();
        EXPECT_GT(static_cast<UINT>(reinterpret_cast<uintptr_t>(m)), 0xFFFFu);
        DestroyMenu(m);
    }

    HMENU gone = CreatePopupMenu();
    EXPECT_TRUE(IsMenu(gone));
    EXPECT_TRUE(DestroyMenu(gone));
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_EQ(GetMenuItemCount(gone), -1);
    EXPECT_FALSE(AppendMenu(gone, MF_STRING, 1, "x"));
    EXPECT_NE(CreatePopupMenu(), gone) << "handles are not reused";
    // A submenu cannot hold its own parent.
    EXPECT_FALSE(AppendMenu(t.sub, MF_POPUP, reinterpret_cast<UINT_PTR>(t.root), "loop"));
    // A popup item needs a live submenu; a destroyed handle is refused and nothing is appended.
    EXPECT_FALSE(AppendMenu(t.root, MF_POPUP, reinterpret_cast<UINT_PTR>(gone), "bad"));
}

TEST(MenuItems, DestroyRemoveAndDeleteDecideTheSubmenusFate) {
    {
        MenuTree t;
        EXPECT_TRUE(RemoveMenu(t.root, 2, MF_BYPOSITION));
        EXPECT_TRUE(IsMenu(t.sub)) << "RemoveMenu keeps the submenu";
        // The removed submenu has no owner any more, so the destructor of the tree would not reach
        // it.
        DestroyMenu(t.sub);
    }
    {
        MenuTree t;
        EXPECT_TRUE(DeleteMenu(t.root, 2, MF_BYPOSITION));
        EXPECT_FALSE(IsMenu(t.sub)) << "DeleteMenu destroys it";
    }
    {
        MenuTree t;
        HMENU other = CreatePopupMenu();
        // The root takes over the new submenu, which is why the test does not destroy it: the
        // tree's destructor does.
        EXPECT_TRUE(ModifyMenu(t.root, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(other), "O"));
        EXPECT_FALSE(IsMenu(t.sub)) << "a popup given another submenu destroys its old one";
    }
    MenuTree t;
    HMENU sub = t.sub;
    DestroyMenu(t.root);
    EXPECT_FALSE(IsMenu(sub)) << "DestroyMenu takes the tree";
    // Keeps the destructor from passing the already destroyed handle to DestroyMenu a second time.
    t.root = nullptr;
}

TEST(MenuItems, ItemInfoAnswersWhatTheMaskAsks) {
    MenuTree t;
    // For an owner-drawn item the text argument is a plain value, not a string. It is kept as the
    // item's data and comes back below as dwItemData.
    AppendMenu(t.root, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, 40, reinterpret_cast<LPCSTR>(uintptr_t{0x1234}));
    HBITMAP dot = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_TRUE(SetMenuItemBitmaps(t.root, 40, MF_BYCOMMAND, nullptr, dot));

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA | MIIM_FTYPE;
    // FALSE makes 40 a command id. The later calls that pass TRUE give a position instead.
    ASSERT_TRUE(GetMenuItemInfo(t.root, 40, FALSE, &info));
    EXPECT_EQ(info.wID, 40u);
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);
    // The flags given to AppendMenu are split on reading: grey and checked appear in fState, while
    // owner-draw appears in fType.
    EXPECT_EQ(info.fState, MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(info.hSubMenu, nullptr);
    EXPECT_EQ(info.hbmpChecked, dot);
    EXPECT_EQ(info.hbmpUnchecked, nullptr);
    EXPECT_EQ(info.dwItemData, 0x1234u);

    MENUITEMINFO popup{};
    popup.cbSize = sizeof popup;
    popup.fMask = MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
    char text[3] = {};
    popup.dwTypeData = text;
    // Here cch leaves out the terminator: with 2 in a buffer of 3 bytes, "Sub" comes back as "Su"
    // and cch is 2 again.
    popup.cch = sizeof text - 1;
    ASSERT_TRUE(GetMenuItemInfo(t.root, 2, TRUE, &popup));
    EXPECT_EQ(popup.hSubMenu, t.sub);
    EXPECT_EQ(popup.fType, MFT_STRING);
    EXPECT_STREQ(text, "Su") << "cut to the buffer";
    EXPECT_EQ(popup.cch, 2u);
    popup.dwTypeData = nullptr;
    ASSERT_TRUE(GetMenuItemInfo(t.root, 2, TRUE, &popup));
    EXPECT_EQ(popup.cch, 3u) << "the length without a buffer";

    // Set, then read back; an insert with info.
    MENUITEMINFO set{};
    set.cbSize = sizeof set;
    set.fMask = MIIM_STRING | MIIM_DATA | MIIM_STATE;
    set.dwTypeData = const_cast<char*>("详细信息");
    set.dwItemData = 7;
    set.fState = MFS_DEFAULT;
    EXPECT_TRUE(SetMenuItemInfo(t.root, 10, FALSE, &set));
    char buffer[32] = {};
    // The length is in bytes: four characters of two bytes each give 8. In an encoding with three
    // bytes per character it would be 12 and the check would fail.
    EXPECT_EQ(GetMenuString(t.root, 10, buffer, sizeof buffer, MF_BYCOMMAND), 8);
    EXPECT_STREQ(buffer, "详细信息");
    EXPECT_EQ(GetMenuDefaultItem(t.root, FALSE, 0), 10u);
    // The structure still holds the data and the default state from the call before; the narrower
    // mask leaves them out of the insert.
    set.fMask = MIIM_ID | MIIM_STRING;
    set.wID = 50;
    set.dwTypeData = const_cast<char*>("new");
    EXPECT_TRUE(InsertMenuItem(t.root, 0, TRUE, &set));
    EXPECT_EQ(GetMenuItemID(t.root, 0), 50u);
    EXPECT_FALSE(GetMenuItemInfo(t.root, 99, FALSE, &info));
    DeleteObject(dot);
}

TEST(MenuItems, RadioCheckAndDefaultItem) {
    HMENU m = CreatePopupMenu();
    for (UINT id = 1; id <= 4; ++id) AppendMenu(m, MF_STRING, id, "x");
    EXPECT_TRUE(CheckMenuRadioItem(m, 1, 3, 2, MF_BYCOMMAND));
    CheckMenuItem(m, 4, MF_CHECKED);
    // The group is now positions 0 to 2, so choosing 0 clears the mark that the first call put on
    // id 2 at position 1. Position 3 lies outside the group and keeps its ordinary check mark.
    EXPECT_TRUE(CheckMenuRadioItem(m, 0, 2, 0, MF_BYPOSITION));
    std::vector<UINT> checked;
    for (UINT i = 0; i < 4; ++i) checked.push_back(GetMenuState(m, i, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(checked, (std::vector<UINT>{MF_CHECKED, 0, 0, MF_CHECKED}));
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfo(m, 0, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    // The item to mark has to lie within the group, and 9 is beyond 0 to 2.
    EXPECT_FALSE(CheckMenuRadioItem(m, 0, 2, 9, MF_BYPOSITION));

    EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), static_cast<UINT>(-1));
    EXPECT_TRUE(SetMenuDefaultItem(m, 3, TRUE));
    // The default was set by position 3 and is read back as an id, which is 4 because the ids
    // start at 1.
    EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), 4u);
    EXPECT_TRUE(GetMenuState(m, 3, MF_BYPOSITION) & MF_DEFAULT);
    // Passing -1 clears the default, and the query answers -1 again as it did before one was set.
    EXPECT_TRUE(SetMenuDefaultItem(m, static_cast<UINT>(-1), TRUE));
    EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), static_cast<UINT>(-1));
    DestroyMenu(m);
}

TEST(WindowMenu, SetGetAndDestroyedWithTheWindow) {
    HWND top = TestWindows::Get().Create(nullptr);
    HWND child = TestWindows::Get().Create(nullptr, top, WS_CHILD);
    HMENU bar = CreateMenu();
    HMENU other = CreateMenu();
    EXPECT_EQ(GetMenu(top), nullptr);
    EXPECT_TRUE(SetMenu(top, bar));
    EXPECT_EQ(GetMenu(top), bar);
    EXPECT_FALSE(SetMenu(child, other)) << "child windows have no menu";
    EXPECT_TRUE(SetMenu(top, other));
    EXPECT_TRUE(IsMenu(bar)) << "the menu taken off is not destroyed";
    EXPECT_TRUE(SetMenu(top, nullptr));
    EXPECT_EQ(GetMenu(top), nullptr);
    EXPECT_TRUE(DrawMenuBar(top));
    // The menu has to be back on the window before it is destroyed, since a menu that was taken
    // off, like the other one here, outlives it.
    EXPECT_TRUE(SetMenu(top, bar));
    DestroyWindow(top);
    EXPECT_FALSE(IsMenu(bar)) << "a window's menu goes with it";
    EXPECT_TRUE(IsMenu(other));
    DestroyMenu(other);

    // CreateWindowEx's menu argument is a top-level window's menu.
    HMENU given = CreateMenu();
    HWND framed = CreateWindowEx(0, "TestWindow", "", WS_POPUP, 0, 0, 50, 50, nullptr, given, nullptr, nullptr);
    EXPECT_EQ(GetMenu(framed), given);
    DestroyMenu(given);
    EXPECT_EQ(GetMenu(framed), nullptr) << "a destroyed menu is off its window";
    DestroyWindow(framed);
}

TEST(SystemMenu, StandardItemsRevertAndLifetime) {
    HWND top = TestWindows::Get().Create(nullptr);
    HMENU sys = GetSystemMenu(top, FALSE);
    ASSERT_NE(sys, nullptr);
    // Asking again gives the same handle, so changes made through it stay in force for the window
    // until a revert.
    EXPECT_EQ(GetSystemMenu(top, FALSE), sys);
    EXPECT_EQ(GetMenuItemCount(sys), 7);
    EXPECT_EQ(GetMenuItemID(sys, 6), static_cast<UINT>(SC_CLOSE));
    EXPECT_TRUE(GetMenuState(sys, 5, MF_BYPOSITION) & MF_SEPARATOR);
    char text[32] = {};
    GetMenuString(sys, SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "关闭(&C)\tAlt+F4");

    EXPECT_TRUE(IsSystemCloseEnabled(top));
    // Greying the item in the window's own copy is enough to turn closing off; no separate call on
    // the window is needed.
    EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
    EXPECT_FALSE(IsSystemCloseEnabled(top));
    // TRUE asks for the revert and answers null, so a caller that wants the restored menu has to
    // ask again with FALSE, as is done below.
    EXPECT_EQ(GetSystemMenu(top, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(sys)) << "revert drops the window's copy";
    EXPECT_TRUE(IsSystemCloseEnabled(top));
    HMENU fresh = GetSystemMenu(top, FALSE);
    // The new copy starts from the standard items, so the grey state set on the old one is gone.
    EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND), MF_ENABLED);
    DestroyWindow(top);
    EXPECT_FALSE(IsMenu(fresh));
    EXPECT_EQ(GetSystemMenu(top, FALSE), nullptr);
}

}  // namespace
