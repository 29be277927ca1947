/*
 * Wraps GDI handles and device contexts in objects, with two maps leading from a handle back to
 * its object. Create functions make a handle and pass it to Attach, which enters the object as the
 * permanent one; FromHandle returns that object or a temporary wrapper. A CGdiObject deletes its
 * handle when destroyed, a CDC only when it is marked as owner. While objects are selected, the
 * CDC remembers what it held at first, so that DeleteDC can put those back before the context
 * goes.
 */
#include "platform/afx/dc.h"

#include "platform/afx/handle_map.h"
#include "platform/base/gbk.h"

namespace {

// The wrapper's class follows the real type of the handle, because TypedFromHandle relies on
// dynamic_cast: a pen wrapped as a plain CGdiObject would come back as null. Types without a class
// of their own get the base class.
CGdiObject* MakeGdiObject(HGDIOBJ handle) {
    CGdiObject* object;
    switch (::GetObjectType(handle)) {
        case OBJ_PEN:
            object = new CPen;
            break;
        case OBJ_BRUSH:
            object = new CBrush;
            break;
        case OBJ_FONT:
            object = new CFont;
            break;
        case OBJ_BITMAP:
            object = new CBitmap;
            break;
        case OBJ_REGION:
            object = new CRgn;
            break;
        default:
            object = new CGdiObject;
            break;
    }
    object->m_hObject = handle;
    return object;
}

// The second function blanks the handle in a wrapper. This matters because ~CGdiObject deletes
// whatever handle it still holds, and a temporary does not own its handle.
afx_detail::HandleMap<HGDIOBJ, CGdiObject>& GdiMap() {
    // Never destroyed: threads may clean up after static destructors began.
    static auto* map = new afx_detail::HandleMap<HGDIOBJ, CGdiObject>(
        MakeGdiObject, [](CGdiObject* o) { o->m_hObject = nullptr; });
    return *map;
}

// Wrappers made here are not marked as owners, so destroying one leaves the device context alone.
afx_detail::HandleMap<HDC, CDC>& DcMap() {
    static auto* map = new afx_detail::HandleMap<HDC, CDC>(
        [](HDC dc) {
            auto* object = new CDC;
            object->m_hDC = object->m_hAttribDC = dc;
            return object;
        },
        [](CDC* o) { o->m_hDC = o->m_hAttribDC = nullptr; });
    return *map;
}

// The typed object for a handle: the permanent one when it has the right class, else a temporary of
// that class.
template <class T>
T* TypedFromHandle(HGDIOBJ handle) {
    CGdiObject* object = GdiMap().FromHandle(handle);
    if (!object) return nullptr;
    // Null when the handle was attached to an object of another class.
    return dynamic_cast<T*>(object);
}

}  // namespace

// ---- CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)

CGdiObject::~CGdiObject() {
    // Destroying the object destroys the GDI handle as well. Call Detach first if the handle must
    // live on, and select the object out of any device context before it goes.
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) {
    return GdiMap().FromHandle(object);
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // Refusing null lets every Create function pass the system call's result straight in and
    // report its failure as FALSE. An object that already holds a handle is refused too, so call
    // DeleteObject before creating again.
    if (!object || m_hObject) return FALSE;
    if (!GdiMap().SetPermanent(object, this)) return FALSE;
    m_hObject = object;
    return TRUE;
}

// Hands the handle to the caller, who must then delete it; the object can be used again.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    if (object) GdiMap().RemovePermanent(object, this);
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, so the map has dropped the handle before it is destroyed and its value
    // can be reused.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    return Attach(::GetStockObject(index));
}

int CGdiObject::GetObject(int size, LPVOID buffer) const {
    return m_hObject ? ::GetObject(m_hObject, size, buffer) : 0;
}

UINT CGdiObject::GetObjectType() const {
    return m_hObject ? ::GetObjectType(m_hObject) : 0;
}

