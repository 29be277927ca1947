// Handles, stock objects, selection and deletion.
#include <cstring>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface.h"

namespace gdi {

Font* NewFont(const LOGFONT& logFont);                // text.cpp
Bitmap* NewBitmap(int width, int height, bool mono);  // bitmap.cpp

namespace {

// The set of addresses that count as valid handles. Its mutex also guards the `uses` and `deleted`
// fields changed in this source, so the choice of who frees an object is made under one lock.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Object*> live;
};

// Created on first use and never destroyed, so destructors that run at process exit can still
// release their objects.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// The virtual destructor frees what the object's kind owns. Null is accepted, which DeleteObject
// relies on. Call it without the registry lock, after the object has left the live set.
void DeleteNow(Object* object) {
    delete object;
}

}  // namespace

HGDIOBJ Register(Object* object) {
    if (!object) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.insert(object);
    return object;
}

// The handle is compared as an address and not dereferenced, so a deleted or foreign value gives
// nullptr. The result carries no hold: the lock ends with the search.
Object* Lookup(HGDIOBJ handle) {
    if (!handle) return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.live.find(static_cast<Object*>(handle));
    return it == registry.live.end() ? nullptr : *it;
}

void Hold(Object* object) {
    if (!object) return;
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    ++object->uses;
}

// Frees the object when the last hold goes and DeleteObject has already been called on it. With
// two holds at deletion, the first release leaves 1 and the second frees it. An object not marked
// deleted stays alive at 0, ready to be selected again.
void Release(Object* object) {
    if (!object) return;
    bool free = false;
    {
        std::lock_guard<std::mutex> lock(TheRegistry().mutex);
        free = --object->uses == 0 && object->deleted;
    }
    if (free) DeleteNow(object);
}

// Pairs with ReleaseState: a copied state needs its own holds on all four objects, or releasing
// one copy would take away the other's. Null members are skipped by Hold.
void HoldState(const DcState& state) {
    Hold(state.pen);
    Hold(state.brush);
    Hold(state.font);
    Hold(state.bitmap);
}

void ReleaseState(const DcState& state) {
    Release(state.pen);
    Release(state.brush);
    Release(state.font);
    Release(state.bitmap);
}

namespace {

// Slots that TheStock does not fill stay null, and GetStockObject then returns nullptr for those
// indices.
struct Stock {
    Object* objects[DEFAULT_GUI_FONT + 1] = {};
    Bitmap* bitmap = nullptr;
};

// The `stock` flag goes on before the object is registered, so no lookup can find it unmarked.
// DeleteObject leaves marked objects alone, GetGuiResources leaves them out of its count.
template <class T>
T* MakeStock(T* object) {
    object->stock = true;
    Register(object);
    return object;
}

Brush* StockBrush(UINT style, COLORREF color) {
    Brush* brush = new Brush;
    brush->style = style;
    brush->color = color;
    return MakeStock(brush);
}

Pen* StockPen(int style, COLORREF color) {
    Pen* pen = new Pen;
    pen->style = style;
    pen->color = color;
    return MakeStock(pen);
}

Font* StockFont(LONG height, LONG weight) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    strcpy(lf.lfFaceName, "宋体");
    return MakeStock(NewFont(lf));
}

// Built once, on the first call, and kept until the process ends. Building registers each object
// and so takes the registry lock; calling this with that lock held would deadlock.
const Stock& TheStock() {
    static const Stock* stock = [] {
        Stock* s = new Stock;
        s->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, 0xFFFFFF);
        s->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, 0xC0C0C0);
        s->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, 0x808080);
        s->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, 0x404040);
        s->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, 0x000000);
        s->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        s->objects[WHITE_PEN] = StockPen(PS_SOLID, 0xFFFFFF);
        s->objects[BLACK_PEN] = StockPen(PS_SOLID, 0x000000);
        s->objects[NULL_PEN] = StockPen(PS_NULL, 0);
        // The Chinese system's fonts: the DC default and the dialog and control font.
        s->objects[SYSTEM_FONT] = StockFont(16, FW_NORMAL);
        s->objects[DEFAULT_GUI_FONT] = StockFont(-12, FW_NORMAL);
        s->bitmap = MakeStock(NewBitmap(1, 1, true));
        return s;
    }();
    return *stock;
}

}  // namespace

// Not reachable through GetStockObject, as it has its own field outside the indexed table.
Bitmap* StockBitmap() {
    return TheStock().bitmap;
}

// The back pointer is cleared before the state is released, because that release may free the
// bitmap. A memory DC's surface belongs to its bitmap; for other DCs the reference is the DC's own
// and is dropped here.
Dc::~Dc() {
    for (const DcState& s : saved) ReleaseState(s);
    if (state.bitmap) state.bitmap->selectedInto = nullptr;
    ReleaseState(state);
    if (!memory && surface) cairo_surface_destroy(surface);
}

Bitmap::~Bitmap() {
    if (surface) cairo_surface_destroy(surface);
}

Brush::~Brush() {
    if (pattern) cairo_surface_destroy(pattern);
}

// Makes `bitmap` the DC's bitmap; fails when another DC holds it.
bool SelectBitmap(Dc& dc, Bitmap* bitmap) {
    if (!dc.memory) return false;
    // The stock bitmap is exempt and its `selectedInto` is not set below, so any number of memory
    // DCs can have it selected at once.
    if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != &dc) return false;
    Bitmap* old = dc.state.bitmap;
    // The new hold comes before the old one is dropped: reselecting the current bitmap takes its
    // count from 1 to 2 and back, never through 0.
    Hold(bitmap);
    if (old && old != bitmap) old->selectedInto = nullptr;
    if (!bitmap->stock) bitmap->selectedInto = &dc;
    dc.state.bitmap = bitmap;
    // The DC caches the bitmap's surface and size, so these must change together with
    // `state.bitmap`.
    dc.surface = bitmap->surface;
    dc.width = bitmap->width;
    dc.height = bitmap->height;
    // Last, since it may free the old bitmap, whose `selectedInto` is written above.
    Release(old);
    return true;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    return TheStock().objects[index];
}

