// Bitmaps and DIB sections.
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace gdi {

namespace {

// Far beyond any screen; keeps width * height * 4 well inside int.
constexpr int kMaxSide = 16384;

// Rejects zero and negative sides too. At the limit, 16384 * 16384 * 4 is 2^30 bytes, half the
// range of an int.
bool SizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

// Mono bitmaps use the same 32-bit surface and differ only in the flag. The result is not
// registered yet, so it has no handle until the caller passes it to Register. Its pixels start out
// black.
Bitmap* NewBitmap(int width, int height, bool mono) {
    if (!SizeOk(width, height)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface instead of null, so the status has to be checked
    // and that surface released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    Bitmap* bitmap = new Bitmap;
    bitmap->surface = surface;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->mono = mono;
    return bitmap;
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    // A null DC is allowed and gives a colour bitmap; a handle that is not a known DC fails. Only
    // a mono DC makes the result mono.
    Dc* dc = hdc ? LookupDc(hdc) : nullptr;
    if (hdc && !dc) return nullptr;
    // A zero side yields the shared stock bitmap, not a new object and not a failure.
    if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(StockBitmap());
    return static_cast<HBITMAP>(Register(NewBitmap(width, height, dc && IsMono(*dc))));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only single-plane data with 1 or 32 bits a pixel is taken. Without `bits` the bitmap stays
    // black.
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    if (width == 0 || height == 0) return reinterpret_cast<HBITMAP>(StockBitmap());
    Bitmap* bitmap = NewBitmap(width, height, bitsPerPixel == 1);
    if (!bitmap) return nullptr;
    if (bits) {
        unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
        int stride = cairo_image_surface_get_stride(bitmap->surface);
        const unsigned char* in = static_cast<const unsigned char*>(bits);
        for (int y = 0; y < height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(stride) * y);
            if (bitsPerPixel == 32) {
                // The 32-bit input rows are packed at width * 4 bytes, while the destination
                // advances by cairo's own stride.
                memcpy(row, in + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
                continue;
            }
            // Mono input rows are padded to 16 bits: a width of 17 takes (17 + 15) / 16 * 2 = 4
            // bytes. The leftmost pixel is the highest bit, so x = 10 is bit 5 of byte 1. Set bits
            // become white and clear bits black.
            const unsigned char* src = in + static_cast<size_t>(y) * ((width + 15) / 16 * 2);
            for (int x = 0; x < width; ++x) row[x] = (src[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFu : 0u;
        }
        cairo_surface_mark_dirty(bitmap->surface);
    }
    return static_cast<HBITMAP>(Register(bitmap));
}

// Makes a bitmap whose pixels the program can write directly. The DC is not used, and a caller's
// file mapping is refused. The out pointer is cleared first, so it is null after an early refusal.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1) return nullptr;
    int width = h.biWidth;
    bool bottomUp = h.biHeight > 0;
    int height = bottomUp ? h.biHeight : -h.biHeight;
    if (!SizeOk(width, height)) return nullptr;

    Bitmap* bitmap = new Bitmap;
    bitmap->width = width;
    bitmap->height = height;
    // The bitmap owns the pixels, and both the surface and the returned pointer refer into this
    // vector, so it must not be resized or reassigned while they are in use.
    bitmap->dibMemory.assign(static_cast<size_t>(width) * height, 0);
    uint32_t* memory = bitmap->dibMemory.data();
    int stride = width * 4;
    // A bottom-up section is the same memory seen from its last row with a negative stride.
    unsigned char* top = reinterpret_cast<unsigned char*>(memory) +
                         (bottomUp ? static_cast<ptrdiff_t>(stride) * (height - 1) : 0);
    // For 100 by 50 bottom-up, the stride is 400 and `top` lies 19600 bytes in. Cairo's row 0 is
    // then the last row in memory and its row 49 is at offset 0.
    bitmap->surface = cairo_image_surface_create_for_data(top, CAIRO_FORMAT_RGB24, width, height,
                                                          bottomUp ? -stride : stride);
    if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) {
        delete bitmap;
        return nullptr;
    }
    bitmap->dibBits = memory;
    if (bits) *bits = memory;
    return static_cast<HBITMAP>(Register(bitmap));
}

int GetDIBits(HDC, HBITMAP handle, UINT startScan, UINT scanLines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
    Bitmap* bitmap = LookupAs<Bitmap>(handle, Kind::Bitmap);
    if (!bitmap || !info || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // Without a buffer this is a query: the header is filled in as a 32-bit bottom-up bitmap and
    // the height is returned, whatever the header held before.
    if (!bits) {
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = bitmap->width;
        h.biHeight = bitmap->height;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(bitmap->width) * 4 * bitmap->height;
        return bitmap->height;
    }
    // No scaling is done, so the requested width and height must match the bitmap; only the row
    // order and the 24 or 32 bit depth are the caller's choice.
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biCompression != BI_RGB || h.biWidth != bitmap->width)
        return 0;
    bool bottomUp = h.biHeight > 0;
    int height = bottomUp ? h.biHeight : -h.biHeight;
    if (height != bitmap->height || startScan >= static_cast<UINT>(height)) return 0;
    // Asking for 5 lines from scan 8 of a 10-line bitmap gives 2, which is also the return value.
    UINT lines = std::min<UINT>(scanLines, static_cast<UINT>(height) - startScan);
    // DIB rows are padded to four bytes: 5 pixels at 24 bits are 15 bytes, rounded up to 16.
    size_t rowBytes = (static_cast<size_t>(bitmap->width) * h.biBitCount / 8 + 3) / 4 * 4;

    cairo_surface_flush(bitmap->surface);
    const unsigned char* data = cairo_image_surface_get_data(bitmap->surface);
    int stride = cairo_image_surface_get_stride(bitmap->surface);
    unsigned char* out = static_cast<unsigned char*>(bits);
    for (UINT line = 0; line < lines; ++line) {
        // Scan line numbers count from the bottom in a bottom-up DIB.
        UINT scan = startScan + line;
        // `y` counts from the top of the picture, so scan 0 of a 10-line bottom-up request reads
        // row 9. This also holds for bottom-up sections, whose surface has a negative stride;
        // hence the signed offset below.
        int y = bottomUp ? height - 1 - static_cast<int>(scan) : static_cast<int>(scan);
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(stride) * y);
        unsigned char* dst = out + rowBytes * line;
        // Clears the padding bytes, which the pixel loop does not reach at 24 bits.
        memset(dst, 0, rowBytes);
        for (int x = 0; x < bitmap->width; ++x) {
            // RGB24 leaves the top byte undefined, so it is masked to zero before it reaches the
            // caller.
            uint32_t p = row[x] & 0xFFFFFF;
            if (h.biBitCount == 32) {
                memcpy(dst + 4 * x, &p, 4);
            } else {
                dst[3 * x] = p & 0xFF;
                dst[3 * x + 1] = (p >> 8) & 0xFF;
                dst[3 * x + 2] = (p >> 16) & 0xFF;
            }
        }
    }
    return static_cast<int>(lines);
}

// The surface still belongs to the bitmap: no reference is added, so the caller must not destroy
// it or use it after the bitmap is gone.
cairo_surface_t* GetBitmapSurface(HBITMAP handle) {
    Bitmap* bitmap = LookupAs<Bitmap>(handle, Kind::Bitmap);
    return bitmap ? bitmap->surface : nullptr;
}
