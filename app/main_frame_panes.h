// The classes of the main frame's panes. The application does not link the pane libraries: the
// program's main fills this record before the document template makes the frame.
#pragma once

#include "platform/afx/object.h"

struct MAIN_FRAME_PANES {
    const CRuntimeClass* tableView = nullptr;    // a CGameTableView
    const CRuntimeClass* operateView = nullptr;  // a COperateViewHooks
    const CRuntimeClass* scorePanel = nullptr;
    const CRuntimeClass* playerView = nullptr;
    const CRuntimeClass* chatView = nullptr;      // a CChatLinkHooks
    const CRuntimeClass* chatFallback = nullptr;  // in the chat pane's place when it cannot be made
};

void SetMainFramePanes(const MAIN_FRAME_PANES& panes);
const MAIN_FRAME_PANES& GetMainFramePanes();
