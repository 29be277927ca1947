// Shared by the files of the GTK backend (gtk.cpp has the toolkit thread and the top-level windows,
// gtk_input.cpp their native input, gtk_children.cpp the native child widgets, gtk_web_engine.cpp the
// web views); nothing outside the module includes this.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/display/gtk.h"
#include "platform/gdi/damage.h"
#include "platform/user/backend.h"

namespace gtk_detail {

// What the backend keeps of one top-level window.
struct Record {
    HWND hwnd = nullptr;
    void* backend = nullptr;           // the GtkBackend that shows it (gtk.cpp)
    DisplayInputSink* sink = nullptr;  // where its native input goes

    // ---- Shared, under the backend's m_mutex
    DisplayWindowInfo info;
    bool changeQueued = false;

    // ---- Shared, under `lock` alone: a present to this window waits for nobody drawing another one.
    // Taken after m_mutex, never before it.
    std::mutex lock;
    cairo_surface_t* pixels = nullptr;  // RGB24 copy of what was presented
    DamageList damage;
    bool redrawQueued = false;
    uint64_t presentSeq = 0;

    // ---- Toolkit thread only
    GtkWidget* window = nullptr;
    GtkWidget* overlay = nullptr;  // the drawing area, and the native child widgets above it
    GtkWidget* area = nullptr;
    GtkIMContext* im = nullptr;
    bool popup = false;
    bool shown = false;
    bool iconic = false;
    bool gone = false;
    uint64_t drawnSeq = 0;
    RECT known{};             // the geometry the native window has or was asked for
    bool requestPending = false;
    RECT requested{};
    gint64 requestUntil = 0;
    std::set<guint16> keysDown;  // hardware keycodes, for the repeat bit
    // Text committed while a key press is being filtered, delivered after its key message.
    bool collecting = false;
    std::vector<std::string> commits;
    double scrollRemainder = 0;

    ~Record() {
        if (pixels) cairo_surface_destroy(pixels);
    }
};


// Toolkit thread: connects the native input signals of the window's widgets (gtk_input.cpp).
void ConnectInput(Record& rec);

// Any thread: runs `fn` on the toolkit thread soon, in order with the backend's own work; false when
// the toolkit is not running (and `fn` is dropped).
bool PostToToolkit(std::function<void()> fn);
bool OnToolkitThread();

// ---- Toolkit thread only

// The container over a top-level window's drawing area that holds its native child widgets, or null
// when the window has no native window.
GtkOverlay* OverlayOf(HWND topLevel);
// Where an overlay child goes (connected to each overlay's "get-child-position").
gboolean PlaceNativeChild(GtkOverlay* overlay, GtkWidget* widget, GdkRectangle* allocation, gpointer);

// gtk_children.cpp: a child window's slot follows what the window manager reports.
void ApplyNativeChild(const NativeChildInfo& info);
void RemoveNativeChild(HWND child);
// Before a top-level window's widgets go: its slots leave its overlay (and wait for another report).
void DetachNativeChildrenOf(HWND topLevel);
// The widget that fills the child's area (referenced while it is there); null takes it out.
void SetNativeChildWidget(HWND child, GtkWidget* widget);
// Everything goes (the toolkit thread ends).
void RemoveAllNativeChildren();

}  // namespace gtk_detail