// Returns the object that was selected before, or nullptr on failure. Each slot of the DC state
// holds one use of its object, moved here from the old to the new.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    Dc* dc = LookupDc(hdc);
    Object* object = Lookup(handle);
    if (!dc || !object) return nullptr;
    auto swap = [](auto*& slot, auto* next) -> HGDIOBJ {
        auto* old = slot;
        Hold(next);
        slot = next;
        Release(old);
        return old;
    };
    switch (object->kind) {
        case Kind::Pen:
            return swap(dc->state.pen, static_cast<Pen*>(object));
        case Kind::Brush:
            return swap(dc->state.brush, static_cast<Brush*>(object));
        case Kind::Font:
            return swap(dc->state.font, static_cast<Font*>(object));
        case Kind::Bitmap: {
            // Read before SelectBitmap overwrites the slot. A refusal, such as a bitmap held by
            // another DC, leaves the selection as it was.
            Bitmap* old = dc->state.bitmap;
            return SelectBitmap(*dc, static_cast<Bitmap*>(object)) ? old : nullptr;
        }
        case Kind::Region: {
            // A region is not held in a slot: it sets the clip, and the result is the region type
            // cast to a handle, not an earlier object.
            int type = SelectClipRgn(hdc, static_cast<HRGN>(handle));
            return type == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
        }
        case Kind::Dc:
            break;
    }
    return nullptr;
}

// The process handle is ignored. Objects deleted while still selected have left the live set and
// are not counted.
DWORD GetGuiResources(HANDLE, DWORD flags) {
    if (flags != GR_GDIOBJECTS) return 0;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    DWORD count = 0;
    for (const Object* object : registry.live) count += object->stock ? 0 : 1;
    return count;
}

// The handle becomes invalid at once, but an object still in use lives on until Release drops its
// last hold. Stock objects report success and stay; DCs are refused and go through DeleteDC.
BOOL DeleteObject(HGDIOBJ handle) {
    if (!handle) return FALSE;
    Registry& registry = TheRegistry();
    Object* doomed = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.live.find(static_cast<Object*>(handle));
        if (it == registry.live.end()) return FALSE;
        Object* object = *it;
        if (object->stock) return TRUE;
        if (object->kind == Kind::Dc) return FALSE;
        object->deleted = true;
        registry.live.erase(it);
        // Decided under the same lock as the count in Release, so exactly one of the two frees the
        // object.
        if (object->uses == 0) doomed = object;
    }
    DeleteNow(doomed);
    return TRUE;
}

BOOL DeleteDC(HDC hdc) {
    Registry& registry = TheRegistry();
    Object* doomed = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.live.find(reinterpret_cast<Object*>(hdc));
        if (it == registry.live.end() || (*it)->kind != Kind::Dc) return FALSE;
        doomed = *it;
        // Erasing under the lock means that of two calls with one handle, the second fails.
        registry.live.erase(it);
    }
    // Must run after the lock is gone: the DC's destructor calls Release, which takes the same
    // mutex, and that mutex is not recursive.
    DeleteNow(doomed);
    return TRUE;
}

// The enum values are the OBJ_ constants themselves, so a cast is enough except for DCs, where
// memory DCs have a type of their own.
DWORD GetObjectType(HGDIOBJ handle) {
    Object* object = Lookup(handle);
    if (!object) return 0;
    if (object->kind == Kind::Dc) return static_cast<Dc*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    return static_cast<DWORD>(object->kind);
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
    Object* object = Lookup(handle);
    if (!object || size < 0) return 0;
    // Without a buffer this returns the full size needed; otherwise it copies at most `size`
    // bytes, possibly part of the structure, and returns that number.
    auto give = [&](const auto& value) -> int {
        int bytes = static_cast<int>(sizeof(value));
        if (!buffer) return bytes;
        bytes = std::min(bytes, size);
        memcpy(buffer, &value, static_cast<size_t>(bytes));
        return bytes;
    };
    switch (object->kind) {
        case Kind::Bitmap: {
            const Bitmap* b = static_cast<Bitmap*>(object);
            BITMAP info{};
            info.bmWidth = b->width;
            info.bmHeight = b->height;
            // Mono rows are reported padded to 16 bits: 17 pixels give 32 / 16 * 2 = 4 bytes.
            // Colour rows take 4 bytes a pixel.
            info.bmWidthBytes = b->mono ? (b->width + 15) / 16 * 2 : b->width * 4;
            info.bmPlanes = 1;
            info.bmBitsPixel = b->mono ? 1 : 32;
            info.bmBits = b->dibBits;
            return give(info);
        }
        case Kind::Font:
            return give(static_cast<Font*>(object)->logFont);
        case Kind::Pen: {
            const Pen* p = static_cast<Pen*>(object);
            LOGPEN info{static_cast<UINT>(p->style), {p->width, 0}, p->color};
            return give(info);
        }
        case Kind::Brush: {
            const Brush* b = static_cast<Brush*>(object);
            LOGBRUSH info{b->style, b->color, 0};
            return give(info);
        }
        default:
            return 0;
    }
}

// Returns the selected object without adding a hold. The bitmap is null for a DC that is not a
// memory DC.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->state.pen;
        case OBJ_BRUSH:
            return dc->state.brush;
        case OBJ_FONT:
            return dc->state.font;
        case OBJ_BITMAP:
            return dc->state.bitmap;
        default:
            return nullptr;
    }
}
