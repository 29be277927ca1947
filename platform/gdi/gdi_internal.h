// The objects behind the GDI handles, shared by the module's sources.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/damage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace gdi {

enum class Kind {
    Pen = OBJ_PEN,
    Brush = OBJ_BRUSH,
    Dc = OBJ_DC,
    Font = OBJ_FONT,
    Bitmap = OBJ_BITMAP,
    Region = OBJ_REGION
};

// Every handle is the address of one of these. `uses` counts the DCs (and saved DC states) holding the
// object; a deleted object lives on until nothing holds it.
struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    int uses = 0;
    bool deleted = false;
    bool stock = false;
};

struct Dc;

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    bool mono = false;
    // DIB sections: the caller's view of the pixels, and the memory behind them.
    void* dibBits = nullptr;
    std::vector<uint32_t> dibMemory;
    Dc* selectedInto = nullptr;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    ~Brush() override;
    UINT style = BS_SOLID;
    COLORREF color = 0;
    cairo_surface_t* pattern = nullptr;  // a copy of the pattern bitmap
    bool patternMono = false;
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    // Rows of the cell, counted from its top.
    int underlineRow = 0;
    int underlineThickness = 1;
    int strikeRow = 0;
    int strikeThickness = 1;
};

struct Font : Object {
    Font() : Object(Kind::Font) {}
    ~Font() override;
    LOGFONT logFont{};
    PangoFontDescription* description = nullptr;
    std::mutex metricsMutex;
    bool haveMetrics = false;
    FontMetrics metrics;
};

struct Rgn : Object {
    Rgn() : Object(Kind::Region) {}
    Region region;
};

// x' = xx * x + xy * y + x0, y' = yx * x + yy * y + y0.
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    void Apply(double x, double y, double* outX, double* outY) const {
        *outX = xx * x + xy * y + x0;
        *outY = yx * x + yy * y + y0;
    }
    bool IsTranslation() const { return xx == 1 && yx == 0 && xy == 0 && yy == 1; }
    bool IsIntegerTranslation() const {
        return IsTranslation() && x0 == std::floor(x0) && y0 == std::floor(y0);
    }
    Affine Inverse() const;
    // this after first.
    Affine After(const Affine& first) const;
    static Affine FromXform(const XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }
};

struct DcState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;  // memory DCs only
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int graphicsMode = GM_COMPATIBLE;
    int rop2 = R2_COPYPEN;
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    XFORM world{1, 0, 0, 1, 0, 0};
    bool hasClip = false;
    Region clip;  // device coordinates
};

struct Dc : Object {
    Dc() : Object(Kind::Dc) {}
    ~Dc() override;
    bool memory = true;
    cairo_surface_t* surface = nullptr;  // the selected bitmap's, or the surface DC's own reference
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    bool hasVisible = false;
    Region visible;
    DcState state;
    std::vector<DcState> saved;
    DamageList changed;  // surface coordinates
};

// ---- Handles (objects.cpp)

HGDIOBJ Register(Object* object);
Object* Lookup(HGDIOBJ handle);
template <class T>
T* LookupAs(HGDIOBJ handle, Kind kind) {
    Object* object = Lookup(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline Dc* LookupDc(HDC dc) {
    return LookupAs<Dc>(dc, Kind::Dc);
}
// Take and drop a hold on an object (selection into a DC or a saved state).
void Hold(Object* object);
void Release(Object* object);
Bitmap* StockBitmap();
void HoldState(const DcState& state);
void ReleaseState(const DcState& state);

// ---- DC helpers (dc.cpp)

// Logical to device coordinates.
Affine DeviceTransform(const Dc& dc);
// Where the DC may draw, in device coordinates.
Region DrawableRegion(const Dc& dc);
bool IsMono(const Dc& dc);
// Records that the device rectangle (clipped to the drawable area) may have changed.
void NoteChanged(Dc& dc, RECT deviceRect);
// Device bounds of a logical box.
RECT DeviceBounds(const Dc& dc, double left, double top, double right, double bottom);
// A cairo context drawing in logical coordinates, clipped to the drawable region; nullptr when nothing
// can be drawn. Antialiasing is off.
cairo_t* BeginCairo(Dc& dc);
// Ends it and records `deviceRect` as changed.
void EndCairo(Dc& dc, cairo_t* cr, RECT deviceRect);

// ---- Pixels

inline uint32_t PixelFromColor(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorFromPixel(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// Black or white, whichever is nearer in brightness.
inline uint32_t MonoPixel(COLORREF c) {
    unsigned lum = (GetRValue(c) * 30u + GetGValue(c) * 59u + GetBValue(c) * 11u) / 100u;
    return lum >= 128 ? 0xFFFFFFu : 0u;
}
// The pixel a colour gives on this DC.
inline uint32_t DevicePixel(const Dc& dc, COLORREF c) {
    return IsMono(dc) ? MonoPixel(c) : PixelFromColor(c);
}

struct PixelView {
    uint32_t* origin = nullptr;  // device (0, 0)
    ptrdiff_t stride = 0;        // in pixels, may be negative
    int width = 0;
    int height = 0;
    uint32_t alpha = 0;  // or-ed into written pixels
    uint32_t* Row(int y) const { return origin + stride * y; }
};
// The DC's area of its surface, flushed for direct access.
PixelView ViewOf(Dc& dc);
void MarkDirty(Dc& dc, RECT deviceRect);

// The ternary raster operation that applies a binary one (R2_*) with the brush as the pen.
inline uint8_t TernaryOfRop2(int rop2) {
    unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;  // bit (pen * 2 + destination)
    uint8_t op = 0;
    for (int i = 0; i < 8; ++i)
        if ((table >> (((i >> 2) & 1) * 2 + (i & 1))) & 1) op = static_cast<uint8_t>(op | (1 << i));
    return op;
}
// Combines a pen pixel with a destination pixel by a binary raster operation.
inline uint32_t Rop2Pixel(int rop2, uint32_t pen, uint32_t dst) {
    unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dst;
    if (table & 2) r |= ~pen & dst;
    if (table & 4) r |= pen & ~dst;
    if (table & 8) r |= pen & dst;
    return r & 0xFFFFFF;
}

// Fills a logical rectangle with a brush through the raster engine (blit.cpp).
BOOL FillWithBrush(Dc& dc, double left, double top, double right, double bottom, Brush* brush, uint8_t rop);

// Cairo source for a brush on this DC; nullptr for the null brush.
cairo_pattern_t* BrushPattern(const Dc& dc, const Brush* brush);
void SetSourceColor(cairo_t* cr, const Dc& dc, COLORREF color);

// ---- Text (text.cpp)

const FontMetrics& MetricsOf(Font* font);
Font* CurrentFont(const Dc& dc);

}  // namespace gdi
