/*
 * Opens a real popup menu and works it from a timer, because TrackPopupMenu does not return until
 * the menu closes. The timer's step finds the popup on the screen, sends a mouse move to its third
 * item and, when a picture is wanted, saves it and ends the menu. Without a picture the menu stays
 * open until the user closes it. For the flat look the menu colour is changed before anything is
 * created, and put back before the display stops.
 */
#include "tools/demo/menu_scene.h"

#include "controls/owner_draw_menu.h"
#include "platform/display/gtk.h"
#include "platform/user/syscolors.h"
#include "tools/demo/scene_support.h"

namespace {

constexpr UINT kUserItem = 1900;
constexpr UINT kDetailsItem = 1901;
constexpr UINT kCallItem = 1905;
constexpr WORD kPortraitIcon = 151;


// True only when the point two pixels inside the first item belongs to a window that already has a
// native GTK window; `popup` is left untouched otherwise.
bool PopupShown(HMENU menu, HWND* popup) {
    RECT r{};
    if (!GetMenuItemRect(nullptr, menu, 0, &r)) return false;
    HWND window = WindowFromPoint(POINT{r.left + 2, r.top + 2});
    if (!window || !GetGtkNativeWindowId(window)) return false;
    *popup = window;
    return true;
}

}  // namespace

int RunMenuScene(bool flat, const std::string& screenshot) {
    if (!StartSceneDisplay()) return 3;
    const int menuIndex = COLOR_MENU;
    const COLORREF menuColour = GetSysColor(COLOR_MENU);
    if (flat) SetSysColors(1, &menuIndex, &kFlatMenuColour);
    CSceneWindow owner;
    owner.CreateScene(flat ? "Tarvel - flat menu" : "Tarvel - classic menu", 80, 80, 360, 320);

    CImageList portraits;
    portraits.Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 1);
    portraits.Add(LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(kPortraitIcon)));

    COwnerDrawMenu menu;
    int status = 1;
    if (menu.LoadMenu(130)) {
        auto* popup = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
        popup->ModifyItem("张三(小三)", kUserItem, &portraits, 0);
        popup->SetMenuText(1902, "级别：新手", MF_BYCOMMAND);
        popup->SetMenuText(1903, "积分：120分", MF_BYCOMMAND);
        popup->SetMenuText(1904, "银子：3500两", MF_BYCOMMAND);
        popup->SetMenuText(32782, "允许李四看牌", MF_BYCOMMAND);
        popup->SetBoldItem(kDetailsItem);
        popup->EnableMenuItem(kCallItem, MF_BYCOMMAND | MF_GRAYED);

        // Once the popup is on the screen: the pointer onto the details item, then the picture.
        CSceneTimer timer;
        int ticks = 0;
        bool shotTaken = false;
        timer.Start(50, [&] {
            HWND window = nullptr;
            // At 50 ms a tick, 200 ticks give the popup about ten seconds to appear.
            if (!PopupShown(popup->m_hMenu, &window)) return ++ticks < 200;
            RECT item{};
            GetMenuItemRect(nullptr, popup->m_hMenu, 2, &item);
            // Input comes in the owner's coordinates, as the display gives it.
            POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            ::ScreenToClient(owner.m_hWnd, &centre);
            DisplayMouseEvent(owner.m_hWnd, WM_MOUSEMOVE, centre, 0);
            if (screenshot.empty()) return false;
            // Ticks spent waiting for the popup count too: if it is found on the first tick, the
            // picture comes on the eighth, about 400 ms after the start.
            if (++ticks < 8) return true;  // let the hot item reach the screen
            shotTaken = SaveSceneShot(window, screenshot);
            EndMenu();
            return false;
        });
        CPoint at(24, 24);
        owner.ClientToScreen(&at);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, &owner);
        timer.Stop();
        status = screenshot.empty() || shotTaken ? 0 : 1;
    }
    menu.DestroyMenu();
    owner.DestroyWindow();
    if (flat) SetSysColors(1, &menuIndex, &menuColour);
    StopSceneDisplay();
    return status;
}