CPen* CPen::FromHandle(HPEN pen) {
    return TypedFromHandle<CPen>(pen);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) return FALSE;
    // Only the x part of the width is used; y has no meaning for a pen.
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

CBrush* CBrush::FromHandle(HBRUSH brush) {
    return TypedFromHandle<CBrush>(brush);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    if (!bitmap) return FALSE;
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}

CFont* CFont::FromHandle(HFONT font) {
    return TypedFromHandle<CFont>(font);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    return Attach(::CreateFontIndirect(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// `pointSize` is in tenths of a point, and 720 of them make an inch. For 110 at 96 dpi, (110 * 96
// + 360) / 720 gives 15, the exact value being 14.67, so lfHeight becomes -15. Without a device
// context the global GetDeviceCaps is asked with a null handle.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : ::GetDeviceCaps(nullptr, LOGPIXELSY);
    // Guards against a device that reports no resolution, which would give a height of 0.
    if (dpi <= 0) dpi = 96;
    LOGFONT lf{};
    // Tenths of a point to pixels, rounded: a character height, hence negative.
    lf.lfHeight = -static_cast<LONG>((static_cast<long long>(pointSize) * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // With a null face the name stays empty from the zero initialisation, leaving the choice to
    // the font mapper.
    if (faceName) GbkCopyTruncated(lf.lfFaceName, LF_FACESIZE, faceName);
    return CreateFontIndirect(&lf);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
    return TypedFromHandle<CBitmap>(bitmap);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

// Gives a default CSize when the object holds no readable bitmap.
CSize CBitmap::GetSize() const {
    BITMAP bm{};
    if (!GetBitmap(&bm)) return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

CRgn* CRgn::FromHandle(HRGN region) {
    return TypedFromHandle<CRgn>(region);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

// Writes the result into this object's region, which must already exist, for instance from
// CreateRectRgn; no new region is created or attached.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* source) {
    // RGN_COPY uses the first source only, hence the null second one. Here too the target region
    // must exist beforehand.
    return ::CombineRgn(*this, source ? static_cast<HRGN>(*source) : nullptr, nullptr, RGN_COPY);
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom) {
    ::SetRectRgn(*this, left, top, right, bottom);
}

int CRgn::OffsetRgn(int dx, int dy) {
    return ::OffsetRgn(*this, dx, dy);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return ::PtInRegion(*this, x, y);
}

int CRgn::GetRgnBox(RECT* box) const {
    return ::GetRgnBox(*this, box);
}

BOOL CRgn::EqualRgn(const CRgn* other) const {
    return other ? ::EqualRgn(*this, *other) : FALSE;
}

// ---- CDC

CDC::~CDC() {
    // A context that was merely attached or wrapped is not deleted here; only CreateCompatibleDC
    // and OwnDc set m_owned.
    if (m_owned) DeleteDC();
}

CDC* CDC::FromHandle(HDC dc) {
    return DcMap().FromHandle(dc);
}

// Attaching does not take ownership. Use OwnDc when this object should delete the context.
BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return FALSE;
    if (!DcMap().SetPermanent(dc, this)) return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    if (dc) DcMap().RemovePermanent(dc, this);
    m_hDC = m_hAttribDC = nullptr;
    m_owned = false;
    // The remembered originals belong to the context being given away and must not be selected
    // into the next one. They are not restored here, so whatever is selected stays selected.
    m_originalPen = m_originalBrush = m_originalFont = m_originalBitmap = nullptr;
    return dc;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Must come before Detach, which clears both the handle and the remembered originals. Putting
    // them back frees the caller's pens, brushes, fonts and bitmaps from the context, so they can
    // be deleted afterwards.
    if (m_owned) RestoreOriginalObjects();
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC memory = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!memory) return FALSE;
    // Attach refuses when this object already has a context; the new one is then deleted so that
    // it does not leak.
    if (!Attach(memory)) {
        ::DeleteDC(memory);
        return FALSE;
    }
    m_owned = true;
    return TRUE;
}

// Attaches the context and takes over its deletion. If Attach refuses, the ownership flag is not
// changed and `dc` remains the caller's.
void CDC::OwnDc(HDC dc) {
    if (dc && Attach(dc)) m_owned = true;
}

void CDC::RestoreOriginalObjects() {
    // Each slot is cleared after use, so a second call does nothing.
    for (HGDIOBJ* original : {&m_originalPen, &m_originalBrush, &m_originalFont, &m_originalBitmap}) {
        if (*original) ::SelectObject(m_hDC, *original);
        *original = nullptr;
    }
}

// Keeps only the first object replaced for each type. If pen A replaces the initial pen S and pen
// B then replaces A, the slot still holds S; restoring S releases both A and B.
void CDC::NoteReplaced(DWORD type, HGDIOBJ old) {
    if (!old) return;
    HGDIOBJ* slot = nullptr;
    switch (type) {
        case OBJ_PEN:
            slot = &m_originalPen;
            break;
        case OBJ_BRUSH:
            slot = &m_originalBrush;
            break;
        case OBJ_FONT:
            slot = &m_originalFont;
            break;
        case OBJ_BITMAP:
            slot = &m_originalBitmap;
            break;
        default:
            return;
    }
    if (!*slot) *slot = old;
}

// A new object replaces one of the same type, so the type of `object` also tells which slot `old`
// belongs in. A failed selection returns null, which NoteReplaced ignores.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    if (!m_hDC || !object) return nullptr;
    DWORD type = ::GetObjectType(object);
    HGDIOBJ old = ::SelectObject(m_hDC, object);
    // For a region the system returns a complexity code instead of a handle, so there is nothing
    // to remember.
    if (type != OBJ_REGION) NoteReplaced(type, old);
    return old;
}

// Selects through the handle version, so the originals are recorded, then turns the old handle
// into an object. That may be a temporary: use it to restore the selection soon, and don't keep it
// past AfxDeleteTempDrawingMaps.
template <class T, class H>
T* CDC::SelectTyped(T* object) {
    if (!object) return nullptr;
    HGDIOBJ old = SelectObject(object->m_hObject);
    return T::FromHandle(static_cast<H>(old));
}

CGdiObject* CDC::SelectStockObject(int index) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

CPen* CDC::SelectObject(CPen* pen) {
    return SelectTyped<CPen, HPEN>(pen);
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return SelectTyped<CBrush, HBRUSH>(brush);
}

CFont* CDC::SelectObject(CFont* font) {
    return SelectTyped<CFont, HFONT>(font);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return SelectTyped<CBitmap, HBITMAP>(bitmap);
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    return CGdiObject::FromHandle(SelectObject(object->m_hObject));
}

// Selecting a region sets the clip area and returns a region code, not an object. It bypasses
// NoteReplaced, as there is no former region to put back.
int CDC::SelectObject(CRgn* region) {
    if (!m_hDC || !region) return ERROR;
    return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, region->m_hObject)));
}

