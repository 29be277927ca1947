// The raster engine: BitBlt, StretchBlt, PatBlt, TransparentBlt and pixel access. Every destination
// pixel whose centre falls in the destination rectangle (under the DC's transform) takes the source
// pixel that its centre maps to, and the raster operation combines pattern, source and destination.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace gdi {

namespace {

// Selects the colour bits. The fourth byte is kept out of raster operations and comparisons, and
// is set from the view's alpha on writing.
constexpr uint32_t kRgb = 0xFFFFFF;

// Bit n of the operation index is the result for pattern bit (n >> 2), source bit (n >> 1) & 1 and
// destination bit n & 1.
inline uint32_t Rop3(uint8_t op, uint32_t p, uint32_t s, uint32_t d) {
    // Shortcuts for common codes, equal to the general form below in the colour bits. Inverted
    // results carry set bits in the top byte, so callers mask with kRgb.
    switch (op) {
        case 0xCC:
            return s;
        case 0x88:
            return s & d;
        case 0xEE:
            return s | d;
        case 0x66:
            return s ^ d;
        case 0x33:
            return ~s;
        case 0xBB:
            return ~s | d;
        case 0xF0:
            return p;
        case 0x00:
            return 0;
        case 0xFF:
            return kRgb;
        case 0x55:
            return ~d;
        case 0x5A:
            return p ^ d;
        default:
            break;
    }
    // One term per bit of the code, applied to all pixel bits at once. Code 0x22 has bits 1 and 5:
    // (~p & ~s & d) | (p & ~s & d), which is ~s & d.
    uint32_t r = 0;
    if (op & 0x01) r |= ~p & ~s & ~d;
    if (op & 0x02) r |= ~p & ~s & d;
    if (op & 0x04) r |= ~p & s & ~d;
    if (op & 0x08) r |= ~p & s & d;
    if (op & 0x10) r |= p & ~s & ~d;
    if (op & 0x20) r |= p & ~s & d;
    if (op & 0x40) r |= p & s & ~d;
    if (op & 0x80) r |= p & s & d;
    return r;
}

// The source matters when flipping its bit changes a result, so the shift by 2 lines up entries
// that differ in the source alone. 0xCC gives 0x33 and needs it; 0x5A gives 0 and does not.
bool NeedsSource(uint8_t op) {
    return ((op >> 2) ^ op) & 0x33;
}
// The same test for the pattern, whose two halves lie 4 bits apart: 0xF0 gives 0x0F and needs one,
// 0xCC gives 0.
bool NeedsPattern(uint8_t op) {
    return ((op >> 4) ^ op) & 0x0F;
}

// Where source pixels come from, already in the destination's format rules.
struct Source {
    // Points into the source surface or into `copy` below. In the second case a copied Source
    // would still point at the first one's buffer, so set it up in place.
    const uint32_t* origin = nullptr;
    // Counted in pixels, not bytes, as in the views.
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    bool mono = false;
    uint32_t bk = 0;             // the source DC's background, for colour to monochrome
    std::vector<uint32_t> copy;  // when source and destination share a surface
};

// Either one colour, or a tile repeated in both directions from `org`, which is subtracted from
// device coordinates.
struct Pattern {
    bool solid = true;
    uint32_t color = 0;
    const uint32_t* origin = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    bool mono = false;
    POINT org{0, 0};
};

// The remainder for a positive b that stays in 0 .. b - 1 left of the origin too: -1 with 8 gives
// 7, where % alone gives -1 and would index before the tile.
int FloorMod(int a, int b) {
    int m = a % b;
    return m < 0 ? m + b : m;
}

// The state of one blit. Build it for a DC and operation, set the use flags, run SetUpSource and
// SetUpPattern as those flags need, set the key, then call Run or RunMasked. It refers to the DC,
// which has to outlive it.
struct Engine {
    Dc& dst;
    PixelView view;
    bool dstMono;
    uint32_t textPixel;  // destination text and background colours, for monochrome sources
    uint32_t bkPixel;
    uint8_t op;
    bool useSource = false;
    Source src;
    bool usePattern = false;
    Pattern pat;
    // With this set, source pixels equal to `key` leave the destination as it is. The comparison
    // uses the raw source value, before conversion between monochrome and colour.
    bool keyed = false;
    uint32_t key = 0;
    Dc* srcDc = nullptr;  // MaskBlt's source, for its transform

