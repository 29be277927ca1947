// The player list's row menu (menu 130) open over a window, in the classic or the flat look: a
// portrait on the user's item, "详细信息" bold, "呼叫玩家" greyed, the pointer on "详细信息".
#pragma once

#include <string>

#include "platform/gdi/geometry.h"

// The menu colour the flat look is shown with: a face colour different from it selects that look.
inline constexpr COLORREF kFlatMenuColour = RGB(252, 252, 249);

// 0 when the scene ran (and wrote the screenshot when one was asked for), 3 without an X display.
int RunMenuScene(bool flat, const std::string& screenshot);
