// The real display: GTK 3 on X11, on a thread of its own.
//
// Only the toolkit thread calls GTK. Each top-level window the window manager announces becomes a
// native window painted from the backend's own copy of the pixels the window manager presented, so a
// UI thread that blocks still shows what it drew. Native input goes back as Display* calls (or to the
// sink given at start, for tests of the backend alone).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/user/backend.h"

// Where native input goes. The default forwards to the window manager's Display* functions.
class DisplayInputSink {
public:
    virtual ~DisplayInputSink() = default;
    virtual void MouseEvent(HWND topLevel, UINT message, POINT point, WPARAM keyState) = 0;
    virtual void MouseLeave(HWND topLevel) = 0;
    virtual void KeyEvent(HWND topLevel, UINT message, UINT virtualKey, LPARAM keyData) = 0;
    virtual void TextInput(HWND topLevel, const char* utf8) = 0;
    virtual void Moved(HWND topLevel, const RECT& screenRect) = 0;
    virtual void CloseRequested(HWND topLevel) = 0;
    virtual void Activated(HWND topLevel, bool active) = 0;
};

struct GtkDisplayOptions {
    // Null: the window manager (the Display* functions).
    DisplayInputSink* input = nullptr;
    // Install the backend with SetDisplayBackend and set the screen metrics from the display.
    bool install = true;
};

// Starts the toolkit thread and returns the backend once the toolkit is up, or null when there is no
// X display (callers then run headless). One backend per process; a second start while one runs
// returns the running one. The backend stays owned by this module.
DisplayBackend* StartGtkDisplay(const GtkDisplayOptions& options = {});
// Closes every native window, uninstalls the backend if it installed it and ends the toolkit thread.
void StopGtkDisplay();
DisplayBackend* GetGtkDisplay();

// ---- For tests and screenshots (all wait for the toolkit thread; false or null when the window has
// no native window on the screen)

// The native window's X id.
unsigned long GetGtkNativeWindowId(HWND window);
// What the native window shows now, read back from the X server: an RGB24 image surface of the
// window's size, owned by the caller (cairo_surface_destroy).
cairo_surface_t* CaptureGtkWindow(HWND window);
// The same, written as a PNG file.
bool SaveGtkWindowPng(HWND window, const std::string& path);

// The virtual-key code of a GDK key value as an unshifted US layout types it (0: none). Exposed for
// tests of the mapping.
UINT GtkKeyvalToVirtualKey(unsigned int keyval);

// ---- Native dialogs

typedef struct _GtkWidget GtkWidget;
// Runs `fn` on the toolkit thread with the native window of `owner` (null when it has none) and waits
// for it; false when the toolkit is not running.
bool RunOnGtkThread(HWND owner, const std::function<void(GtkWidget* ownerWindow)>& fn);
// ChooseColor over GTK's colour chooser (gtk_color.cpp); installed at start unless a handler is set.
void InstallGtkColorDialog();
