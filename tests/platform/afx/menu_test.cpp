// CMenu: handles and objects, the wrapper calls, and owner-drawn items reaching the menu objects
// through the owner window's OnMeasureItem and OnDrawItem.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/afx/menu.h"
#include "platform/user/backend.h"
#include "tests/platform/user/user_test_support.h"

namespace {

TEST(CMenuObject, AttachDetachAndTheObjectsLife) {
    // Declared outside the block so that the handle can still be tested after the CMenu object has
    // gone.
    HMENU kept = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_FALSE(menu.CreatePopupMenu()) << "one menu per object";
        EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
        // FromHandle prefers the permanent object, so no temporary one is made for a handle that
        // already has an owner.
        EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
        CMenu other;
        EXPECT_FALSE(other.Attach(menu.m_hMenu)) << "a handle has one permanent object";
        kept = menu.m_hMenu;
    }
    EXPECT_FALSE(IsMenu(kept)) << "the destructor destroys the menu";

    HMENU raw = CreatePopupMenu();
    {
        CMenu menu;
        menu.Attach(raw);
        // Detach ends the object's ownership, so the destructor at the end of the block leaves the
        // menu alone and the map no longer knows the handle.
        EXPECT_EQ(menu.Detach(), raw);
        EXPECT_EQ(CMenu::FromHandlePermanent(raw), nullptr);
    }
    EXPECT_TRUE(IsMenu(raw)) << "a detached menu stays";
    CMenu* temporary = CMenu::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hMenu, raw);
    // Deletes the temporary object, so temporary must not be used after this; only the raw handle
    // remains valid.
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(raw)) << "a temporary object never destroys its menu";
    // Nobody owns the detached handle any more, so the test destroys it itself.
    DestroyMenu(raw);
}

