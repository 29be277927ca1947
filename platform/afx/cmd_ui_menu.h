// Command-state updates for the items of a popup menu: each item's id is asked of a command target
// (a frame routes it on to its view and the application), and the answers enable, grey and check the
// items in place.
#pragma once

#include "platform/afx/object.h"
#include "platform/user/user.h"

// The state of one item of `menu`, by position.
class CMenuItemCmdUI : public CCmdUI {
public:
    HMENU m_hMenu = nullptr;

    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCSTR text) override;
};

// Asks `target` about every command item of `menu` (separators and submenus are skipped; ids from
// 0xF000, the system commands, are never greyed for want of a handler). With `autoDisable`, an item
// that no update handler answers is enabled only when some command handler takes its id.
void AfxUpdateMenuItems(HMENU menu, CCmdTarget* target, BOOL autoDisable);
