// Image lists keep their pictures as plain pixels with a one-bit mask; drawing goes through a colour
// DIB and a monochrome mask with the classic AND/OR blits, so it honours the DC's mapping and clip.
#include "platform/user/imagelist.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdi/image.h"
#include "platform/user/controls_internal.h"
#include "platform/user/internal.h"

// Stores equally sized images one after another in two parallel arrays, colours and mask, so image
// n starts at n * cx * cy and both arrays hold count * cx * cy entries. The add and replace calls
// convert bitmaps or icons into that form, and drawing builds temporary GDI bitmaps from it for
// each call. ImageList_GetImageInfo instead caches strip bitmaps in the list, which must be
// dropped whenever the pixels change. Public calls check the handle against a set of live lists
// first. LoadImage, at the end, loads icons and bitmap files.
struct _IMAGELIST {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // At least 1, because Reserve divides by it.
    int grow = 1;
    // Counted in images and only bookkeeping; the vectors' memory is sized from the real count.
    int capacity = 0;
    int count = 0;
    // CLR_NONE makes a list with a mask draw transparently by default.
    COLORREF background = CLR_NONE;
    std::vector<DWORD> colour;  // 0x00RRGGBB, image after image, each top row first
    std::vector<BYTE> mask;     // 1 where transparent
    // Both strips belong to the list; null means they have not been built since the last change.
    HBITMAP stripImage = nullptr;
    HBITMAP stripMask = nullptr;
};

namespace {

// Guards the set of live lists, not the contents of a list.
std::mutex& ListsLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::unordered_set<_IMAGELIST*>& Lists() {
    static auto* lists = new std::unordered_set<_IMAGELIST*>;
    return *lists;
}

bool Valid(HIMAGELIST list) {
    std::lock_guard<std::mutex> guard(ListsLock());
    return list && Lists().count(list);
}

// Widened before multiplying, so the offsets computed from it are size_t arithmetic too.
size_t ImageSize(const _IMAGELIST& list) { return static_cast<size_t>(list.cx) * list.cy; }

// Must run after every change to the pixels or the count, or ImageList_GetImageInfo would go on
// handing out the old picture. Calling it with no strips built does nothing.
void DropStrips(_IMAGELIST& list) {
    if (list.stripImage) DeleteObject(list.stripImage);
    if (list.stripMask) DeleteObject(list.stripMask);
    list.stripImage = nullptr;
    list.stripMask = nullptr;
}

// Makes room for `more` images, growing by the list's step when full.
void Reserve(_IMAGELIST& list, int more) {
    // The shortfall is rounded up to whole steps: with capacity 4, step 3, 4 images and 2 more, it
    // is 2, which rounds to 3 and gives capacity 7.
    if (list.count + more > list.capacity)
        list.capacity += (list.count + more - list.capacity + list.grow - 1) / list.grow * list.grow;
    size_t wanted = static_cast<size_t>(list.count + more) * ImageSize(list);
    list.colour.reserve(wanted);
    list.mask.reserve(wanted);
}

struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first
};

// Clears the top byte so that comparing with a key colour, or testing a mask pixel for non-zero,
// looks at the colour alone.
bool ReadPixels(HBITMAP bitmap, BitmapPixels* out) {
    if (!platform_detail::ReadBitmapPixels(bitmap, &out->width, &out->height, &out->pixels)) return false;
    for (DWORD& p : out->pixels) p &= 0xFFFFFF;
    return true;
}

// COLORREF has red in the low byte and the DIB pixels have blue there, so RGB(0x10, 0x20, 0x30),
// which is 0x00302010, becomes 0x00102030.
DWORD ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Appends the whole images of `image`; `transparent` tells which pixels the mask hides.
template <typename Transparent>
int AddPixels(_IMAGELIST& list, const BitmapPixels& image, Transparent transparent) {
    // The bitmap must hold at least one whole image. Leftover columns and rows are ignored: a
    // width of 50 with cx 16 gives 3 images and skips the last 2 columns.
    if (image.width < list.cx || image.height < list.cy) return -1;
    int images = image.width / list.cx;
    Reserve(list, images);
    int first = list.count;
    for (int n = 0; n < images; ++n) {
        for (int y = 0; y < list.cy; ++y) {
            for (int x = 0; x < list.cx; ++x) {
                // Position in the source strip, whose rows span all images: for width 48, cx 16,
                // image 1, x 3, y 2 it is 2 * 48 + 16 + 3 = 115.
                size_t at = static_cast<size_t>(y) * image.width + static_cast<size_t>(n) * list.cx + x;
                // Without ILC_MASK the predicate is not asked and each pixel counts as visible.
                bool hidden = (list.flags & ILC_MASK) && transparent(at);
                list.colour.push_back(hidden ? 0 : image.pixels[at]);
                list.mask.push_back(hidden ? 1 : 0);
            }
        }
        ++list.count;
    }
    // The cached strips lack the new images, so they have to be rebuilt on the next request.
    DropStrips(list);
    return first;
}

