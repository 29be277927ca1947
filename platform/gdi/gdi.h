// Device contexts, bitmaps, pens, brushes, fonts, regions and text, with Win32's semantics where the
// system relies on them. Everything draws into 32-bit cairo image surfaces (pixels 0x00RRGGBB in
// memory order B, G, R, x; the fourth byte is unspecified); monochrome bitmaps hold black and white in
// the same layout. Window DCs are made by the window manager from surface.h.
//
// Coordinates: a DC maps logical to device coordinates through its world transform (GM_ADVANCED only),
// then its window and viewport origins (MM_TEXT). Blits, fills and text follow any such transform;
// pixel-exact results are promised for translations only.
//
// Text inside the system is GBK; it is converted to UTF-8 for pango here and nowhere else. Face names
// such as "宋体" or "黑体" resolve through fontconfig to an installed font that covers Chinese.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/geometry.h"

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
// The same tag type as the window manager's, so both headers can be included together.
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HRGN__;
using HRGN = HRGN__*;
using HGDIOBJ = void*;

using INT = int;
using ULONG_PTR = UINT_PTR;

// ---- Objects

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Stock objects are never freed (DeleteObject on them succeeds and does nothing).
HGDIOBJ GetStockObject(int index);
// Selecting a bitmap works on memory DCs only, and a bitmap is selected into one DC at a time. A region
// is copied into the DC's clip region and the region's type is returned. Returns the object replaced,
// or nullptr on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// An object still selected into a DC is freed when the last DC lets go of it; its handle is invalid at
// once.
BOOL DeleteObject(HGDIOBJ object);
DWORD GetObjectType(HGDIOBJ object);
// GR_GDIOBJECTS: how many drawing objects (DCs included, stock objects not) the process holds; the
// process argument is ignored (there is only this one).
inline constexpr DWORD GR_GDIOBJECTS = 0;
DWORD GetGuiResources(HANDLE process, DWORD flags);
// BITMAP for bitmaps (bmBits only for DIB sections), LOGFONT for fonts, LOGPEN, LOGBRUSH. With no
// buffer, returns the size needed; else the number of bytes written, 0 on failure.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- Device contexts

// A memory DC holding the stock 1x1 monochrome bitmap, compatible with the screen whatever `dc` is.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Saves the selected objects, colours, modes, origins, transform, current position and clip region.
// Returns the new depth (1 for the first save); RestoreDC takes a depth or a negative count back.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDc);

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHBLT = 0x0800;
// The screen's values (surface.h) for every DC; the screen is never a palette device.
int GetDeviceCaps(HDC dc, int index);

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
// The brush origin is in device coordinates: patterns repeat from there.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

struct XFORM {
    float eM11;
    float eM12;
    float eM21;
    float eM22;
    float eDx;
    float eDy;
};
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr DWORD MWT_IDENTITY = 1;
inline constexpr DWORD MWT_LEFTMULTIPLY = 2;
inline constexpr DWORD MWT_RIGHTMULTIPLY = 3;

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
// Leaving GM_ADVANCED fails while the world transform is not the identity, as on Windows.
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
// GM_ADVANCED only. x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
BOOL SetWorldTransform(HDC dc, const XFORM* xform);
BOOL GetWorldTransform(HDC dc, XFORM* xform);
BOOL ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode);
// Rounds to the nearest integer.
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- Bitmaps

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: the bottom row first
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;

// A bitmap in the format of the bitmap selected into `dc` (a fresh memory DC gives a monochrome one,
// as on Windows; window DCs and nullptr give colour). A zero size gives the stock 1x1 monochrome
// bitmap. The pixels start black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 or 32 bits per pixel, one plane. `bits`, when given, holds the rows top first: 1-bit rows padded to
// 16 bits (a set bit is white), 32-bit rows in the pixel layout above.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 32 bits per pixel, BI_RGB, either row order (a negative height puts the top row first). `bits`
// receives the pixels, which the caller may read and write directly between drawing calls (no flush
// is needed). `section` must be null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Copies rows of the bitmap into `bits` as 24- or 32-bit pixels (rows padded to 4 bytes, in the order
// the header's height sign asks). With no buffer, fills in the header (size, 32 bits) and returns the
// height. Returns the number of rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, BITMAPINFO* info,
              UINT usage);

