// DrawState and GetIconInfo, drawn through the public GDI calls: an image is first drawn into a memory
// bitmap on white, which gives its shape for the disabled and single-colour looks.
#include "platform/user/drawstate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/user.h"

namespace {

// PSDPxax: the pattern where the monochrome source is black, the destination where it is white.
constexpr DWORD kPaintThroughMask = 0x00B8074A;

// A memory DC with its own bitmap selected, freed together at the end of the scope. The old bitmap
// is selected back first because a bitmap still selected into a DC must not be deleted. Copying is
// off, as two copies would free the same handles.
struct MemoryCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    MemoryCanvas(int width, int height, bool mono) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = mono ? CreateBitmap(width, height, 1, 1, nullptr) : CreateBitmap(width, height, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
};

int TextLength(LPARAM data, WPARAM extra) {
    const char* text = reinterpret_cast<const char*>(data);
    if (!text) return 0;
    return extra ? static_cast<int>(extra) : static_cast<int>(strlen(text));
}

UINT TextFormat(UINT type, UINT flags) {
    UINT format = DT_SINGLELINE | DT_LEFT | DT_TOP;
    if (type != DST_PREFIXTEXT) format |= DT_NOPREFIX;
    if (flags & DSS_RIGHT) format = (format & ~DT_LEFT) | DT_RIGHT;
    return format;
}

// The image's natural size.
bool NaturalSize(HDC dc, UINT type, LPARAM data, WPARAM extra, int* width, int* height) {
    switch (type) {
        case DST_ICON: {
            SIZE size{};
            if (!GetIconSize(reinterpret_cast<HICON>(data), &size)) return false;
            *width = size.cx;
            *height = size.cy;
            return true;
        }
        case DST_BITMAP: {
            BITMAP info{};
            // GetObject returns the number of bytes it filled in, so anything but a bitmap handle
            // is refused here.
            if (GetObject(reinterpret_cast<HBITMAP>(data), sizeof info, &info) != sizeof info) return false;
            *width = info.bmWidth;
            *height = info.bmHeight;
            return true;
        }
        case DST_TEXT:
        case DST_PREFIXTEXT: {
            RECT r{0, 0, 0, 0};
            const char* text = reinterpret_cast<const char*>(data);
            if (!text) return false;
            // DT_CALCRECT draws nothing and grows the empty rectangle to the text's extent. It
            // uses the same prefix rule as the drawing, so a hidden '&' is not counted.
            DrawText(dc, text, TextLength(data, extra), &r, TextFormat(type, 0) | DT_CALCRECT);
            *width = r.right - r.left;
            *height = r.bottom - r.top;
            return true;
        }
        default:
            return false;
    }
}

// Draws the image itself at (x, y); text in the DC's current colours and font.
bool DrawImage(HDC dc, DRAWSTATEPROC callback, UINT type, LPARAM data, WPARAM extra, int x, int y, int width,
               int height, UINT flags) {
    switch (type) {
        case DST_ICON:
            return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(data), width, height, 0, nullptr, DI_NORMAL);
        case DST_BITMAP: {
            HDC source = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(source, reinterpret_cast<HBITMAP>(data));
            // Copied from the top left corner at its own scale: a smaller size crops the bitmap
            // rather than shrinking it. `old` is null when the bitmap could not be selected, and
            // then nothing is copied.
            BOOL done = old && BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
            if (old) SelectObject(source, old);
            DeleteDC(source);
            return done;
        }
        case DST_TEXT:
        case DST_PREFIXTEXT: {
            RECT r{x, y, x + width, y + height};
            int mode = SetBkMode(dc, TRANSPARENT);
            DrawText(dc, reinterpret_cast<const char*>(data), TextLength(data, extra), &r, TextFormat(type, flags));
            SetBkMode(dc, mode);
            return true;
        }
        case DST_COMPLEX: {
            if (!callback) return false;
            POINT oldOrigin{};
            // The callback gets no position, so the origin is moved to make (0, 0) its top left
            // corner, and put back afterwards.
            OffsetViewportOrgEx(dc, x, y, &oldOrigin);
            BOOL done = callback(dc, data, extra, width, height);
            SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
            return done;
        }
        default:
            return false;
    }
}

// Paints `brush` into `dc` at (x, y) wherever the monochrome mask is black.
void PaintShape(HDC dc, HDC mask, int x, int y, int width, int height, HBRUSH brush) {
    // A monochrome source takes the destination DC's text colour for black and its background
    // colour for white. They must be pure black and white here: the raster operation computes ((D
    // ^ P) & S) ^ P, which gives the brush P for S = 0 and leaves D for S all ones. Other colours
    // would mix the two.
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    BitBlt(dc, x, y, width, height, mask, 0, 0, kPaintThroughMask);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
}

}  // namespace

