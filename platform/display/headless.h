// The display without a screen: it keeps a copy of what each top-level window presented, so tests
// can read a window's pixels, and it injects input as the user would give it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/backend.h"

class HeadlessDisplay : public DisplayBackend {
public:
    HeadlessDisplay() = default;
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    void TopLevelCreated(const DisplayWindowInfo& info) override;
    void TopLevelChanged(const DisplayWindowInfo& info) override;
    void TopLevelDestroyed(HWND window) override;
    using DisplayBackend::Present;
    void Present(HWND window, cairo_surface_t* surface, const std::vector<RECT>& rects) override;
    void SetCursorShape(HCURSOR cursor) override;
    void SetPointerGrab(HWND topLevel) override;
    void Flush() override {}
    bool SetClipboardText(const std::string& utf8) override;
    bool GetClipboardText(std::string* utf8, bool* present) override;
    void NativeChildChanged(const NativeChildInfo& info) override;
    void NativeChildDestroyed(HWND child) override;

    // ---- What the windows showed (any thread)

    bool Knows(HWND window) const;
    // What the window manager last said about the window (an empty info when unknown).
    DisplayWindowInfo Info(HWND window) const;
    // The presented colour at (x, y) in window coordinates; CLR_INVALID outside or unknown.
    COLORREF Pixel(HWND window, int x, int y) const;
    // A copy of the presented pixels (RGB24; the caller destroys it), null when unknown.
    cairo_surface_t* Snapshot(HWND window) const;
    // The rectangles presented since the last call.
    std::vector<RECT> TakePresented(HWND window);
    // Pixel bytes copied out of the window's surface by its presents since the last call.
    size_t TakeBytesCopied(HWND window);
    // Where the native widget over a child window is (an empty info with a null window when none is).
    NativeChildInfo NativeChild(HWND child) const;
    HCURSOR CursorShape() const;
    HWND PointerGrab() const;

    // ---- Input, in the top-level window's coordinates, through the Display* functions

    void MouseMove(HWND topLevel, int x, int y, WPARAM keys = 0);
    // WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN and their up messages; `keys` as in the
    // message (the button's own MK_ bit is added for the press).
    void MouseButton(HWND topLevel, UINT message, int x, int y, WPARAM keys = 0);
    // A left press and release.
    void Click(HWND topLevel, int x, int y);
    void Wheel(HWND topLevel, int x, int y, int delta);
    void KeyDown(HWND topLevel, UINT virtualKey, bool system = false);
    void KeyUp(HWND topLevel, UINT virtualKey, bool system = false);
    // A press and release.
    void Key(HWND topLevel, UINT virtualKey);

    // ---- The system clipboard, as other programs see it (UTF-8)

    void SetClipboard(const std::string& utf8);
    void ClearClipboard();
    // False when it holds no text.
    bool Clipboard(std::string* utf8) const;

private:
    // Each window's copy has a lock of its own: a present copies under it alone.
    struct Copy {
        ~Copy();
        std::mutex lock;
        DisplayWindowInfo info;
        cairo_surface_t* pixels = nullptr;
        std::vector<RECT> presented;
        size_t bytesCopied = 0;
    };
    std::shared_ptr<Copy> Find(HWND window) const;
    std::shared_ptr<Copy> FindOrAdd(HWND window);

    mutable std::mutex m_lock;  // the maps and the pointer state; never held while pixels are copied
    std::map<HWND, std::shared_ptr<Copy>> m_windows;
    std::map<HWND, NativeChildInfo> m_children;
    HCURSOR m_cursor = nullptr;
    HWND m_grab = nullptr;
    bool m_hasClipboard = false;
    std::string m_clipboard;
};

// Installs a headless display for its lifetime (and restores the one before).
class ScopedHeadlessDisplay {
public:
    ScopedHeadlessDisplay() : m_previous(GetDisplayBackend()) { SetDisplayBackend(&m_display); }
    ~ScopedHeadlessDisplay() { SetDisplayBackend(m_previous); }
    HeadlessDisplay& operator*() { return m_display; }
    HeadlessDisplay* operator->() { return &m_display; }

private:
    HeadlessDisplay m_display;
    DisplayBackend* m_previous;
};
