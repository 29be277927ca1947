// Bitmaps from a module's resources.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/res/module.h"
#include "platform/res/resource.h"

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);

// A bitmap resource (type RT_BITMAP, or the text type "BITMAP") of `instance` (nullptr: the program):
// a BMP file or a packed DIB (the info header, the colour table and the bits) of 1, 4, 8, 16, 24 or 32
// bits. A 1-bit picture gives a monochrome bitmap, any other a colour one. The bitmap is a copy: it
// outlives the module (FreeLibrary) and goes with DeleteObject. nullptr when there is no such
// resource or it cannot be read.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
