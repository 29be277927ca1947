// Changing the system colours for the process.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

// Sets `count` colours (COLOR_* indices) of the process's table; the brushes GetSysColorBrush gives
// are made again in the new colours (the old ones stay valid, in their old colours). Every top-level
// window then gets WM_SYSCOLORCHANGE - sent to the calling thread's windows, posted to other threads'
// - and is invalidated with its children. FALSE, with nothing changed, for a bad index or argument.
BOOL SetSysColors(int count, const int* elements, const COLORREF* colors);