// ---- Blits

// Ternary raster operations: bits 16..23 hold the result for each combination of pattern (brush),
// source and destination bits; every one of the 256 works.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr DWORD DSTCOPY = 0x00AA0029;
// A quaternary operation for MaskBlt: `fore` where the mask is 1, `back` where it is 0.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) {
    return ((back << 8) & 0xFF000000) | fore;
}

// Between colour and monochrome: a colour source becomes white where it equals the source DC's
// background colour and black elsewhere; a monochrome source or pattern becomes the destination DC's
// text colour for black and its background colour for white. Source pixels outside the source's
// bitmap leave the destination alone. Stretching samples the nearest source pixel; a negative width
// or height mirrors.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// A stretched copy that leaves the destination alone where the source has the key colour.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT keyColor);
// The source through a monochrome mask at (maskX, maskY) of `mask`: the foreground operation of
// MAKEROP4 where the mask is 1 (white), the background one where it is 0; without a mask a BitBlt with
// the foreground operation. Pixels outside the source or the mask are left alone. FALSE (nothing
// drawn) when the destination's transform is more than an integer offset.
BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, HBITMAP mask,
             int maskX, int maskY, DWORD rop4);
// CLR_INVALID outside the DC's clip or bitmap.
COLORREF GetPixel(HDC dc, int x, int y);
// Returns the colour set (black or white on monochrome), or CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// ---- Pens, brushes and shapes

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_PATTERN = 3;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// Width 0 draws one pixel wide.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// The bitmap is copied: it may be deleted afterwards. A monochrome pattern takes the DC's text and
// background colours when drawn.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// One-pixel solid pens draw exactly: from the start point up to, not including, the end point.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Outline with the pen inside the rectangle, inside filled with the brush. With the null pen the filled
// area ends one pixel short on the right and at the bottom, as on Windows.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Corners are quarters of a width x height ellipse.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Polygon(HDC dc, const POINT* points, int count);
// Fill with a brush whatever the selected pen and brush; FrameRect draws a one-pixel border with it.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// ---- Fonts and text

inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_STROKE_PRECIS = 3;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_STROKE_PRECIS = 2;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

struct LOGFONT {
    LONG lfHeight;       // < 0: character height in pixels; > 0: cell height; 0: 12-pixel characters
    LONG lfWidth;        // ignored
    LONG lfEscapement;   // tenths of a degree, counter-clockwise: the direction text runs
    LONG lfOrientation;  // ignored: glyphs turn with the escapement
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // GBK
};

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;

// Lines are the font's cell height apart. DT_VCENTER and DT_BOTTOM act on single lines only. Without
// DT_NOPREFIX "&x" underlines x and "&&" draws "&". DT_CALCRECT draws nothing and sets the rectangle's
// right to its left plus the widest line and its bottom to its top plus the text's height. Returns the
// text's height (with DT_VCENTER or DT_BOTTOM, the offset of its bottom from the rectangle's top), 0 on
// failure. `count` -1: up to the NUL. DrawText does not turn text: the font's escapement is for TextOut.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
// At (x, y), the top-left of the text cell; the font's escapement turns the text around that point.
// With OPAQUE the cell is filled with the background colour first. `count` -1: up to the NUL.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// ETO_OPAQUE fills `rect` with the background colour, ETO_CLIPPED clips the text to it; `dx` is
// ignored (the font's own advances are used). A null or empty text just fills.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// Width of the text on one line, and the font's cell height.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// ---- Regions and clipping

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The pixels whose centres lie inside the polygon, by the fill mode.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// `dest` may be one of the sources. Returns the type of the result, or ERROR.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);
BOOL EqualRgn(HRGN a, HRGN b);

// The DC's clip region is in device coordinates and copied from `region`; nullptr removes it.
int SelectClipRgn(HDC dc, HRGN region);
// Logical coordinates (under a rotation, the rectangle's device bounds are used).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounds of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, RECT* box);
// 1 and a copy in `region` when the DC has a clip region, 0 when it has none, -1 on error.
int GetClipRgn(HDC dc, HRGN region);

#include "platform/gdi/blend.h"
