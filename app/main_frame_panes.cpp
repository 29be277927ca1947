/*
 * Holds one pane record, copied whole and returned by reference.
 */
#include "app/main_frame_panes.h"

namespace {
MAIN_FRAME_PANES g_panes;
}

void SetMainFramePanes(const MAIN_FRAME_PANES& panes) {
    g_panes = panes;
}

const MAIN_FRAME_PANES& GetMainFramePanes() {
    return g_panes;
}