    // The view may come out without an origin; Run and RunMasked test for that before touching
    // pixels.
    explicit Engine(Dc& d, uint8_t rop) : dst(d), view(ViewOf(d)), dstMono(IsMono(d)), op(rop) {
        textPixel = DevicePixel(d, d.state.textColor);
        bkPixel = DevicePixel(d, d.state.bkColor);
    }

    // Source pixel at source device (x, y) in the destination's format, or false when outside.
    bool SourcePixel(int x, int y, uint32_t* out, uint32_t* raw) const {
        // The caller skips the pixel on false, so parts of the destination beyond the source keep
        // their contents.
        if (x < 0 || y < 0 || x >= src.width || y >= src.height) return false;
        uint32_t s = src.origin[src.stride * y + x] & kRgb;
        *raw = s;
        // Formats that match pass through. From monochrome, set pixels take the destination's
        // background colour and clear ones its text colour; to monochrome, the source's background
        // becomes white and other colours black.
        if (src.mono == dstMono)
            *out = s;
        else if (src.mono)
            *out = s ? bkPixel : textPixel;
        else
            *out = s == src.bk ? kRgb : 0;
        return true;
    }

    uint32_t PatternPixel(int x, int y) const {
        if (pat.solid) return pat.color;
        // Wraps device coordinates into the tile: with `org.x` 3 and a width of 8, column 1 is
        // offset -2 and reads tile column 6.
        uint32_t p = pat.origin[pat.stride * FloorMod(y - pat.org.y, pat.height) +
                                FloorMod(x - pat.org.x, pat.width)] &
                     kRgb;
        if (pat.mono == dstMono) return p;
        if (pat.mono) return p ? bkPixel : textPixel;
        // A colour tile on a monochrome destination: the destination DC's background colour gives
        // white, the rest black.
        return p == PixelFromColor(dst.state.bkColor) ? kRgb : 0;
    }

    void Put(int x, int y, uint32_t s) {
        uint32_t* px = view.Row(y) + x;
        // Without a pattern 0 stands in, which is harmless because the operation was found not to
        // depend on it.
        uint32_t p = usePattern ? PatternPixel(x, y) : 0;
        *px = (Rop3(op, p, s, *px & kRgb) & kRgb) | view.alpha;
    }
};

bool SetUpPattern(Engine& engine, Brush* brush) {
    // False means there is nothing to paint with. The callers turn that into success without
    // drawing, not into an error.
    if (!brush || brush->style == BS_NULL) return false;
    Pattern& pat = engine.pat;
    pat.org = engine.dst.state.brushOrg;
    if (brush->style == BS_PATTERN && brush->pattern) {
        // The tile is read straight from memory, so pending cairo drawing has to land there first.
        cairo_surface_flush(brush->pattern);
        pat.solid = false;
        pat.origin = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(brush->pattern));
        pat.stride = cairo_image_surface_get_stride(brush->pattern) / 4;
        pat.width = cairo_image_surface_get_width(brush->pattern);
        pat.height = cairo_image_surface_get_height(brush->pattern);
        pat.mono = brush->patternMono;
    } else {
        // Styles other than a usable pattern are painted as the brush's single colour.
        pat.color = DevicePixel(engine.dst, brush->color);
    }
    return true;
}

