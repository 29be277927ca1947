// Child windows covered by a native widget of the display (a web view over a pane).
//
// Child windows have no native window of their own; a native widget placed over one must follow it.
// A marked child is reported to the display backend (DisplayBackend::NativeChildChanged) when it is
// marked and after every change of its place, size or visibility, or of any ancestor's; it is reported
// gone (NativeChildDestroyed) when it is destroyed or unmarked.
#pragma once

#include "platform/user/backend.h"
#include "platform/user/user.h"

// FALSE for a window that is not a child window.
BOOL SetNativeChild(HWND child, BOOL on);
// Where the child is now, as the backend hears it (the window is null when it is not marked).
NativeChildInfo GetNativeChildInfo(HWND child);
