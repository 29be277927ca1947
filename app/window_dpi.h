// Moving windows by layout values given at 96 dpi.
#pragma once

#include "platform/user/user.h"

// MoveWindow with x and width scaled by the screen's horizontal dots per inch / 96 and y and height by
// the vertical ones, each truncated toward zero. The factors are read from the screen at every call
// (ReadScreenDpi), unlike ScaleX and ScaleY, which keep theirs.
BOOL MoveWindowDpi(HWND window, int x, int y, int width, int height, BOOL repaint);

// Makes the screen's device context the source of ScaleX, ScaleY and MoveWindowDpi (GetDeviceCaps
// LOGPIXELSX and LOGPIXELSY, which the display sets from the screen when it starts). Called at start-up,
// once the display is up.
void ConnectScreenDpiToDisplay();