void SetUpSource(Engine& engine, Dc& source) {
    PixelView view = ViewOf(source);
    Source& src = engine.src;
    src.width = view.width;
    src.height = view.height;
    src.mono = IsMono(source);
    // Taken from the source DC, not the destination, as this colour decides what turns white in a
    // monochrome result.
    src.bk = PixelFromColor(source.state.bkColor);
    if (source.surface == engine.dst.surface) {
        // Overlapping copies within one surface read what was there before the blit.
        src.copy.resize(static_cast<size_t>(view.width) * view.height);
        for (int y = 0; y < view.height; ++y)
            memcpy(&src.copy[static_cast<size_t>(y) * view.width], view.Row(y),
                   static_cast<size_t>(view.width) * 4);
        // The copy packs its rows without padding, so the stride equals the width. It covers the
        // whole surface, and source coordinates need no adjustment.
        src.origin = src.copy.data();
        src.stride = view.width;
    } else {
        src.origin = view.origin;
        src.stride = view.stride;
    }
}

struct Box {
    double x, y, w, h;  // logical; a negative size mirrors
};

// One destination row [x0, x1) of a blit whose source is the destination shifted by (dx, dy); the
// same results as the per-pixel path, with the operation chosen once per row.
template <typename Combine>
void CombineRow(Engine& engine, uint32_t* row, const uint32_t* srow, int x0, int x1, int y, Combine combine) {
    // `srow` is already shifted, so index x means the same destination column in both rows. It is
    // null for operations without a source, and s then stays 0.
    const Source& src = engine.src;
    const bool convert = engine.useSource && src.mono != engine.dstMono;
    const uint32_t alpha = engine.view.alpha;
    for (int x = x0; x < x1; ++x) {
        uint32_t s = 0, raw = 0;
        if (srow) {
            raw = srow[x] & kRgb;
            s = !convert ? raw : src.mono ? (raw ? engine.bkPixel : engine.textPixel) : (raw == src.bk ? kRgb : 0);
            // Skips before the write, so a keyed pixel keeps even its fourth byte.
            if (engine.keyed && raw == engine.key) continue;
        }
        uint32_t p = engine.usePattern ? engine.PatternPixel(x, y) : 0;
        row[x] = (combine(p, s, row[x] & kRgb) & kRgb) | alpha;
    }
}

// Vectorised: whole-frame fills and copies run through here.
[[gnu::optimize("tree-vectorize")]] void RunRow(Engine& engine, int x0, int x1, int y, int dx, int dy) {
    const uint32_t* srow = nullptr;
    if (engine.useSource) {
        const int sy = y + dy;
        // A row that falls outside the source leaves the destination row alone, as SourcePixel
        // does for single pixels.
        if (sy < 0 || sy >= engine.src.height) return;
        // Keeps x + dx inside the source: with dx -10 and a source 50 wide, x is limited to 10 ..
        // 59.
        x0 = std::max(x0, -dx);
        x1 = std::min(x1, engine.src.width - dx);
        if (x0 >= x1) return;
        srow = engine.src.origin + engine.src.stride * sy + dx;
    }
    uint32_t* row = engine.view.Row(y);
    const uint32_t alpha = engine.view.alpha;
    // A straight copy needs equal formats, no key and no pattern; otherwise the row goes on to the
    // general loop.
    const bool plainSource = srow && !engine.keyed && !engine.usePattern && engine.src.mono == engine.dstMono;
    if (plainSource && engine.op == 0xCC) {
        for (int x = x0; x < x1; ++x) row[x] = (srow[x] & kRgb) | alpha;
        return;
    }
    // Black needs neither input, so the row is filled with the alpha byte alone.
    if (!srow && !engine.usePattern && engine.op == 0x00) {
        for (int x = x0; x < x1; ++x) row[x] = alpha;
        return;
    }
    if (!srow && engine.usePattern && engine.pat.solid && engine.op == 0xF0) {
        const uint32_t fill = (engine.pat.color & kRgb) | alpha;
        for (int x = x0; x < x1; ++x) row[x] = fill;
        return;
    }
    // Passing a lambda per operation moves the choice out of the pixel loop. SRCCOPY reaches this
    // point when it is keyed or converts between monochrome and colour.
    switch (engine.op) {
        case 0x88:
            CombineRow(engine, row, srow, x0, x1, y, [](uint32_t, uint32_t s, uint32_t d) { return s & d; });
            break;
        case 0xEE:
            CombineRow(engine, row, srow, x0, x1, y, [](uint32_t, uint32_t s, uint32_t d) { return s | d; });
            break;
        case 0xCC:
            CombineRow(engine, row, srow, x0, x1, y, [](uint32_t, uint32_t s, uint32_t) { return s; });
            break;
        default: {
            const uint8_t op = engine.op;
            CombineRow(engine, row, srow, x0, x1, y, [op](uint32_t p, uint32_t s, uint32_t d) { return Rop3(op, p, s, d); });
            break;
        }
    }
}

