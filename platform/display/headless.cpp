/*
 * Keeps one entry per top-level window, holding its last info, its pixels and a log of what was
 * presented, and turns calls such as Click into Display* events. A present clips its rectangles,
 * copies those pixels into the entry and logs them; Pixel, Snapshot and the Take functions read
 * the entry back later. Lookups take m_lock and release it before the entry's own lock is taken,
 * so the two are not held together. The injectors hold neither lock while they send an event, so a
 * handler may call back into the display.
 */
#include "platform/display/headless.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/damage.h"

// Runs when the last shared_ptr goes, so a reader that found the entry before TopLevelDestroyed
// erased it can still finish with its pixels.
HeadlessDisplay::Copy::~Copy() {
    if (pixels) cairo_surface_destroy(pixels);
}

HeadlessDisplay::~HeadlessDisplay() = default;

// Hands out a shared owner, not a reference into the map, because m_lock is released on return and
// another thread may erase the entry at once.
std::shared_ptr<HeadlessDisplay::Copy> HeadlessDisplay::Find(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second;
}

// Creates the entry on first use, so a present that comes before TopLevelCreated still has
// somewhere to go.
std::shared_ptr<HeadlessDisplay::Copy> HeadlessDisplay::FindOrAdd(HWND window) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto& copy = m_windows[window];
    if (!copy) copy = std::make_shared<Copy>();
    return copy;
}

void HeadlessDisplay::TopLevelCreated(const DisplayWindowInfo& info) {
    auto copy = FindOrAdd(info.window);
    std::lock_guard<std::mutex> guard(copy->lock);
    // Replaces just the info; pixels and logged rectangles of an existing entry stay, which is
    // what lets TopLevelChanged share this path.
    copy->info = info;
}

void HeadlessDisplay::TopLevelChanged(const DisplayWindowInfo& info) {
    TopLevelCreated(info);
}

void HeadlessDisplay::TopLevelDestroyed(HWND window) {
    // Native children of the window go with it under the same lock, so no lookup sees a child
    // whose top-level entry is already gone.
    std::lock_guard<std::mutex> guard(m_lock);
    m_windows.erase(window);
    for (auto it = m_children.begin(); it != m_children.end();)
        it = it->second.topLevel == window ? m_children.erase(it) : std::next(it);
}

void HeadlessDisplay::Present(HWND window, cairo_surface_t* surface, const std::vector<RECT>& rects) {
    // The rows are read directly from memory below, which works for image surfaces alone; other
    // kinds are dropped without a trace.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    std::vector<RECT> clipped;
    for (const RECT& rect : rects) {
        // Clipping keeps the row copies inside both buffers. On a 100 by 50 surface, (-5, 10, 20,
        // 60) becomes (0, 10, 20, 50).
        RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
               std::min<LONG>(rect.bottom, height)};
        if (r.right > r.left && r.bottom > r.top) clipped.push_back(r);
    }
    // Returning before FindOrAdd means a present with nothing visible neither creates an entry nor
    // resizes one.
    if (clipped.empty()) return;
    auto holder = FindOrAdd(window);
    Copy& copy = *holder;
    std::lock_guard<std::mutex> guard(copy.lock);
    if (!copy.pixels || cairo_image_surface_get_width(copy.pixels) != width ||
        cairo_image_surface_get_height(copy.pixels) != height) {
        // After a size change the old picture is carried over at the top left, since the
        // rectangles may cover just part of the window. Newly exposed pixels stay zero until
        // presented.
        cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (copy.pixels) {
            cairo_t* cr = cairo_create(fresh);
            cairo_set_source_surface(cr, copy.pixels, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(copy.pixels);
        }
        copy.pixels = fresh;
    }
    // Cairo needs a flush before its pixel memory is touched directly, and the mark_dirty at the
    // end before it draws from the changed memory again.
    cairo_surface_flush(surface);
    cairo_surface_flush(copy.pixels);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    unsigned char* dst = cairo_image_surface_get_data(copy.pixels);
    int srcStride = cairo_image_surface_get_stride(surface), dstStride = cairo_image_surface_get_stride(copy.pixels);
    for (const RECT& r : clipped) {
        // Four bytes per pixel, so the source has to be in a 32-bit format. Each surface uses its
        // own stride, as the two may differ.
        size_t bytes = static_cast<size_t>(r.right - r.left) * 4;
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(dst + y * dstStride + r.left * 4, src + y * srcStride + r.left * 4, bytes);
        copy.presented.push_back(r);
    }
    copy.bytesCopied += DamageBytes(clipped);
    cairo_surface_mark_dirty(copy.pixels);
}

void HeadlessDisplay::SetCursorShape(HCURSOR cursor) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_cursor = cursor;
}

void HeadlessDisplay::SetPointerGrab(HWND topLevel) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_grab = topLevel;
}

void HeadlessDisplay::NativeChildChanged(const NativeChildInfo& info) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_children[info.window] = info;
}

void HeadlessDisplay::NativeChildDestroyed(HWND child) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_children.erase(child);
}

NativeChildInfo HeadlessDisplay::NativeChild(HWND child) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_children.find(child);
    return it == m_children.end() ? NativeChildInfo{} : it->second;
}

