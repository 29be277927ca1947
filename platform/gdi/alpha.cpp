// AlphaBlend: a blit that mixes the source over the destination by a constant and, with AC_SRC_ALPHA,
// by the source's own premultiplied alpha (the fourth byte of 32-bit pixels, as DIB sections hold it).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

inline uint32_t Channel(uint32_t p, int shift) {
    return (p >> shift) & 0xFF;
}

// a * b / 255, rounded.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    // Rounds without a division: 200 * 128 + 128 is 25728, and (25728 + 100) >> 8 gives 100, for
    // an exact 100.39. 255 * 255 gives exactly 255.
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Works on the three colour channels and leaves the top byte 0, which the caller fills with the
// destination's own value.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t constant, bool perPixel) {
    uint32_t out = 0;
    if (!perPixel) {
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t c = Mul255(Channel(s, shift), constant) + Mul255(Channel(d, shift), 255 - constant);
            out |= std::min<uint32_t>(c, 255) << shift;
        }
        return out;
    }
    // The source colours are already multiplied by their alpha, so they are scaled by the constant
    // alone, while the destination gives way by both. Alpha 128 with constant 128 makes 64,
    // leaving the destination a weight of 191.
    uint32_t alpha = Mul255(s >> 24, constant);
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t c = Mul255(Channel(s, shift), constant) + Mul255(Channel(d, shift), 255 - alpha);
        // The clamp stops a carry into the next channel when a colour exceeds its alpha: source
        // 255 at alpha 128 over 255 sums to 382.
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

}  // namespace

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    Dc* dc = LookupDc(dest);
    Dc* src = LookupDc(source);
    if (!dc || !src || blend.BlendOp != AC_SRC_OVER) return FALSE;
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) return FALSE;
    // Tested before the source rectangle, so an empty blend succeeds wherever that rectangle lies.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;

    // The source rectangle, in source device pixels, must lie inside the source.
    Affine sourceToDevice = DeviceTransform(*src);
    // Rows are copied straight from the source, so its transform may do no more than shift by
    // whole pixels; the destination's may be freer.
    if (!sourceToDevice.IsIntegerTranslation()) return FALSE;
    int sx0 = sourceX + static_cast<int>(sourceToDevice.x0);
    int sy0 = sourceY + static_cast<int>(sourceToDevice.y0);
    PixelView sview = ViewOf(*src);
    if (!sview.origin || sx0 < 0 || sy0 < 0 || sx0 + sourceWidth > sview.width || sy0 + sourceHeight > sview.height)
        return FALSE;
    // A copy, so that a blend within one surface reads what was there before.
    std::vector<uint32_t> pixels(static_cast<size_t>(sourceWidth) * sourceHeight);
    for (int row = 0; row < sourceHeight; ++row)
        memcpy(&pixels[static_cast<size_t>(row) * sourceWidth], sview.Row(sy0 + row) + sx0,
               static_cast<size_t>(sourceWidth) * 4);

    PixelView view = ViewOf(*dc);
    if (!view.origin) return FALSE;
    // The box around the transformed rectangle, cut to what may be drawn; it can hold pixels that
    // the test in the loop rejects.
    RECT bounds = DeviceBounds(*dc, x, y, x + width, y + height);
    Region region = DrawableRegion(*dc).Intersect(bounds);
    if (region.Empty()) return TRUE;
    Affine toLogical = DeviceTransform(*dc).Inverse();
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    uint32_t constant = blend.SourceConstantAlpha;
    for (const RECT& r : region.Rects()) {
        for (int dy = r.top; dy < r.bottom; ++dy) {
            uint32_t* row = view.Row(dy);
            for (int dx = r.left; dx < r.right; ++dx) {
                double lx, ly;
                toLogical.Apply(dx + 0.5, dy + 0.5, &lx, &ly);
                // Decided at the pixel's centre with half-open edges, so two blends that share an
                // edge do not both touch the same pixel.
                if (lx < x || lx >= x + width || ly < y || ly >= y + height) continue;
                // Nearest source column: with 2 source columns over a width of 4, an offset of 2.5
                // gives 1.25, thus column 1. The clamp catches rounding at the edges.
                int u = std::clamp(static_cast<int>(std::floor((lx - x) * sourceWidth / width)), 0, sourceWidth - 1);
                int v = std::clamp(static_cast<int>(std::floor((ly - y) * sourceHeight / height)), 0,
                                   sourceHeight - 1);
                uint32_t s = pixels[static_cast<size_t>(v) * sourceWidth + u];
                row[dx] = Blend(s, row[dx] & 0xFFFFFF, constant, perPixel) | view.alpha;
            }
        }
    }
    MarkDirty(*dc, region.Bounds());
    return TRUE;
}