// Runs the engine over the destination box. `source` is the source box (logical coordinates of
// `sourceDc`) when the operation reads a source.
BOOL Run(Engine& engine, const Box& dest, Dc* sourceDc, const Box& source) {
    Dc& dc = engine.dst;
    // Order matters for the result: a DC without pixels fails even for an empty box, while an
    // empty box or one wholly clipped away succeeds.
    if (!engine.view.origin) return FALSE;
    if (dest.w == 0 || dest.h == 0) return TRUE;
    // Puts the edges in order for a negative size: x 100 with width -20 covers 80 to 100. `dest`
    // itself keeps its sign for the mapping below.
    double left = std::min(dest.x, dest.x + dest.w), right = std::max(dest.x, dest.x + dest.w);
    double top = std::min(dest.y, dest.y + dest.h), bottom = std::max(dest.y, dest.y + dest.h);
    RECT bounds = DeviceBounds(dc, left, top, right, bottom);
    Region region = DrawableRegion(dc).Intersect(bounds);
    if (region.Empty()) return TRUE;

    Affine toDevice = DeviceTransform(dc);
    Affine toLogical = toDevice.Inverse();
    Affine sourceToDevice = sourceDc ? DeviceTransform(*sourceDc) : Affine{};
    // Row copying needs whole-pixel shifts on both sides, whole coordinates, equal sizes and no
    // mirroring. Without a source just the destination's conditions count.
    bool same = toDevice.IsIntegerTranslation() && dest.w > 0 && dest.h > 0 && dest.x == std::floor(dest.x) &&
                dest.y == std::floor(dest.y) &&
                (!engine.useSource ||
                 (sourceToDevice.IsIntegerTranslation() && source.w == dest.w && source.h == dest.h &&
                  source.x == std::floor(source.x) && source.y == std::floor(source.y)));
    // With a destination shift of 5, dest.x 30 and an unshifted source starting at 0, dx is -35,
    // so device column 35 reads source column 0.
    if (same) {
        // Pure offsets: whole rows at a time, the source row clipped once.
        const int dx = static_cast<int>(-toDevice.x0 - dest.x + source.x + sourceToDevice.x0);
        const int dy = static_cast<int>(-toDevice.y0 - dest.y + source.y + sourceToDevice.y0);
        for (const RECT& r : region.Rects())
            for (int y = r.top; y < r.bottom; ++y) RunRow(engine, r.left, r.right, y, dx, dy);
        MarkDirty(dc, region.Bounds());
        return TRUE;
    }
    for (const RECT& r : region.Rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                uint32_t s = 0, raw = 0;
                if (same) {
                    if (engine.useSource) {
                        // Pure offsets: the source device pixel is the destination's, shifted.
                        int sx = static_cast<int>(x - toDevice.x0 - dest.x + source.x + sourceToDevice.x0);
                        int sy = static_cast<int>(y - toDevice.y0 - dest.y + source.y + sourceToDevice.y0);
                        if (!engine.SourcePixel(sx, sy, &s, &raw)) continue;
                    }
                } else {
                    double lx, ly;
                    toLogical.Apply(x + 0.5, y + 0.5, &lx, &ly);
                    // The bounds are those of a box around the transformed rectangle, so under a
                    // rotation some centres lie outside it. Half-open edges give a shared border
                    // to one of two adjoining blits.
                    if (lx < left || lx >= right || ly < top || ly >= bottom) continue;
                    if (engine.useSource) {
                        // The fraction runs from dest.x even for a negative size, which mirrors:
                        // with x 100, width -20 and 20 source columns, 99.5 gives u 0.025 and
                        // source column 0, and 80.5 gives column 19.
                        double u = (lx - dest.x) / dest.w, v = (ly - dest.y) / dest.h;
                        double sx, sy;
                        sourceToDevice.Apply(source.x + u * source.w, source.y + v * source.h, &sx, &sy);
                        // Floor, not truncation: -0.3 has to become -1 and be rejected as outside,
                        // where a plain cast would yield column 0.
                        if (!engine.SourcePixel(static_cast<int>(std::floor(sx)),
                                                static_cast<int>(std::floor(sy)), &s, &raw))
                            continue;
                    }
                }
                if (engine.keyed && raw == engine.key) continue;
                engine.Put(x, y, s);
            }
        }
    }
    // Reports the box around the drawn region, which may include pixels that were skipped.
    MarkDirty(dc, region.Bounds());
    return TRUE;
}

}  // namespace

