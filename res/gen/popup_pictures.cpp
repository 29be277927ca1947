/*
 * Draws one small figure tile and saves it as a 24-bit BMP, then records it in the caller's
 * manifest. The drawing uses paths alone, so no font affects the result.
 */
#include "res/gen/popup_pictures.h"

#include "res/gen/gen_util.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

constexpr int kSide = 32;

// A light tile with a rim, and a head-and-shoulders figure in slate blue.
void DrawFigure(cairo_t* cr) {
    SetRgb(cr, 0xE8F0F4);
    cairo_paint(cr);
    SetRgb(cr, 0x5A7890);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset puts the one-pixel stroke squarely on the outermost pixels, 0 and 31,
    // instead of smearing it over two.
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

}  // namespace

// The manifest gains its line only after a successful write. The parent folder must exist, since
// mkdir makes just the last level.
bool WritePopupBitmaps(const std::string& folder, std::string* manifest) {
    mkdir((folder + "/bitmap").c_str(), 0755);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    DrawFigure(cr);
    cairo_destroy(cr);
    const std::string name = "bitmap/162.bmp";
    bool ok = WriteBmp24(surface, folder + "/" + name);
    cairo_surface_destroy(surface);
    if (ok) *manifest += "2 162 " + name + "\n";
    return ok;
}
