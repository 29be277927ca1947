// Pieces the menu files share (menu.cpp keeps the objects, menu_track.cpp the modal loop,
// menu_draw.cpp the look); window.cpp tells them when a window goes.
#pragma once

#include <string>
#include <vector>

#include "platform/user/menu.h"

namespace platform_detail {

// One item as the tracker sees it: a copy taken under the menus' lock.
struct MenuItemView {
    UINT type = 0;   // MFT_*
    UINT state = 0;  // MFS_*
    UINT id = 0;
    HMENU submenu = nullptr;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    HBITMAP bitmap = nullptr;
    ULONG_PTR data = 0;
    std::string text;
    // An owner-drawn item's size from WM_MEASUREITEM, once asked.
    bool measured = false;
    SIZE ownerSize{};

    bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool Greyed() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
};

// The items of a menu; false for a bad handle.
bool SnapshotMenu(HMENU menu, std::vector<MenuItemView>* items);
// Marks the item at the position hot (MFS_HILITE) or not.
void SetMenuItemHilite(HMENU menu, int position, bool hot);
// Keeps what WM_MEASUREITEM answered for the item at the position.
void StoreMeasuredSize(HMENU menu, int position, SIZE size);

// After WM_NCDESTROY: the window's menu and system menu are destroyed.
void MenusWindowDestroyed(HWND window);

}  // namespace platform_detail
