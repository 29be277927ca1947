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

// ---- The look (menu_draw.cpp)

// Where each item of a popup goes (client coordinates) and the popup's size. Owner-drawn items are
// measured first (WM_MEASUREITEM to `owner`) unless they were before.
struct MenuPopupLayout {
    std::vector<RECT> rects;
    SIZE size{};
};
MenuPopupLayout LayoutMenuPopup(HWND owner, HMENU menu, std::vector<MenuItemView>& items);
// Draws the popup's frame and the items whose rectangles meet `area`; owner-drawn items through
// WM_DRAWITEM to `owner`, with ODA_SELECT for those in `selectChanged` (else ODA_DRAWENTIRE).
void DrawMenuPopup(HDC dc, HWND owner, HMENU menu, const std::vector<MenuItemView>& items,
                   const MenuPopupLayout& layout, int selected, const RECT& area,
                   const std::vector<bool>& selectChanged);
// The width of the border around the items.
inline constexpr int kMenuBorder = 3;

// After WM_NCDESTROY: the window's menu and system menu are destroyed.
void MenusWindowDestroyed(HWND window);

}  // namespace platform_detail
