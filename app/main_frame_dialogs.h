// The classes of the dialogs the main frame opens for the operate pane's commands, the player's details
// and the exit confirmation. Like the pane classes, they live in the pane library, which the
// application does not link: the program's main fills this record. A dialog nobody named is not shown
// (the exit is then confirmed with the framework's boxes).
#pragma once

#include "platform/afx/object.h"

struct MAIN_FRAME_DIALOGS {
    const CRuntimeClass* quitRequest = nullptr;  // a CDialog: IDOK for a forced quit
    const CRuntimeClass* settings = nullptr;     // a CDialog and a CSettingsDialogHooks
    const CRuntimeClass* details = nullptr;      // a CUserDetailsHooks
};

void SetMainFrameDialogs(const MAIN_FRAME_DIALOGS& dialogs);
const MAIN_FRAME_DIALOGS& GetMainFrameDialogs();
