// The "controls" scene of mavo_demo: one window with every standard control of the platform, a
// tooltip shown over a button and a popup menu open over the window.
#pragma once

#include <string>

struct ControlsSceneOptions {
    // Written once the window, the tooltip and the open menu are all on the screen; the scene then
    // closes the menu and ends. Empty: the scene stays until its window is closed.
    std::string screenshot;
};

// Shows the scene on the GTK display; the process's exit status (3: no X display).
int RunControlsScene(const ControlsSceneOptions& options);
// The same from mavo_demo's arguments ("controls [--screenshot FILE.png]"); 2 for bad ones.
int RunControlsScene(int argc, char** argv);
