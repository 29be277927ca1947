/*
 * Walks a popup menu by position and asks a command target about each item, whose update handler
 * answers through a state object that writes straight into the menu. One state object serves the
 * whole walk, so its id and position describe an item only during that item's DoUpdate.
 */
#include "platform/afx/cmd_ui_menu.h"

#include "platform/user/menu.h"

void CMenuItemCmdUI::Enable(BOOL on) {
    // Set before the menu is tested, so the answer counts even with no menu to change.
    m_bEnableChanged = TRUE;
    if (!m_hMenu) return;
    ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuItemCmdUI::SetCheck(int check) {
    if (!m_hMenu) return;
    ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuItemCmdUI::SetText(LPCSTR text) {
    if (!m_hMenu || !text) return;
    UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
    if (state == static_cast<UINT>(-1)) return;
    // The item keeps its state; only its text changes.
    state &= MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK;
    ::ModifyMenu(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
}

void AfxUpdateMenuItems(HMENU menu, CCmdTarget* target, BOOL autoDisable) {
    if (!menu || !target) return;
    CMenuItemCmdUI state;
    state.m_hMenu = menu;
    int count = ::GetMenuItemCount(menu);
    state.m_nIndexMax = count > 0 ? static_cast<UINT>(count) : 0;
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT id = ::GetMenuItemID(menu, static_cast<int>(state.m_nIndex));
        // Separators and submenus.
        if (id == 0 || id == static_cast<UINT>(-1)) continue;
        state.m_nID = id;
        // For example, id 0xF060 passes FALSE here even when autoDisable is TRUE.
        state.DoUpdate(target, autoDisable && id < 0xF000);
        // A handler may have taken items away.
        int now = ::GetMenuItemCount(menu);
        // A failed count (-1) becomes 0 and ends the loop.
        state.m_nIndexMax = now > 0 ? static_cast<UINT>(now) : 0;
    }
}
