// The desktop's device context (GetDC(NULL)): what the screen shows. A display that can read its
// screen (the X root window) gives it; otherwise, and headless, the program's own top-level windows
// are composed bottom first on the desktop colour, each at its place on the screen.
#include <algorithm>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;

namespace {

struct Layer {
    RECT rect;
    cairo_surface_t* surface;  // referenced
};

cairo_surface_t* ComposeOwnWindows(int width, int height) {
    std::vector<Layer> layers;
    {
        std::lock_guard<std::mutex> guard(U().lock);
        // topLevels runs from the top of the z-order down: draw it backwards.
        for (auto it = U().topLevels.rbegin(); it != U().topLevels.rend(); ++it) {
            Window* w = FindWindowLocked(*it).get();
            if (!w || !w->surface || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
            layers.push_back(Layer{w->rect, cairo_surface_reference(w->surface)});
        }
    }
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(screen);
    COLORREF desktop = GetSysColor(COLOR_DESKTOP);
    cairo_set_source_rgb(cr, GetRValue(desktop) / 255.0, GetGValue(desktop) / 255.0,
                         GetBValue(desktop) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const Layer& layer : layers) {
        cairo_surface_flush(layer.surface);
        int w =
            std::min<int>(layer.rect.right - layer.rect.left, cairo_image_surface_get_width(layer.surface));
        int h =
            std::min<int>(layer.rect.bottom - layer.rect.top, cairo_image_surface_get_height(layer.surface));
        cairo_set_source_surface(cr, layer.surface, layer.rect.left, layer.rect.top);
        cairo_rectangle(cr, layer.rect.left, layer.rect.top, w, h);
        cairo_fill(cr);
        cairo_surface_destroy(layer.surface);
    }
    cairo_destroy(cr);
    return screen;
}

}  // namespace

HDC platform_detail::MakeDesktopDc() {
    ScreenMetrics s = GetScreenMetrics();
    int width = std::clamp(s.width, 1, kMaxSurfaceSide), height = std::clamp(s.height, 1, kMaxSurfaceSide);
    cairo_surface_t* screen = nullptr;
    {
        BackendRef backend;
        if (backend) screen = backend->CaptureScreen();
    }
    if (screen && (cairo_surface_status(screen) != CAIRO_STATUS_SUCCESS ||
                   cairo_surface_get_type(screen) != CAIRO_SURFACE_TYPE_IMAGE)) {
        cairo_surface_destroy(screen);
        screen = nullptr;
    }
    if (screen) {
        width = cairo_image_surface_get_width(screen);
        height = cairo_image_surface_get_height(screen);
    } else {
        screen = ComposeOwnWindows(width, height);
    }
    HDC dc = CreateSurfaceDC(screen, 0, 0, width, height);
    cairo_surface_destroy(screen);  // the DC holds its own reference
    return dc;
}
