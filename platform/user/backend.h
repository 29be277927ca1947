// The seam between the window manager and what shows its top-level windows on a screen.
//
// The window manager owns every window and draws each top-level window (with its children) into a
// retained surface of its own. A display backend gets told about top-level windows and about the parts
// of their surfaces that changed, and feeds the user's input back through the Display* functions below.
// Without a backend windows work in memory only.
//
// The backend's calls come from the window's owner thread with no window-manager lock held; the backend
// must not call back into the window manager from inside them except through the Display* functions,
// which only queue work. Present must copy the pixels before it returns: the owner draws on. A backend
// keeps one lock per window, so a present to one window never waits for another being shown.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/user/user.h"

struct DisplayWindowInfo {
    HWND window = nullptr;
    HWND owner = nullptr;  // the owner window of a popup or dialog, else null
    RECT screenRect{};     // the whole window in screen coordinates
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    std::string titleUtf8;
};

// A child window with a native widget over it, in its top-level window's coordinates.
struct NativeChildInfo {
    HWND window = nullptr;
    HWND topLevel = nullptr;
    RECT rect{};  // the child's whole area
    RECT clip{};  // the part of it inside every ancestor's client area (empty: nothing shows)
    bool visible = false;  // the child and all its ancestors are visible
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    virtual void TopLevelCreated(const DisplayWindowInfo& info) = 0;
    // Shown or hidden, moved or resized, retitled, restyled, raised.
    virtual void TopLevelChanged(const DisplayWindowInfo& info) = 0;
    virtual void TopLevelDestroyed(HWND window) = 0;
    // These rectangles (window coordinates, inside the surface) of the window's retained surface changed;
    // only they are copied.
    virtual void Present(HWND window, cairo_surface_t* surface, const std::vector<RECT>& rects) = 0;
    void Present(HWND window, cairo_surface_t* surface, const RECT& rect) {
        Present(window, surface, std::vector<RECT>{rect});
    }
    // The cursor that the window under the pointer asked for (LoadCursor handle).
    virtual void SetCursorShape(HCURSOR cursor) = 0;
    // The pointer is captured by a window of this top-level window (null: released).
    virtual void SetPointerGrab(HWND topLevel) = 0;
    // Waits until everything presented so far is on the screen (tests and screenshots).
    virtual void Flush() = 0;
    // The system clipboard's text (UTF-8), for the clipboard functions of platform/user/clipboard.h.
    // A backend without a system clipboard answers false and the process keeps its own. Get tells
    // through `present` whether the clipboard holds text at all.
    virtual bool SetClipboardText(const std::string& /*utf8*/) { return false; }
    virtual bool GetClipboardText(std::string* /*utf8*/, bool* /*present*/) { return false; }

    // A native widget is placed over this child window (see native_child.h): where it is, what of it
    // shows, whether it is shown. Sent on every change of these, from the window's owner thread.
    virtual void NativeChildChanged(const NativeChildInfo& info) { (void)info; }
    virtual void NativeChildDestroyed(HWND child) { (void)child; }
    // What the screen shows now (RGB24, the screen's size, owned by the caller), or null when the
    // backend cannot read it; the window manager then composes its own windows.
    virtual cairo_surface_t* CaptureScreen() { return nullptr; }
};

// Installs the backend (null: none); the caller keeps it alive until it is replaced. Windows that
// exist already are announced to a new backend, and their pixels presented. Returns once no call into
// the backend it replaced is still running, so that one may then be freed (do not call it from inside
// a backend call).
void SetDisplayBackend(DisplayBackend* backend);
DisplayBackend* GetDisplayBackend();

// From the backend, on any thread. Points are in the top-level window's own coordinates (its top-left
// corner is 0, 0, not its client area). The window manager queues what it is told for the thread of the
// window (with the mouse captured, of the capture window); that thread turns it into messages for the
// window under the point (or the capture window) when its queue reaches it, in the order it came.
// `message` is WM_MOUSEMOVE, WM_[LRM]BUTTONDOWN/UP (raw presses: the window manager makes the double
// clicks) or WM_MOUSEWHEEL, whose delta goes in the high word of `keyState` as in the message. Moves
// not yet taken are merged.
void DisplayMouseEvent(HWND topLevel, UINT message, POINT point, WPARAM keyState);
void DisplayMouseLeave(HWND topLevel);
// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP with a virtual-key code (VK_SHIFT, VK_CONTROL and
// VK_MENU for the modifiers; the side-specific codes work too), to the focus window of that thread (its
// active window when nothing has the focus). `keyData` is the message's lParam (repeat count, KF_*
// bits); a key whose text the backend sends through DisplayTextInput carries DISPLAY_KEY_TEXT_SEPARATE,
// so TranslateMessage does not type it a second time.
void DisplayKeyEvent(HWND topLevel, UINT message, UINT virtualKey, LPARAM keyData);
// Typed or composed text in UTF-8, to the focus window as WM_CHAR messages of its GBK bytes (a
// double-byte character as two messages, lead byte first); characters GBK lacks become '?'.
void DisplayTextInput(HWND topLevel, const char* utf8);
// The user moved or resized the native window (screen coordinates of the whole window). The window
// gets WM_WINDOWPOSCHANGED, WM_MOVE and WM_SIZE and is repainted at its new size; the backend is not
// told about the change it reported.
void DisplayMoved(HWND topLevel, const RECT& screenRect);
// The user asked to close the window: WM_SYSCOMMAND SC_CLOSE is posted to it, as the system menu's
// Close item does (DefWindowProc turns it into WM_CLOSE).
void DisplayCloseRequested(HWND topLevel);
// The native window got or lost the keyboard: the window is activated (WM_ACTIVATE, and the focus
// with it) or, if it was the active one, deactivated.
void DisplayActivated(HWND topLevel, bool active);
