/*
 * Gives the picture generators their cairo drawing helpers and turns finished surfaces into BMP
 * files. Bmp24File builds the whole file in memory with PutLe, and WriteBmp24 passes it to
 * WriteFile. The helpers hold no state, but the colour and font they set stay on the caller's
 * context.
 */
#include "res/gen/gen_util.h"

#include <cmath>
#include <fstream>

void SetRgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Cairo adds the straight sides between the corner arcs. The radius should not exceed half the
// shorter side, or the arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void CentredText(cairo_t* cr, const char* utf8, const char* face, double size, bool bold, double cx, double cy,
                 uint32_t rgb, bool crisp) {
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, crisp ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    // Centres the inked box, not the advance, hence the bearings; with cx 50, width 20 and bearing
    // 1, text starts at x 39.
    cairo_move_to(cr, std::round(cx - e.width / 2 - e.x_bearing), std::round(cy - e.height / 2 - e.y_bearing));
    SetRgb(cr, rgb);
    cairo_show_text(cr, utf8);
    // Drops the current point left after the text, which would otherwise be joined to the next
    // shape.
    cairo_new_path(cr);
}

// 2835 in four bytes becomes 13 0B 00 00 in hex. At most four bytes, as a longer shift is
// undefined.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Needs a surface with 32-bit pixels, RGB24 or ARGB32; alpha is dropped.
std::string Bmp24File(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are padded to a multiple of four: width 21 gives 63 bytes, padded to 64.
    int row = (w * 3 + 3) & ~3;
    std::string out = "BM";
    PutLe(out, 54 + row * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, h, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);  // BI_RGB
    PutLe(out, row * h, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) PutLe(out, pixels[x] & 0xFFFFFF, 3);  // B, G, R
        for (int pad = w * 3; pad < row; ++pad) out += '\0';
    }
    return out;
}

bool WriteBmp24(cairo_surface_t* surface, const std::string& path) {
    return WriteFile(path, Bmp24File(surface));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}
