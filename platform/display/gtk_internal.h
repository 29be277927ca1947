// Shared by the files of the GTK backend (gtk.cpp has the toolkit thread and the top-level windows,
// gtk_children.cpp the native child widgets, gtk_web_engine.cpp the web views); nothing outside the
// module includes this.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/user/backend.h"

namespace gtk_detail {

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
