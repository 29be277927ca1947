// Window regions and the window move loop.
#pragma once

#include "platform/gdi/gdi.h"

struct HWND__;
using HWND = HWND__*;

inline constexpr unsigned WM_ENTERSIZEMOVE = 0x0231;
inline constexpr unsigned WM_EXITSIZEMOVE = 0x0232;

// The window's shape, in its own coordinates: it is drawn only there and the pointer finds it only
// there (a click outside reaches what lies below). The system owns `region` from now on; nullptr
// takes the shape away. `redraw` repaints the window and what it uncovers.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the shape into `region`: its kind (SIMPLEREGION, COMPLEXREGION, NULLREGION), or ERROR when
// the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);