// MaskBlt's engine: `engine` carries the foreground operation; `back` is the background one.
[[gnu::optimize("tree-vectorize")]] BOOL RunMasked(Engine& engine, uint8_t back, int x, int y, int width, int height, int sourceX, int sourceY,
               cairo_surface_t* mask, int maskX, int maskY) {
    Dc& dc = engine.dst;
    // An empty or negative size counts as done, even on a DC without pixels; a real size on such a
    // DC fails.
    if (!engine.view.origin || width <= 0 || height <= 0) return width > 0 && height > 0 ? FALSE : TRUE;
    Affine toDevice = DeviceTransform(dc);
    // `srcDc` must be set whenever `useSource` is, since it is dereferenced here.
    Affine sourceToDevice = engine.useSource ? DeviceTransform(*engine.srcDc) : Affine{};
    // Source, mask and destination are walked in step, pixel for pixel, so scaling or rotation
    // cannot be served and fails.
    if (!toDevice.IsIntegerTranslation() || (engine.useSource && !sourceToDevice.IsIntegerTranslation()))
        return FALSE;
    RECT bounds = DeviceBounds(dc, x, y, x + width, y + height);
    Region region = DrawableRegion(dc).Intersect(bounds);
    if (region.Empty()) return TRUE;
    cairo_surface_flush(mask);
    const auto* maskOrigin = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(mask));
    const ptrdiff_t maskStride = cairo_image_surface_get_stride(mask) / 4;
    const int maskW = cairo_image_surface_get_width(mask), maskH = cairo_image_surface_get_height(mask);
    // The device position of the destination corner. The offsets below turn a device column into a
    // source or mask column: for ox 40 and maskX 8, mdx is -32, so column 40 reads mask column 8.
    const int ox = static_cast<int>(toDevice.x0) + x, oy = static_cast<int>(toDevice.y0) + y;
    const int sdx = sourceX + static_cast<int>(sourceToDevice.x0) - ox;
    const int sdy = sourceY + static_cast<int>(sourceToDevice.y0) - oy;
    const int mdx = maskX - ox, mdy = maskY - oy;
    const uint8_t fore = engine.op;
    const Source& src = engine.src;
    const bool convert = engine.useSource && src.mono != engine.dstMono;
    const uint32_t alpha = engine.view.alpha;
    for (const RECT& r : region.Rects())
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const int my = dy + mdy;
            // Beyond the mask neither operation applies, and the destination stays.
            if (my < 0 || my >= maskH) continue;
            int x0 = std::max<int>(r.left, -mdx), x1 = std::min<int>(r.right, maskW - mdx);
            const uint32_t* srow = nullptr;
            if (engine.useSource) {
                const int sy = dy + sdy;
                if (sy < 0 || sy >= src.height) continue;
                // Narrows the span again so that both mask and source cover it. It may end up
                // empty, with x1 at or below x0, and the loops then do nothing.
                x0 = std::max(x0, -sdx);
                x1 = std::min(x1, src.width - sdx);
                srow = src.origin + src.stride * sy + sdx;
            }
            const uint32_t* mrow = maskOrigin + maskStride * my + mdx;
            uint32_t* row = engine.view.Row(dy);
            // 0xAA keeps the destination and 0xCC copies the source, so this pair copies where the
            // mask is zero. It needs a source in the destination's format.
            if (srow && !convert && !engine.usePattern && fore == 0xAA && back == 0xCC) {
                // The transparent copy of cards and pictures, without a branch per pixel.
                for (int dx = x0; dx < x1; ++dx) {
                    // All ones where the mask is set and 0 where it is clear, so the next line
                    // picks the old pixel or the source pixel with plain bit operations.
                    const uint32_t keep = 0u - static_cast<uint32_t>((mrow[dx] & kRgb) != 0);
                    row[dx] = (row[dx] & keep) | (((srow[dx] & kRgb) | alpha) & ~keep);
                }
                continue;
            }
            for (int dx = x0; dx < x1; ++dx) {
                // A set mask pixel selects the foreground operation, a zero one the background
                // operation.
                const uint8_t op = (mrow[dx] & kRgb) ? fore : back;
                // 0xAA yields the destination itself, so the write can be left out.
                if (op == 0xAA) continue;
                uint32_t s = 0;
                if (srow) {
                    const uint32_t raw = srow[dx] & kRgb;
                    s = !convert ? raw : src.mono ? (raw ? engine.bkPixel : engine.textPixel) : (raw == src.bk ? kRgb : 0);
                }
                if (op == 0xCC) {
                    row[dx] = s | alpha;
                    continue;
                }
                const uint32_t p = engine.usePattern ? engine.PatternPixel(dx, dy) : 0;
                row[dx] = (Rop3(op, p, s, row[dx] & kRgb) & kRgb) | alpha;
            }
        }
    MarkDirty(dc, region.Bounds());
    return TRUE;
}