// The current-object getters go through the typed FromHandle, so the result is the program's own
// object if one is attached to that handle, else a temporary.
CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}

// A positive value is one returned by SaveDC; a negative one counts back, -1 being the latest
// save.
BOOL CDC::RestoreDC(int savedDc) {
    return ::RestoreDC(m_hDC, savedDc);
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}

COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}

int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}

int CDC::SetPolyFillMode(int mode) {
    return ::SetPolyFillMode(m_hDC, mode);
}

// Like the other origin setters, returns the former origin so the caller can restore it. `old`
// starts at zero, so a failed call yields 0,0.
CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    POINT old{};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return old;
}

void CDC::LPtoDP(POINT* points, int count) const {
    ::LPtoDP(m_hDC, points, count);
}

// Treats the RECT as two points, left/top and right/bottom, which its four equal fields allow.
// DPtoLP below does the same.
void CDC::LPtoDP(RECT* rect) const {
    ::LPtoDP(m_hDC, reinterpret_cast<POINT*>(rect), 2);
}

void CDC::DPtoLP(POINT* points, int count) const {
    ::DPtoLP(m_hDC, points, count);
}

void CDC::DPtoLP(RECT* rect) const {
    ::DPtoLP(m_hDC, reinterpret_cast<POINT*>(rect), 2);
}