BOOL DrawState(HDC dc, HBRUSH foreground, DRAWSTATEPROC callback, LPARAM data, WPARAM extra, int x, int y,
               int width, int height, UINT flags) {
    if (!dc) return FALSE;
    UINT type = flags & 0x000F;
    if (type > DST_BITMAP) return FALSE;
    // Only the missing dimension is filled in: an icon of 16 x 16 drawn with width 0 and height 20
    // gets 16 x 20. DST_COMPLEX has no size of its own and fails below without both.
    if ((width <= 0 || height <= 0) && type != DST_COMPLEX) {
        int w = 0, h = 0;
        if (!NaturalSize(dc, type, data, extra, &w, &h)) return FALSE;
        if (width <= 0) width = w;
        if (height <= 0) height = h;
    }
    // An image with no extent, such as an empty text, counts as drawn.
    if (width <= 0 || height <= 0) return type == DST_COMPLEX ? FALSE : TRUE;
    bool disabled = flags & DSS_DISABLED;
    bool mono = flags & DSS_MONO;
    if (!disabled && !mono) return DrawImage(dc, callback, type, data, extra, x, y, width, height, flags);

    // The shape: the image drawn in black ink on white, turned monochrome (white stays white).
    MemoryCanvas colour(width, height, false);
    RECT all{0, 0, width, height};
    FillRect(colour.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(colour.dc, GetCurrentObject(dc, OBJ_FONT));
    SetTextColor(colour.dc, RGB(0, 0, 0));
    DrawImage(colour.dc, callback, type, data, extra, 0, 0, width, height, flags);
    SelectObject(colour.dc, oldFont);
    MemoryCanvas mask(width, height, true);
    // In a colour to monochrome blit, pixels equal to the source DC's background colour become
    // white and the rest black, so even a nearly white pixel belongs to the shape.
    SetBkColor(colour.dc, RGB(255, 255, 255));
    BitBlt(mask.dc, 0, 0, width, height, colour.dc, 0, 0, SRCCOPY);

    // DSS_MONO wins when both flags are set.
    if (mono) {
        HBRUSH brush = foreground ? foreground : static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
        PaintShape(dc, mask.dc, x, y, width, height, brush);
        return TRUE;
    }
    // The light copy goes first so that the dark one covers it where they overlap and only a light
    // rim shows at the right and bottom.
    PaintShape(dc, mask.dc, x + 1, y + 1, width, height, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    PaintShape(dc, mask.dc, x, y, width, height, GetSysColorBrush(COLOR_BTNSHADOW));
    return TRUE;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    SIZE size{};
    if (!info || !GetIconSize(icon, &size) || size.cx <= 0 || size.cy <= 0) return FALSE;
    int width = size.cx, height = size.cy;
    // Drawn over black and over white: where the two agree the icon is opaque, where they differ by
    // everything it is transparent.
    std::vector<uint32_t> onBlack, onWhite;
    for (int pass = 0; pass < 2; ++pass) {
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = width;
        // Negative height asks for a top-down bitmap, so that row y starts at y * width; 32-bit
        // rows need no padding.
        header.bmiHeader.biHeight = -height;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!dib) return FALSE;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, dib);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(pass == 0 ? BLACK_BRUSH : WHITE_BRUSH)));
        DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
        const uint32_t* pixels = static_cast<const uint32_t*>(bits);
        (pass == 0 ? onBlack : onWhite).assign(pixels, pixels + static_cast<size_t>(width) * height);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    std::vector<uint32_t> colour(onBlack.size());
    // CreateBitmap expects rows padded to 16 bits: a width of 20 gives (20 + 15) / 16 * 2 = 4
    // bytes.
    int maskStride = (width + 15) / 16 * 2;
    std::vector<uint8_t> mask(static_cast<size_t>(maskStride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            uint32_t b = onBlack[i] & 0xFFFFFF, w = onWhite[i] & 0xFFFFFF;
            // The largest channel difference is 255 - alpha.
            int spread = 0;
            for (int shift = 0; shift < 24; shift += 8)
                spread = std::max(spread, static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            // A channel c at alpha a reads c * a / 255 on black and 255 - a more on white. With c
            // = 100 and a = 192 that is 75 and 138, a spread of 63, and 255 - 63 gives 192 back.
            int alpha = 255 - spread;
            // A one-bit mask has no partial transparency, so pixels under half opacity become
            // transparent. This also keeps zero out of the division below.
            if (alpha < 128) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
                mask[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                colour[i] = 0;
                continue;
            }
            uint32_t c = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                // Undoes the blend with black: 75 * 255 / 192 gives 99, one off the original 100
                // through rounding. The cap below stops a result over 255 from spilling into the
                // next channel.
                int v = static_cast<int>((b >> shift) & 0xFF) * 255 / alpha;
                c |= static_cast<uint32_t>(std::min(v, 255)) << shift;
            }
            colour[i] = c;
        }
    info->fIcon = TRUE;
    info->xHotspot = static_cast<DWORD>(width / 2);
    info->yHotspot = static_cast<DWORD>(height / 2);
    info->hbmColor = CreateBitmap(width, height, 1, 32, colour.data());
    info->hbmMask = CreateBitmap(width, height, 1, 1, mask.data());
    // Both bitmaps or neither: on failure the caller has nothing to delete.
    if (!info->hbmColor || !info->hbmMask) {
        if (info->hbmColor) DeleteObject(info->hbmColor);
        if (info->hbmMask) DeleteObject(info->hbmMask);
        info->hbmColor = info->hbmMask = nullptr;
        return FALSE;
    }
    return TRUE;
}
