/*
 * Holds one dialog record, copied in whole, read back by reference.
 */
#include "app/main_frame_dialogs.h"

namespace {
MAIN_FRAME_DIALOGS g_dialogs;
}

void SetMainFrameDialogs(const MAIN_FRAME_DIALOGS& dialogs) {
    g_dialogs = dialogs;
}

const MAIN_FRAME_DIALOGS& GetMainFrameDialogs() {
    return g_dialogs;
}