// Null removes the clip region, so the whole surface can be drawn on again.
int CDC::SelectClipRgn(CRgn* region) {
    return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

// `rect` must not be null: unlike the fill functions, the rectangle overloads for clipping read it
// unchecked.
int CDC::IntersectClipRect(const RECT* rect) {
    return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}

int CDC::ExcludeClipRect(const RECT* rect) {
    return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::GetClipBox(RECT* rect) const {
    return ::GetClipBox(m_hDC, rect);
}

// A null source is passed on as a null handle, which suits raster operations that read no source,
// such as BLACKNESS.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                        sourceWidth, sourceHeight, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                         int sourceWidth, int sourceHeight, UINT keyColor) {
    return ::TransparentBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                            sourceWidth, sourceHeight, keyColor);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    return ::SetPixel(m_hDC, x, y, color);
}

// An opaque text call without any text paints the rectangle in the background colour, so no brush
// has to be created. The background colour stays changed afterwards; set it again before drawing
// opaque text.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (!rect) return;
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // Right and bottom are exclusive, so a width of 1 paints exactly one column.
    RECT r{x, y, x + width, y + height};
    FillSolidRect(&r, color);
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    if (rect && brush) ::FillRect(m_hDC, rect, *brush);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    if (rect && brush) ::FrameRect(m_hDC, rect, *brush);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
                         bottomRight);
}

// Draws a one-pixel frame from four thin fills. For a 10 by 5 frame at 0,0 the top line covers x 0
// to 8 and the left line y 0 to 3; the right column x 9 and the bottom row y 4 run full length, so
// the top-right and bottom-left corners take `bottomRight`. As with FillSolidRect, the last colour
// stays set as background.
void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width - 1, y, 1, height, bottomRight);
    FillSolidRect(x, y + height - 1, width, 1, bottomRight);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
    if (!region || !brush) return FALSE;
    return ::FillRgn(m_hDC, *region, *brush);
}

// Sets the point where the next LineTo starts and returns the former one.
CPoint CDC::MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

// Draws from the current position up to, but not including, the end point, which becomes the new
// position.
BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Polyline(const POINT* points, int count) {
    return ::Polyline(m_hDC, points, count);
}

BOOL CDC::Polygon(const POINT* points, int count) {
    return ::Polygon(m_hDC, points, count);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    return ::Ellipse(m_hDC, left, top, right, bottom);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) {
    return ::TextOut(m_hDC, x, y, text, count);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, rect, text, count, dx);
}

int CDC::DrawText(LPCSTR text, int count, RECT* rect, UINT format) {
    return ::DrawText(m_hDC, text, count, rect, format);
}

CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    // Starts at zero, so a failed measurement gives an empty size instead of stray values.
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, count, &s);
    return s;
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    return ::GetTextMetrics(m_hDC, metrics);
}

// Frees the wrappers, not the GDI handles behind them. Pointers from FromHandle, SelectObject or
// the GetCurrent functions that refer to temporaries are invalid afterwards, so call it only when
// no code is still using one.
void AfxDeleteTempDrawingMaps() {
    DcMap().DeleteTemporaries();
    GdiMap().DeleteTemporaries();
}

// Adds up both maps; a total that keeps growing means the temporaries are not being freed
// regularly.
size_t AfxTempDrawingObjectCount() {
    return DcMap().TemporaryCount() + GdiMap().TemporaryCount();
}
