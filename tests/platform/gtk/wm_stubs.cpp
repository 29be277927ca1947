// TEMPORARY until the window manager's display side is in platform_user.
#include "platform/user/backend.h"
// These callbacks drop their arguments, so no input or window change reported through them reaches
// a window procedure.
void DisplayMouseEvent(HWND, UINT, POINT, WPARAM) {}
void DisplayMouseLeave(HWND) {}
void DisplayKeyEvent(HWND, UINT, UINT, LPARAM) {}
void DisplayTextInput(HWND, const char*) {}
void DisplayMoved(HWND, const RECT&) {}
void DisplayCloseRequested(HWND) {}
void DisplayActivated(HWND, bool) {}
static DisplayBackend* g_b;
// Keeps the last pointer given, null included, without owning it.
void SetDisplayBackend(DisplayBackend* b) { g_b = b; }
DisplayBackend* GetDisplayBackend() { return g_b; }
UINT GetStockCursorId(HCURSOR) { return 0; }