// Fills edges given in logical units, without a source: an operation that reads one sees 0 for it.
// A missing or null-style brush succeeds without drawing if the operation needs a pattern.
BOOL FillWithBrush(Dc& dc, double left, double top, double right, double bottom, Brush* brush, uint8_t rop) {
    Engine engine(dc, rop);
    engine.usePattern = NeedsPattern(rop);
    if (engine.usePattern && !SetUpPattern(engine, brush)) return TRUE;
    return Run(engine, {left, top, right - left, bottom - top}, nullptr, {});
}

}  // namespace gdi

using namespace gdi;

namespace {

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
          DWORD rop, bool keyed, UINT key) {
    Dc* dc = LookupDc(dest);
    if (!dc) return FALSE;
    // The operation index sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
    uint8_t op = static_cast<uint8_t>((rop >> 16) & 0xFF);
    Engine engine(*dc, op);
    // A keyed blit needs source pixels for the comparison, whatever the operation reads.
    engine.useSource = keyed || NeedsSource(op);
    engine.usePattern = NeedsPattern(op);
    Dc* src = nullptr;
    if (engine.useSource) {
        // Looked up just when needed, so a null source is fine for operations that use pattern and
        // destination alone.
        src = LookupDc(source);
        if (!src) return FALSE;
        SetUpSource(engine, *src);
        if (!engine.src.origin) return FALSE;
    }
    // Comes after the source checks, so a bad source DC fails even when there is no brush to paint
    // with.
    if (engine.usePattern && !SetUpPattern(engine, dc->state.brush)) return TRUE;
    engine.keyed = keyed;
    engine.key = PixelFromColor(key & 0xFFFFFF);
    return Run(engine, {double(x), double(y), double(width), double(height)}, src,
               {double(sx), double(sy), double(sw), double(sh)});
}

}  // namespace

