// The game's chat pane in a window: the welcome line, notices with a link, players' lines with
// emoticons, lines of other colours and sizes, and the emoticon picker open over it.
#pragma once

#include <string>

#include "platform/gdi/geometry.h"

struct ChatSceneShot {
    RECT link{};      // the link's first characters, in the window's client coordinates
    RECT emoticon{};  // a 20 x 20 emoticon in the display
    RECT picker{};    // the open picker
    RECT pickerFirst{};  // its first button
};

// Without a screenshot the scene runs until its window is closed. 0 when it ran, 3 without an X display.
int RunChatScene(const std::string& screenshot, ChatSceneShot* shot = nullptr);
