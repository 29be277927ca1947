// A private X server for the real-window tests, and what a user (or a window manager) does to it:
// read native windows back, move the pointer, click, type, move and close windows.
#pragma once

#include <sys/types.h>

#include <cairo.h>

#include <string>

using XDisplay = struct _XDisplay;

// Starts Xvfb on a free display number (it picks one and tells us through -displayfd) and points
// DISPLAY at it; stops it on destruction.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Start(int width = 1280, int height = 1024);
    void Stop();
    const std::string& DisplayName() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

struct NativeGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // the window's area, in root coordinates
    bool viewable = false;
};

// A second client of the same server: sees and drives windows as the user would.
class XUser {
public:
    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool Ok() const { return m_display != nullptr; }
    bool Exists(unsigned long window);
    bool Geometry(unsigned long window, NativeGeometry* geometry);
    // _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string Title(unsigned long window);
    // A viewable top-level window with that title (the newest when several), 0 when there is none.
    unsigned long FindTitled(const std::string& title);
    bool HasInputFocus(unsigned long window);
    void Focus(unsigned long window);

    void MovePointer(int x, int y);
    void Button(unsigned int button, bool down);
    void Click(int x, int y, unsigned int button = 1);
    // A key by X key symbol name ("a", "Return", "Shift_L").
    void Key(const char* keysym, bool down);
    void Tap(const char* keysym);

    void MoveWindow(unsigned long window, int x, int y);
    void MoveResizeWindow(unsigned long window, int x, int y, int width, int height);
    // Asks the client to close the window the way a window manager's close button does.
    void RequestClose(unsigned long window);
    void Sync();

private:
    XDisplay* m_display = nullptr;
};

// Ink: pixels that differ from `background` by more than `threshold` in some channel.
struct InkStats {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // bounds, right/bottom exclusive
};
InkStats MeasureInk(cairo_surface_t* image, int x0, int y0, int x1, int y1, uint32_t background,
                    int threshold = 64);
uint32_t PixelAt(cairo_surface_t* image, int x, int y);

// Where test artefacts go (the build folder's test output), created on demand.
std::string ArtefactPath(const std::string& name);