// A 32-bit top-down DIB section of the size; its pixels in *bits.
HBITMAP MakeDib(int width, int height, DWORD** bits) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    // If creation fails, the pixel pointer stays null, and callers test it before writing.
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<DWORD*>(pixels);
    return bitmap;
}

// A monochrome bitmap, white where `hidden` is 1; rows of width x height from a stride-wide source.
HBITMAP MakeMask(const BYTE* hidden, int width, int height, int stride) {
    // CreateBitmap expects rows padded to 16 bits: width 16 takes 2 bytes, width 17 takes 4.
    size_t rowBytes = static_cast<size_t>((width + 15) / 16) * 2;
    // Starts all black, meaning visible. The leftmost pixel is the highest bit, so a hidden x = 10
    // sets 0x20 in the row's second byte.
    std::vector<BYTE> bits(rowBytes * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (hidden[static_cast<size_t>(y) * stride + x]) bits[y * rowBytes + x / 8] |= BYTE(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, bits.data());
}

// The image's colours with the hidden pixels set to `fill`, as a new colour bitmap of width x height.
HBITMAP MakeColour(const _IMAGELIST& list, int index, int width, int height, DWORD fill) {
    DWORD* bits = nullptr;
    HBITMAP bitmap = MakeDib(width, height, &bits);
    if (!bitmap || !bits) return bitmap;
    const DWORD* colour = &list.colour[index * ImageSize(list)];
    const BYTE* mask = &list.mask[index * ImageSize(list)];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The source row is always cx wide while the target row is only `width` wide, so a
            // cropped draw still reads the right pixels.
            size_t at = static_cast<size_t>(y) * list.cx + x;
            bits[static_cast<size_t>(y) * width + x] = mask[at] ? fill : colour[at];
        }
    return bitmap;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    // The upper bound also keeps one image at no more than 16777216 pixels.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = std::max(grow, 1);
    // The room is only a count; memory follows the images actually added.
    list->capacity = std::clamp(initial, 0, 4096);
    Reserve(*list, 0);
    std::lock_guard<std::mutex> guard(ListsLock());
    Lists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    {
        // Erasing under the lock decides who deletes: of two calls with the same handle, only one
        // finds it and the other returns FALSE.
        std::lock_guard<std::mutex> guard(ListsLock());
        if (!list || !Lists().erase(list)) return FALSE;
    }
    DropStrips(*list);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return Valid(list) ? list->count : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!Valid(list) || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

// The returned bitmaps are the list's own cache: the caller must not delete them, and they stop
// being valid once the list is changed or destroyed.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
    if (!Valid(list) || !info || index < 0 || index >= list->count) return FALSE;
    if (!list->stripImage) {
        int width = list->cx * list->count;
        std::vector<DWORD> strip(static_cast<size_t>(width) * list->cy);
        std::vector<BYTE> hidden(strip.size());
        for (int n = 0; n < list->count; ++n)
            for (int y = 0; y < list->cy; ++y)
                for (int x = 0; x < list->cx; ++x) {
                    // Turns image-after-image storage into one wide picture: with 3 images of 16 x
                    // 16, image 1 at x 3, y 2 moves from 256 + 32 + 3 = 291 to 96 + 16 + 3 = 115.
                    size_t from = n * ImageSize(*list) + static_cast<size_t>(y) * list->cx + x;
                    size_t to = static_cast<size_t>(y) * width + static_cast<size_t>(n) * list->cx + x;
                    strip[to] = list->colour[from];
                    hidden[to] = list->mask[from];
                }
        list->stripImage = CreateBitmap(width, list->cy, 1, 32, strip.data());
        // A list without ILC_MASK reports a null mask bitmap.
        if (list->flags & ILC_MASK) list->stripMask = MakeMask(hidden.data(), width, list->cy, width);
    }
    memset(info, 0, sizeof *info);
    info->hbmImage = list->stripImage;
    info->hbmMask = list->stripMask;
    // The image's cell in the strip: index 2 with 16 x 16 images is left 32, right 48.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    if (!Valid(list)) return -1;
    BitmapPixels colour;
    if (!ReadPixels(image, &colour)) return -1;
    BitmapPixels hidden;
    bool haveMask = mask && ReadPixels(mask, &hidden);
    // A mask that was given but can't be read fails the call; it is not treated as if there were
    // none.
    if (mask && !haveMask) return -1;
    // The mask must cover the whole colour bitmap, since the lambda below reads it at the same x
    // and y.
    if (haveMask && (hidden.width < colour.width || hidden.height < colour.height)) return -1;
    return AddPixels(*list, colour, [&](size_t at) {
        if (!haveMask) return false;
        // The position is split into x and y because the mask may be wider: with colour width 32
        // and mask width 40, position 70 is x 6, y 2, which is 86 in the mask.
        size_t y = at / colour.width, x = at % colour.width;
        return hidden.pixels[y * hidden.width + x] != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    if (!Valid(list)) return -1;
    BitmapPixels colour;
    if (!ReadPixels(image, &colour)) return -1;
    // Only exact matches become transparent, so a pixel one shade off the key stays visible. In a
    // list without ILC_MASK the key has no effect.
    DWORD key = ToPixel(maskColor);
    return AddPixels(*list, colour, [&](size_t at) { return colour.pixels[at] == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    // Index -1 appends; any other accepted index must name an existing image.
    if (!Valid(list) || index < -1 || index >= list->count) return -1;
    SIZE size{};
    // This call is the check of the icon handle; the drawing below scales the icon to the list's
    // image size.
    if (!GetIconSize(icon, &size)) return -1;
    // Drawn over black and over white: the difference gives each pixel's coverage.
    DWORD* onBlack = nullptr;
    DWORD* onWhite = nullptr;
    HBITMAP black = MakeDib(list->cx, list->cy, &onBlack);
    HBITMAP white = MakeDib(list->cx, list->cy, &onWhite);
    HDC dc = CreateCompatibleDC(nullptr);
    bool drawn = black && white && dc && onBlack && onWhite;
    if (drawn) {
        size_t n = ImageSize(*list);
        std::fill(onBlack, onBlack + n, 0u);
        std::fill(onWhite, onWhite + n, 0xFFFFFFu);
        // The DC's first bitmap is kept and put back at the end, because a bitmap still selected
        // into a DC can't be deleted.
        HGDIOBJ old = SelectObject(dc, black);
        drawn = DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL);
        SelectObject(dc, white);
        drawn = drawn && DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL);
        SelectObject(dc, old);
    }
    int result = -1;
    if (drawn) {
        size_t n = ImageSize(*list);
        std::vector<DWORD> colour(n);
        std::vector<BYTE> hidden(n);
        for (size_t i = 0; i < n; ++i) {
            DWORD b = onBlack[i] & 0xFFFFFF, w = onWhite[i] & 0xFFFFFF;
            int spread = 0;
            for (int shift = 0; shift < 24; shift += 8)
                spread += static_cast<int>((w >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            // An opaque pixel looks the same on both grounds, so the spread is 0 and alpha 255; an
            // untouched one differs by 255 in three channels, so 765 / 3 gives alpha 0.
            int alpha = 255 - std::clamp(spread / 3, 0, 255);
            // The mask has one bit, so coverage is cut at half: below 128 the pixel is hidden and
            // its colour stays 0.
            if (alpha < 128 && (list->flags & ILC_MASK)) {
                hidden[i] = 1;
                continue;
            }
            DWORD p = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                // Over black a colour is dimmed by its coverage, and this undoes it: 100 at alpha
                // 128 becomes 199. The floor of 1 avoids dividing by zero in lists without a mask,
                // and the cap below catches results over 255.
                int c = static_cast<int>((b >> shift) & 0xFF) * 255 / std::max(alpha, 1);
                p |= static_cast<DWORD>(std::min(c, 255)) << shift;
            }
            colour[i] = p;
        }
        if (index == -1) {
            Reserve(*list, 1);
            list->colour.insert(list->colour.end(), colour.begin(), colour.end());
            list->mask.insert(list->mask.end(), hidden.begin(), hidden.end());
            // Returns the new image's index and then counts it.
            result = list->count++;
        } else {
            // Replacing overwrites the image in place, so the indexes of the others stay the same.
            std::copy(colour.begin(), colour.end(), list->colour.begin() + index * n);
            std::copy(hidden.begin(), hidden.end(), list->mask.begin() + index * n);
            result = index;
        }
        DropStrips(*list);
    }
    // The cleanup runs on success and failure alike, so each handle is tested before it is
    // released.
    if (dc) DeleteDC(dc);
    if (black) DeleteObject(black);
    if (white) DeleteObject(white);
    return result;
}

// Makes a new icon on each call, which the caller frees with DestroyIcon. For a list without
// ILC_MASK the stored mask is all zero, so the icon comes out fully opaque.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT /*flags*/) {
    if (!Valid(list) || index < 0 || index >= list->count) return nullptr;
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = MakeColour(*list, index, list->cx, list->cy, 0);
    info.hbmMask = MakeMask(&list->mask[index * ImageSize(*list)], list->cx, list->cy, list->cx);
    HICON icon = info.hbmColor && info.hbmMask ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect has read the pixels out by now, so the temporary bitmaps can go whether
    // or not it succeeded.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return icon;
}

// Returns the previous colour. CLR_NONE can mean either that no background was set or that the
// handle is invalid.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
    if (!Valid(list)) return CLR_NONE;
    COLORREF old = list->background;
    list->background = colour;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) { return Valid(list) ? list->background : CLR_NONE; }

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    // Zero sizes mean the whole image, and CLR_DEFAULT picks the list's own background.
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF /*foreground*/, UINT style) {
    if (!Valid(list) || !dc || index < 0 || index >= list->count) return FALSE;
    // dx and dy crop and don't scale: with cx 16, dx 10 draws the left 10 columns and dx 20 draws
    // all 16.
    int width = dx > 0 ? std::min(dx, list->cx) : list->cx;
    int height = dy > 0 ? std::min(dy, list->cy) : list->cy;
    COLORREF fill = background == CLR_DEFAULT ? list->background : background;
    bool masked = list->flags & ILC_MASK;
    // Without a mask there is nothing to see through, so such a list is drawn opaque even with
    // ILD_TRANSPARENT.
    bool transparent = masked && ((style & ILD_TRANSPARENT) || fill == CLR_NONE);
    HDC source = CreateCompatibleDC(dc);
    if (!source) return FALSE;
    BOOL ok = FALSE;
    // A monochrome source takes its colours from the target DC: 0 bits become the text colour and
    // 1 bits the background colour. Black and white are needed for the mask to work in the blits
    // below, and the caller's colours are restored at the end.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const BYTE* hidden = &list->mask[index * ImageSize(*list)];
    if (style & ILD_MASK) {
        HBITMAP mask = MakeMask(hidden, width, height, list->cx);
        HGDIOBJ old = SelectObject(source, mask);
        ok = BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteObject(mask);
    } else if (transparent) {
        HBITMAP mask = MakeMask(hidden, width, height, list->cx);
        HBITMAP colour = MakeColour(*list, index, width, height, 0);
        HGDIOBJ old = SelectObject(source, mask);
        // White mask pixels keep the target and black ones clear it to 0, which leaves a hole in
        // the shape of the image.
        ok = BitBlt(dc, x, y, width, height, source, 0, 0, SRCAND);
        SelectObject(source, colour);
        // The hidden pixels of the colour bitmap are 0, so OR leaves the target there and drops
        // the image's colours into the cleared hole.
        ok = ok && BitBlt(dc, x, y, width, height, source, 0, 0, SRCPAINT);
        SelectObject(source, old);
        DeleteObject(mask);
        DeleteObject(colour);
    } else {
        // CLR_NONE gets here only for a list without a mask, which has no hidden pixels, so the 0
        // used as fill does not show.
        HBITMAP colour = MakeColour(*list, index, width, height, fill == CLR_NONE ? 0 : ToPixel(fill));
        HGDIOBJ old = SelectObject(source, colour);
        ok = BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteObject(colour);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DeleteDC(source);
    return ok;
}

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (!name) return nullptr;
    // Resource icons are the shared ones from LoadIcon, and cx and cy are ignored.
    if (type == IMAGE_ICON && !(flags & LR_LOADFROMFILE)) return LoadIcon(instance, name);
    // An icon from a file is the caller's own and goes away through DestroyIcon. A file needs a
    // real path, so an integer id fails.
    if (type == IMAGE_ICON) return IS_INTRESOURCE(name) ? nullptr : platform_detail::LoadIconFile(name);
    if (type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || IS_INTRESOURCE(name)) return nullptr;
    CxImage picture;
    if (!picture.Load(name, CXIMAGE_FORMAT_BMP)) return nullptr;
    HBITMAP bitmap = picture.MakeBitmap(nullptr);
    // Without a full target size, or when the size already fits, the bitmap is returned as loaded.
    if (!bitmap || cx <= 0 || cy <= 0 ||
        (static_cast<DWORD>(cx) == picture.GetWidth() && static_cast<DWORD>(cy) == picture.GetHeight()))
        return bitmap;
    HBITMAP sized = CreateBitmap(cx, cy, 1, 32, nullptr);
    if (!sized) {
        DeleteObject(bitmap);
        return nullptr;
    }
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, sized);
    StretchBlt(to, 0, 0, cx, cy, from, 0, 0, static_cast<int>(picture.GetWidth()),
               static_cast<int>(picture.GetHeight()), SRCCOPY);
    // Both bitmaps are taken out of their DCs first: one is about to be deleted and the other is
    // returned for the caller to use.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(bitmap);
    return sized;
}
