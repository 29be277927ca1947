/*
 * Copies the root window of the default display pixel by pixel into a new cairo surface over an X
 * connection of its own, which is closed again before returning; the caller destroys the surface.
 */
#include "tests/table_gtk/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

cairo_surface_t* CaptureScreen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    cairo_surface_t* shot = nullptr;
    if (image) {
        shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
        unsigned char* data = cairo_image_surface_get_data(shot);
        int stride = cairo_image_surface_get_stride(shot);
        // XGetPixel hides the XImage's own depth and byte order, which a plain memory copy would
        // not.
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        // Tells cairo that the pixels were changed behind its back.
        cairo_surface_mark_dirty(shot);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}
