// Resources found by module, type and name, as FindResource finds them. A module's resources are
// tables of bytes compiled into the binary (res/embed.cmake generates them from files at build time);
// each table registers itself with the module it belongs to before main runs.
//
// Names and types are either integers (MAKEINTRESOURCE) or texts compared without ASCII case.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// The same tag type as the window manager's, so both headers can be included together.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;

// An integer resource id passed where a name is expected, as the system's code does.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0;
}

// One embedded resource: a text type or name is used when not null, else the integer.
struct RESOURCE_ENTRY {
    LPCSTR typeName;
    WORD typeId;
    LPCSTR name;
    WORD id;
    const BYTE* data;
    DWORD size;
};

// Adds a table to a module: nullptr is the program itself, any other text names a module that
// GetModuleHandle then finds (compared without ASCII case). A module may hold several tables; an entry
// of an earlier table wins over the same type and name in a later one. The table must live as long as
// the process (generated tables are static data).
void RegisterModuleResources(LPCSTR moduleName, const RESOURCE_ENTRY* entries, size_t count);

// nullptr gives the program's own module (always valid, even with no resources); a name gives the
// module registered under it, or nullptr.
HMODULE GetModuleHandle(LPCSTR moduleName);

// nullptr as module means the program. Returns nullptr when the module has no such resource.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's bytes: static data, valid until the process ends and never freed.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