TEST(CMenuObject, WrapperCallsReachTheMenu) {
    CMenu menu, sub;
    menu.CreatePopupMenu();
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 20, "内");
    menu.AppendMenu(MF_STRING, 10, "详细信息");
    menu.AppendMenu(MF_SEPARATOR);
    // Once appended, the submenu belongs to the parent menu. Detaching it first keeps sub's
    // destructor from destroying the same handle again.
    HMENU subHandle = sub.Detach();
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "Sub");
    // Inserting at position 0 moves the rest down. The order is now 9, 10, separator, popup, which
    // gives the count of 4 and puts the submenu at position 3.
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 9, "first");
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(0), 9u);
    CString text;
    // The length is counted in GBK bytes: four characters of two bytes each make 8.
    EXPECT_EQ(menu.GetMenuString(10, text, MF_BYCOMMAND), 8);
    EXPECT_EQ(text, CString("详细信息"));
    // Item 20 is in the submenu, so a search by command has to descend into popups. The return
    // value is the state before the change, unchecked here; EnableMenuItem below reports in the
    // same way.
    EXPECT_EQ(menu.CheckMenuItem(20, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(menu.EnableMenuItem(10, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(menu.GetMenuState(10, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    CMenu* submenu = menu.GetSubMenu(3);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->m_hMenu, subHandle);
    EXPECT_EQ(submenu->GetMenuState(20, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // Changes the item's ID from 9 to 8 along with its text. It stays at position 0, from where
    // the next line removes it.
    EXPECT_TRUE(menu.ModifyMenu(9, MF_BYCOMMAND | MF_STRING, 8, "changed"));
    EXPECT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION));
    // After that removal the popup is at position 2. DeleteMenu also destroys the submenu, unlike
    // RemoveMenu, and item 10 and the separator are left.
    EXPECT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(subHandle));
    EXPECT_EQ(menu.GetMenuItemCount(), 2u);
    CMenu::DeleteTempMap();
}

TEST(CMenuObject, LoadMenuAndTheWindowsMenu) {
    // Header, then one popup "P" holding item 5 "x", both ending their levels.
    static const BYTE kTemplate[] = {0, 0, 0, 0, 0x90, 0, 'P', 0, 0, 0, 0x80, 0, 5, 0, 'x', 0, 0, 0};
    static const RESOURCE_ENTRY kEntries[] = {{nullptr, 4, nullptr, 61001, kTemplate, sizeof kTemplate}};
    RegisterModuleResources(nullptr, kEntries, 1);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(61001));
    // The template's top level holds only the popup, so item 5 is reached through the submenu at
    // position 0.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 5u);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(61002));

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_TRUE(wnd.SetMenu(&menu));
    EXPECT_EQ(wnd.GetMenu(), &menu);
    // A window destroys the menu it still holds. Taking it off first leaves the handle to the
    // CMenu object alone.
    EXPECT_TRUE(wnd.SetMenu(nullptr));
    EXPECT_EQ(wnd.GetMenu(), nullptr);
    wnd.DestroyWindow();
    CMenu::DeleteTempMap();
}

// Records which menu object was asked, as "NAME:measure:ID:DATA" and "NAME:draw:ID:DATA".
struct Log {
    // The menu's thread adds entries while the test thread polls with Has, so both go through the
    // lock.
    std::mutex lock;
    std::vector<std::string> entries;
    void Add(const std::string& e) {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back(e);
    }
    bool Has(const std::string& e) {
        std::lock_guard<std::mutex> guard(lock);
        for (const auto& x : entries)
            if (x == e) return true;
        return false;
    }
};

// Its name goes in front of each entry, which shows which of two menus received a request. The log
// is held by reference and must outlive the menu.
class CNamedMenu : public CMenu {
public:
    CNamedMenu(const char* name, Log& log) : m_name(name), m_log(log) {}
    void MeasureItem(LPMEASUREITEMSTRUCT m) override {
        m_log.Add(m_name + ":measure:" + std::to_string(m->itemID) + ":" + std::to_string(m->itemData));
        // An owner-drawn item has no size of its own, so the measure request has to supply one.
        m->itemWidth = 60;
        m->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT d) override {
        m_log.Add(m_name + ":draw:" + std::to_string(d->itemID) + ":" + std::to_string(d->itemData));
    }

private:
    std::string m_name;
    Log& m_log;
};

TEST(CMenuOwnerDraw, RequestsReachTheObjectOfTheItemsMenu) {
    Log log;
    // Written on the menu's thread and read on the test's, hence atomic.
    std::atomic<HMENU> root{nullptr}, sub{nullptr};
    std::atomic<HWND> owner{nullptr};
    // -1 is not a command ID used here, so a TrackPopupMenu that did not return is told apart from
    // 0, no choice.
    std::atomic<BOOL> result{-1};
    // TrackPopupMenu blocks until a choice is made, so the window and menus live on a thread of
    // their own while the test sends the keys.
    TestThread thread([&] {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
        CNamedMenu top("root", log), inner("sub", log);
        top.CreatePopupMenu();
        inner.CreatePopupMenu();
        // For owner-drawn items the text argument carries the application's value instead of a
        // string. It returns as itemData, so 16, 32 and 48 identify the three items in the log.
        top.AppendMenu(MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(uintptr_t{16}));
        inner.AppendMenu(MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(uintptr_t{32}));
        top.AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(inner.m_hMenu),
                       reinterpret_cast<LPCSTR>(uintptr_t{48}));
        sub = inner.m_hMenu;
        owner = wnd.m_hWnd;
        // Stored last: the test waits for root, and by the time it is set owner and sub are set as
        // well.
        root = top.m_hMenu;
        result = top.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &wnd);
        inner.Detach();  // destroyed with its parent
        top.DestroyMenu();
        wnd.DestroyWindow();
    });
    RECT r{};
    // The rectangle of item 0 is available only once the menu is open, so keys are not sent too
    // early.
    ASSERT_TRUE(WaitUntil([&] { return root.load() && GetMenuItemRect(nullptr, root, 0, &r); }));
    auto key = [&](UINT vk) {
        // A full press and release: the second message has the flags for a key that was down and
        // is now going up.
        DisplayKeyEvent(owner, WM_KEYDOWN, vk, 1);
        DisplayKeyEvent(owner, WM_KEYUP, vk, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    };
    key(VK_UP);     // the popup item, the last
    key(VK_RIGHT);  // opens the submenu on its item
    // Input comes before painting: the submenu is drawn before the choice is made.
    ASSERT_TRUE(WaitUntil([&] { return log.Has("sub:draw:2:32"); }));
    key(VK_RETURN);
    // After the join the thread has finished, so result is final and the log can be printed
    // without its lock.
    ASSERT_TRUE(thread.Join());
    EXPECT_EQ(result.load(), 2);
    for (const char* expected : {"root:measure:1:16", "root:draw:1:16", "sub:measure:2:32", "sub:draw:2:32"})
        EXPECT_TRUE(log.Has(expected)) << expected << " " << ::testing::PrintToString(log.entries);
    // A popup item has no command ID; its handle stands in for it, cut to the 32 bits of itemID.
    EXPECT_TRUE(log.Has("root:draw:" + std::to_string(static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub.load()))) +
                        ":48"))
        << "the popup item is the parent's: " << ::testing::PrintToString(log.entries);
    EXPECT_FALSE(log.Has("root:measure:2:32")) << "the submenu's item went to the submenu's object";
}

}  // namespace
