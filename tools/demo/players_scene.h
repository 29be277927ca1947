// The player list of a table of four with two onlookers, its row menu open; and the quit-request and
// see-cards popups rising from the bottom right of the main window.
#pragma once

#include <string>

#include "platform/gdi/geometry.h"

struct PlayersSceneShot {
    RECT list{};  // the list's window on the screen
    RECT menu{};  // the row menu's
};

// The screenshot (the list and its open menu in one picture) is taken once the menu is on the screen;
// the scene then ends. 0 when it ran, 3 without an X display.
int RunPlayersScene(const std::string& screenshot, PlayersSceneShot* shot = nullptr);
// The quit popup (quit) or the see-cards popup, pictured once it is up; the scene then ends.
// `midRise`: the picture is taken while the popup still rises (two thirds out), else once it is up.
int RunAskPopupScene(bool quit, const std::string& screenshot, RECT* popupRect = nullptr, bool midRise = false);
