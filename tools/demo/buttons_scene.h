// Flat buttons in each state (normal, hovered, pressed, checked, disabled, focused) and a row of the
// emoticon picker's buttons.
#pragma once

#include <string>

#include "platform/gdi/geometry.h"

// Where the scene puts things, in its window's client coordinates.
inline constexpr int kSceneButtonWidth = 64;
inline constexpr int kSceneButtonHeight = 30;
inline constexpr int kSceneButtonGap = 6;
inline constexpr int kSceneButtonTop = 16;
inline constexpr int kSceneMargin = 12;
inline constexpr int kSceneEmoticonTop = 70;
inline constexpr int kSceneEmoticonSide = 26;
// The faces: resting, hovered or pressed, focused.
inline constexpr COLORREF kSceneFaceOut = RGB(236, 233, 216);
inline constexpr COLORREF kSceneFaceIn = RGB(182, 214, 255);
inline constexpr COLORREF kSceneFaceFocus = RGB(255, 236, 160);

int RunButtonsScene(const std::string& screenshot);
