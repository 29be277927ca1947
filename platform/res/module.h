// Modules loaded at run time: shared objects opened with dlopen. A module built with
// mavo_add_resource_module carries its own resources, found through the module's handle with
// FindResource while it is loaded; after the last FreeLibrary its handle finds nothing.
#pragma once

#include "platform/res/resource.h"

using FARPROC = void (*)();

// The function a resource module exports, which LoadLibrary asks for its table.
inline constexpr char kModuleResourcesSymbol[] = "MavoModuleResources";

// Opens the module at `path` (a system path: '\\' or '/', names without ASCII case, see NativePath).
// Loading a module that is loaded already gives the same handle and counts one more use. nullptr when
// it cannot be opened.
HMODULE LoadLibrary(LPCSTR path);
// A function or object the module exports by name; ordinals are not kept by shared objects, so an
// integer name finds nothing.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// One use less; the last one closes the module. FALSE for a handle that is not a loaded module.
BOOL FreeLibrary(HMODULE module);
