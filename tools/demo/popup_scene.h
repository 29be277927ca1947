// A 240 x 120 slide-in popup with two links rising at the work area's bottom right.
#pragma once

#include <string>

#include "platform/gdi/geometry.h"

struct PopupSceneShot {
    RECT window{};    // the popup's screen rectangle when the picture was taken
    RECT workArea{};
};

// The screenshot is taken `atMs` after the start and the scene ends; without one it runs until the
// popup has sunk. 0 when it ran, 3 without an X display.
int RunPopupScene(int atMs, const std::string& screenshot, PopupSceneShot* shot = nullptr);
