// Screenshots as JPEG files: the screen captured and converted to RGB, and an RGB buffer compressed
// with libjpeg. RGB buffers hold `height` rows of `width` pixels, 3 bytes each (red, green, blue), the
// bottom row first, as device-independent bitmaps keep them.
#pragma once

#include <cstddef>
#include <ctime>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The file name (without ".jpg") of a screenshot taken at `local`: the game's short name, the user id,
// the year and month x 100 + day back to back, and hour x 10000 + minute x 100 + second.
CString ScreenshotFileName(const char* gameName, int userId, const struct tm& local);

// The padded rows (`stride` bytes each) of a 32- or 16-bit (5-5-5) bitmap into `rgb` (width x height x 3
// bytes), row for row. FALSE, with nothing written, for any other depth or bad sizes.
BOOL ConvertScreenBits(const BYTE* bits, int depth, int width, int height, size_t stride, BYTE* rgb);

// Writes the buffer as a JPEG file at `quality` (baseline). FALSE when nothing was written: a null
// buffer, bad sizes, a file that cannot be created (a message box says so), or a libjpeg, write or
// close error (the partial file is removed).
BOOL SaveRgbAsJpeg(const char* path, const BYTE* rgb, int width, int height, int quality);

// Captures the whole screen and saves it with SaveRgbAsJpeg. FALSE when no file was written (a screen
// depth other than 16 or 32 bits among the reasons).
BOOL SaveScreenAsJpeg(const char* path, int quality);
