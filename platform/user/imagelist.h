// Image lists: rows of same-sized pictures, each with a mask, added from bitmaps or icons and drawn by
// index; and bitmaps loaded from files.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"
#include "platform/user/user.h"

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_MASK = 0x0010;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct IMAGEINFO {
    HBITMAP hbmImage;  // all images side by side; owned by the list, valid until the next change
    HBITMAP hbmMask;   // white where transparent; null without ILC_MASK
    int Unused1;
    int Unused2;
    RECT rcImage;      // where the image is in the two bitmaps
};

// Images of cx x cy; room for `initial` images, growing by `grow` (at least 1) when full. Pictures are
// kept in full colour whatever ILC_COLOR* asks. Null for a bad size.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// Appends every whole cx-wide image of the bitmap (its top cy rows; a narrower or shorter bitmap is
// refused); the mask (monochrome, white where transparent) may be null. The first new index, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, transparent where the bitmap has `maskColor`.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// The icon scaled to the list's size, transparent where it is mostly transparent; index -1 appends.
// The index it went to, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// A new icon of the image (the caller destroys it); null for a bad index.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// ILD_TRANSPARENT, or ILD_NORMAL with no background colour (CLR_NONE, the default): the masked pixels
// leave the DC alone. ILD_NORMAL with a background colour fills them with it. ILD_MASK draws the mask.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx, dy: the part drawn (0: the whole image; never stretched); background CLR_DEFAULT is the list's,
// CLR_NONE none. The foreground colour is not used.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style);

// ---- Loading images

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
// IMAGE_BITMAP with LR_LOADFROMFILE: a new colour bitmap of a BMP, PNG or JPEG file (system path),
// stretched when cx and cy are given. IMAGE_ICON without LR_LOADFROMFILE: LoadIcon; with it, a new icon
// (DestroyIcon frees it) of the largest image of an .ico file, at its own size. Null otherwise
// or when the file does not load.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
