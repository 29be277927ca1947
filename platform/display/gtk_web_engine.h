// Web views in real windows: WebKitGTK 4.1, on the GTK display's toolkit thread, each view placed in
// the native child slot of its host window.
#pragma once

#include <string>
#include <vector>

#include "platform/user/web_engine.h"

// Installs the engine (SetWebEngine) once the GTK display runs; false without it. Views must be gone
// before the display stops.
bool InstallGtkWebEngine();
void UninstallGtkWebEngine();
// Every page request of the installed engine goes through this proxy ("http://host:port"), but for the
// exempt hosts ("host" or "host:port"). Given before the first view, it holds for every page. False
// without an installed engine.
bool SetGtkWebProxy(const std::string& proxyUri, const std::vector<std::string>& exemptHosts);
