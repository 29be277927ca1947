// Bitmaps of the program's resources and of picture files, as colour bitmaps the caller deletes.
#pragma once

#include "platform/gdi/gdi.h"

// The bitmap resource `id` (type RT_BITMAP) of the program; null when it is missing or unreadable.
HBITMAP LoadResourceBitmap(UINT id);
// A picture file (BMP, PNG or JPEG, a system path); null when it is missing or unreadable.
HBITMAP LoadFileBitmap(const char* path);