// Both boxes get the same signed size, so a negative width copies the span to the left of x
// without mirroring it.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return Blit(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop, false, 0);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    // An empty source box fails here, whereas an empty destination box goes on to Run and
    // succeeds.
    if (sourceWidth == 0 || sourceHeight == 0) return FALSE;
    return Blit(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop, false,
                0);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    uint8_t op = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // No source DC exists here, so an operation that depends on one is refused: 0xF0 passes, 0xCC
    // does not.
    if (NeedsSource(op)) return FALSE;
    return Blit(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false, 0);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT keyColor) {
    // Stricter than StretchBlt: negative sizes fail here instead of mirroring, and so does an
    // empty destination.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    return Blit(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY, true,
                keyColor);
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, HBITMAP mask,
             int maskX, int maskY, DWORD rop4) {
    const DWORD fore = rop4 & 0x00FFFFFF;
    // Without a mask the foreground operation covers the whole rectangle and the background byte
    // is ignored.
    if (!mask) return BitBlt(dest, x, y, width, height, source, sourceX, sourceY, fore);
    Dc* dc = LookupDc(dest);
    cairo_surface_t* maskSurface = GetBitmapSurface(mask);
    if (!dc || !maskSurface) return FALSE;
    const uint8_t foreOp = static_cast<uint8_t>((fore >> 16) & 0xFF);
    // The top byte is the background operation: 0xAACC0020 copies the source where the mask is set
    // and keeps the destination elsewhere.
    const uint8_t backOp = static_cast<uint8_t>((rop4 >> 24) & 0xFF);
    Engine engine(*dc, foreOp);
    // Either operation may be chosen at a pixel, so an input is prepared when at least one of the
    // two reads it.
    engine.useSource = NeedsSource(foreOp) || NeedsSource(backOp);
    engine.usePattern = NeedsPattern(foreOp) || NeedsPattern(backOp);
    if (engine.useSource) {
        Dc* src = LookupDc(source);
        if (!src) return FALSE;
        SetUpSource(engine, *src);
        if (!engine.src.origin) return FALSE;
        engine.srcDc = src;
    }
    if (engine.usePattern && !SetUpPattern(engine, dc->state.brush)) return TRUE;
    return RunMasked(engine, backOp, x, y, width, height, sourceX, sourceY, maskSurface, maskX, maskY);
}

namespace {

// The device pixel under a logical point, when it is drawable.
bool DevicePoint(Dc& dc, int x, int y, int* dx, int* dy) {
    double fx, fy;
    // Maps the centre of the logical pixel, so under scaling the result is the device pixel below
    // that centre, not below its corner.
    DeviceTransform(dc).Apply(x + 0.5, y + 0.5, &fx, &fy);
    *dx = static_cast<int>(std::floor(fx));
    *dy = static_cast<int>(std::floor(fy));
    // Clipped points count as missing too, so GetPixel and SetPixel return CLR_INVALID for them.
    return DrawableRegion(dc).Contains(*dx, *dy);
}

}  // namespace

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = LookupDc(hdc);
    int dx, dy;
    if (!dc || !DevicePoint(*dc, x, y, &dx, &dy)) return CLR_INVALID;
    PixelView view = ViewOf(*dc);
    if (!view.origin) return CLR_INVALID;
    return ColorFromPixel(view.Row(dy)[dx] & kRgb);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = LookupDc(hdc);
    int dx, dy;
    if (!dc || !DevicePoint(*dc, x, y, &dx, &dy)) return CLR_INVALID;
    PixelView view = ViewOf(*dc);
    if (!view.origin) return CLR_INVALID;
    uint32_t p = DevicePixel(*dc, color);
    view.Row(dy)[dx] = p | view.alpha;
    MarkDirty(*dc, {dx, dy, dx + 1, dy + 1});
    // Converts back the pixel that was stored, so the caller learns the colour actually set where
    // the device format changed it.
    return ColorFromPixel(p);
}
