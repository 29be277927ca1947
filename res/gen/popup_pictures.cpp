#include "res/gen/popup_pictures.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

constexpr int kSide = 32;

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// A light tile with a rim, and a head-and-shoulders figure in slate blue.
void DrawFigure(cairo_t* cr) {
    SetRgb(cr, 0xE8F0F4);
    cairo_paint(cr);
    SetRgb(cr, 0x5A7890);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, kSide - 1, kSide - 1);
    cairo_stroke(cr);
    SetRgb(cr, 0x40607C);
    cairo_arc(cr, 16, 12, 6.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 4, 31);
    cairo_curve_to(cr, 4, 22, 9, 19.5, 16, 19.5);
    cairo_curve_to(cr, 23, 19.5, 28, 22, 28, 31);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetRgb(cr, 0xFFFFFF);
    cairo_arc(cr, 13.5, 10, 2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A 24-bit bottom-up BMP of the surface.
bool WriteBmp(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int row = (w * 3 + 3) & ~3;
    std::string out = "BM";
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(54 + row * h, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(row * h, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            out += static_cast<char>(pixels[x] & 0xFF);
            out += static_cast<char>((pixels[x] >> 8) & 0xFF);
            out += static_cast<char>((pixels[x] >> 16) & 0xFF);
        }
        out.append(row - w * 3, '\0');
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace

bool WritePopupBitmaps(const std::string& folder, std::string* manifest) {
    mkdir((folder + "/bitmap").c_str(), 0755);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    DrawFigure(cr);
    cairo_destroy(cr);
    const std::string name = "bitmap/162.bmp";
    bool ok = WriteBmp(surface, folder + "/" + name);
    cairo_surface_destroy(surface);
    if (ok) *manifest += "2 162 " + name + "\n";
    return ok;
}
