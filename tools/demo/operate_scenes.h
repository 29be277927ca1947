// The operate pane and its dialogs in real windows, with the default skin: the pane with its four
// buttons, the quit request (one request made, so one left), the settings and a player's details.
// Given a screenshot path, a scene writes it and ends by itself; 3 without an X display.
#pragma once

#include <string>

int RunOperateScene(const std::string& screenshot);
int RunQuitScene(const std::string& screenshot);
int RunSettingsScene(const std::string& screenshot);
int RunDetailsScene(const std::string& screenshot);

// The operate scene's pane size.
inline constexpr int kOperateSceneWidth = 300;
inline constexpr int kOperateSceneHeight = 50;
