// Web views in real windows: WebKitGTK 4.1, on the GTK display's toolkit thread, each view placed in
// the native child slot of its host window.
#pragma once

#include "platform/user/web_engine.h"

// Installs the engine (SetWebEngine) once the GTK display runs; false without it. Views must be gone
// before the display stops.
bool InstallGtkWebEngine();
void UninstallGtkWebEngine();
