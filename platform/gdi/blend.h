// Mixing modes of the DCs: the binary raster operation of lines and shapes (SetROP2) and blits that
// blend with an alpha (AlphaBlend).
#pragma once

#include "platform/base/types.h"

struct HDC__;
using HDC = HDC__*;

inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// How one-pixel lines (LineTo, Polyline, the outline of Polygon) and Rectangle, outline and inside,
// combine their pen or brush with the pixels below. Returns the previous mode, 0 for a bad DC or mode.
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp;              // AC_SRC_OVER
    BYTE BlendFlags;           // 0
    BYTE SourceConstantAlpha;  // 0 (transparent) .. 255 (opaque), applied to every source pixel
    BYTE AlphaFormat;          // AC_SRC_ALPHA: the source's fourth byte is its alpha, colours premultiplied
};

// Blends the source rectangle over the destination, stretched by nearest pixel when the sizes differ:
// d = s * a + d * (1 - a) per channel with a = SourceConstantAlpha / 255, or, with AC_SRC_ALPHA,
// d = s * c + d * (1 - alpha(s) * c) where c = SourceConstantAlpha / 255. Fails for negative sizes and
// a source rectangle outside the source bitmap, as on Windows.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
