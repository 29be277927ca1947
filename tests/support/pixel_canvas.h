// A memory DC on a 32-bit colour bitmap, for tests that draw into it and read pixels back as 0x00RRGGBB.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/gdi.h"

inline DWORD Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Filled with one 0x00RRGGBB pixel.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int width, int height, DWORD fill) {
        std::vector<DWORD> pixels(static_cast<size_t>(width) * height, fill);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    DWORD At(int x, int y) const { return Pixel(GetPixel(dc, x, y)); }
};