bool HeadlessDisplay::Knows(HWND window) const {
    return Find(window) != nullptr;
}

DisplayWindowInfo HeadlessDisplay::Info(HWND window) const {
    auto copy = Find(window);
    if (!copy) return DisplayWindowInfo{};
    std::lock_guard<std::mutex> guard(copy->lock);
    return copy->info;
}

COLORREF HeadlessDisplay::Pixel(HWND window, int x, int y) const {
    auto copy = Find(window);
    if (!copy) return CLR_INVALID;
    std::lock_guard<std::mutex> guard(copy->lock);
    cairo_surface_t* s = copy->pixels;
    if (!s) return CLR_INVALID;
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return CLR_INVALID;
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    // A pixel is a native-endian 0x00RRGGBB word, while COLORREF keeps red in the low byte:
    // 0x00112233 comes back as 0x00332211.
    uint32_t pixel;
    std::memcpy(&pixel, row + x * 4, 4);
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

cairo_surface_t* HeadlessDisplay::Snapshot(HWND window) const {
    auto holder = Find(window);
    if (!holder) return nullptr;
    std::lock_guard<std::mutex> guard(holder->lock);
    cairo_surface_t* s = holder->pixels;
    if (!s) return nullptr;
    // Painted while the entry's lock is held, so a present on another thread cannot leave the
    // snapshot half old and half new.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                       cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

std::vector<RECT> HeadlessDisplay::TakePresented(HWND window) {
    auto copy = Find(window);
    if (!copy) return {};
    std::lock_guard<std::mutex> guard(copy->lock);
    std::vector<RECT> out;
    // The swap empties the log under the lock, so a rectangle is handed out once and none is lost
    // between reading and clearing.
    out.swap(copy->presented);
    return out;
}

size_t HeadlessDisplay::TakeBytesCopied(HWND window) {
    auto copy = Find(window);
    if (!copy) return 0;
    std::lock_guard<std::mutex> guard(copy->lock);
    size_t bytes = copy->bytesCopied;
    copy->bytesCopied = 0;
    return bytes;
}

HCURSOR HeadlessDisplay::CursorShape() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_cursor;
}

HWND HeadlessDisplay::PointerGrab() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_grab;
}

void HeadlessDisplay::MouseMove(HWND topLevel, int x, int y, WPARAM keys) {
    DisplayMouseEvent(topLevel, WM_MOUSEMOVE, POINT{x, y}, keys);
}

void HeadlessDisplay::MouseButton(HWND topLevel, UINT message, int x, int y, WPARAM keys) {
    // Only presses gain their own button bit. A release passes `keys` as given, so the up message
    // of Click carries no button.
    if (message == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
    if (message == WM_MBUTTONDOWN) keys |= MK_MBUTTON;
    DisplayMouseEvent(topLevel, message, POINT{x, y}, keys);
}

void HeadlessDisplay::Click(HWND topLevel, int x, int y) {
    MouseButton(topLevel, WM_LBUTTONDOWN, x, y);
    MouseButton(topLevel, WM_LBUTTONUP, x, y);
}

void HeadlessDisplay::Wheel(HWND topLevel, int x, int y, int delta) {
    // The delta goes in the high word as 16 bits: -120 becomes 0xFF88 there. The low word, the key
    // state, is 0.
    DisplayMouseEvent(topLevel, WM_MOUSEWHEEL, POINT{x, y}, MAKEWPARAM(0, delta));
}

void HeadlessDisplay::KeyDown(HWND topLevel, UINT virtualKey, bool system) {
    // The low bits hold a repeat count of 1. KeyUp also sets the repeat and up bits, as for a key
    // that was down before.
    LPARAM data = 1 | (system ? KF_ALTDOWN_BIT : 0);
    DisplayKeyEvent(topLevel, system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, data);
}

void HeadlessDisplay::KeyUp(HWND topLevel, UINT virtualKey, bool system) {
    LPARAM data = 1 | KF_REPEAT_BIT | KF_UP_BIT | (system ? KF_ALTDOWN_BIT : 0);
    DisplayKeyEvent(topLevel, system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, data);
}

void HeadlessDisplay::Key(HWND topLevel, UINT virtualKey) {
    KeyDown(topLevel, virtualKey);
    KeyUp(topLevel, virtualKey);
}

// ---- Clipboard

bool HeadlessDisplay::SetClipboardText(const std::string& utf8) {
    SetClipboard(utf8);
    return true;
}

// The result reports that the clipboard could be read, which succeeds here even without text;
// `present` says whether there was some.
bool HeadlessDisplay::GetClipboardText(std::string* utf8, bool* present) {
    *present = Clipboard(utf8);
    return true;
}

void HeadlessDisplay::SetClipboard(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(m_lock);
    // This flag, not the string's length, decides whether the clipboard holds text.
    m_hasClipboard = true;
    m_clipboard = utf8;
}

void HeadlessDisplay::ClearClipboard() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_hasClipboard = false;
    m_clipboard.clear();
}

bool HeadlessDisplay::Clipboard(std::string* utf8) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // A null pointer asks just whether there is text. Without text the caller's string is cleared,
    // so no stale value remains.
    if (utf8) *utf8 = m_hasClipboard ? m_clipboard : std::string();
    return m_hasClipboard;
}
