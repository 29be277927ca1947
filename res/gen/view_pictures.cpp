/*
 * Draws chat bubbles, a waiting banner and a felt cloth with cairo and saves them as image files.
 * Png makes a transparent surface, lets a callable such as Bubble or Banner paint it and writes
 * the result, and WriteViewPngs then adds the manifest line. The cloth takes another path: Cloth
 * paints an opaque surface and roughens its pixels directly, and WriteBmp24 builds the file byte
 * by byte.
 */
#include "view_pictures.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const char* Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

constexpr char kFont[] = "WenQuanYi Zen Hei";

void SetRgba(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// Adds four quarter arcs, clockwise from the top right corner, which cairo joins with straight
// edges; the caller fills or strokes the path. r must stay within half the shorter side, or the
// arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Which way a bubble's tail points: towards the seat that speaks.
enum class Tail { kLeft, kUp, kRight, kDown };

// A dark, slightly translucent body with a light rim; the text area (30 px in, 20 px down, 44 for
// the partner's bubble whose tail takes the top) stays plain.
void Bubble(cairo_t* cr, Tail tail) {
    const double w = 187, h = 140;
    // The body leaves room on the tail's side. By default it ends at y 116 and a downward tail
    // reaches 138; kUp moves it to 26 with the tip at 2. kLeft spans x 18 to 179 with the tip at
    // 2, kRight 8 to 169 with the tip at 185.
    double x = 8, y = 6, bw = w - 16, bh = h - 30;
    if (tail == Tail::kUp) y = 26, bh = h - 32;
    if (tail == Tail::kLeft) x = 18, bw = w - 26;
    if (tail == Tail::kRight) bw = w - 26;
    RoundedRect(cr, x, y, bw, bh, 14);
    // The tail, joined to the body.
    switch (tail) {
        case Tail::kLeft:
            cairo_move_to(cr, x + 2, y + bh - 34);
            cairo_line_to(cr, 2, y + bh + 16);
            cairo_line_to(cr, x + 28, y + bh - 2);
            break;
        case Tail::kUp:
            cairo_move_to(cr, 34, y + 2);
            cairo_line_to(cr, 22, 2);
            cairo_line_to(cr, 62, y + 2);
            break;
        case Tail::kRight:
            cairo_move_to(cr, x + bw - 2, y + bh - 34);
            cairo_line_to(cr, w - 2, y + bh + 16);
            cairo_line_to(cr, x + bw - 28, y + bh - 2);
            break;
        case Tail::kDown:
            cairo_move_to(cr, 34, y + bh - 2);
            cairo_line_to(cr, 22, h - 2);
            cairo_line_to(cr, 64, y + bh - 2);
            break;
    }
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetRgba(cr, 0x1C2433, 0.88);
    cairo_fill_preserve(cr);
    SetRgba(cr, 0xC8D6EA, 0.95);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// "请稍候，正在为您安排座位" on a dark band; three dots in the last 30 pixels, which the view shows
// one by one.
void Banner(cairo_t* cr) {
    const double w = 295, h = 28;
    RoundedRect(cr, 1, 1, w - 2, h - 2, 8);
    SetRgba(cr, 0x16324A, 0.92);
    cairo_fill_preserve(cr);
    SetRgba(cr, 0xF3C64A, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const char* text = Utf8(u8"请稍候，正在为您安排座位");
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 17);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres the ink, not the origin, in the 265 pixels left of the dots, hence the bearing. Ink
    // 205 wide with a bearing of 1 starts at 30, so the origin goes to 29.
    double left = (w - 30 - e.width) / 2 - e.x_bearing;
    cairo_move_to(cr, std::round(left), std::round(h / 2 - e.height / 2 - e.y_bearing));
    SetRgba(cr, 0xFFFFFF, 1);
    cairo_show_text(cr, text);
    // cairo_show_text leaves the current point at the end of the text; without a new path a line
    // would join it to the first dot.
    cairo_new_path(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, w - 25 + 10 * i, h / 2 + 4, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A large felt with a soft light in the middle, for views too narrow or too low for the skin's tile.
void Cloth(cairo_t* cr, int w, int h) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 10, w / 2.0, h / 2.0, w * 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.47, 0.16);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.27, 0.08);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_surface_t* target = cairo_get_target(cr);
    // Pending drawing must reach memory before the pixels are changed by hand;
    // cairo_surface_mark_dirty tells cairo of the change afterwards.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    uint32_t state = 0xC10711u;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so shade runs from -4 to 3. Red and blue take half,
            // rounded towards zero: -3 gives -1.
            int shade = static_cast<int>(state >> 29) - 4;
            uint32_t p0 = row[x];
            int r = std::clamp(static_cast<int>((p0 >> 16) & 0xFF) + shade / 2, 0, 255);
            int g = std::clamp(static_cast<int>((p0 >> 8) & 0xFF) + shade, 0, 255);
            int b = std::clamp(static_cast<int>(p0 & 0xFF) + shade / 2, 0, 255);
            row[x] = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
        }
    }
    cairo_surface_mark_dirty(target);
}

bool WriteBmp24(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes in a row of 16.
    int row = (w * 3 + 3) & ~3;
    std::string out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out += "BM";
    put(54 + row * h, 4), put(0, 4), put(54, 4);
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2), put(0, 4), put(row * h, 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    // The positive height in the header means the bottom row comes first. Each pixel's low three
    // bytes go out as blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) put(pixels[x] & 0xFFFFFF, 3);
        for (int pad = w * 3; pad < row; ++pad) out += '\0';
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out;
    return static_cast<bool>(file);
}

// draw borrows the context and must not destroy it. If the surface cannot be created, cairo
// returns one in an error state, so the write fails and the result is false.
template <typename Draw>
bool Png(const std::string& path, int w, int h, Draw draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

// Stops at the first picture that fails; the lines of those already saved stay in the manifest.
// Its paths are relative to folder, such as png/334.png.
bool WriteViewPngs(const std::string& folder, std::string* manifest) {
    // The result is not checked: an existing folder is fine, and one that could not be made shows
    // when the first picture is written.
    mkdir((folder + "/png").c_str(), 0755);
    struct Item {
        int id;
        Tail tail;
    };
    // 334 right, 335 own, 336 left, 337 partner.
    const Item bubbles[] = {{334, Tail::kRight}, {335, Tail::kDown}, {336, Tail::kLeft}, {337, Tail::kUp}};
    for (const Item& item : bubbles) {
        std::string name = "png/" + std::to_string(item.id) + ".png";
        if (!Png(folder + "/" + name, 187, 140, [&](cairo_t* cr) { Bubble(cr, item.tail); })) return false;
        *manifest += "PNG " + std::to_string(item.id) + " " + name + "\n";
    }
    if (!Png(folder + "/png/342.png", 295, 28, Banner)) return false;
    *manifest += "PNG 342 png/342.png\n";
    return true;
}

bool WriteViewSkinFiles(const std::string& skin) {
    const int w = 640, h = 480;
    // RGB24 ignores the top byte of a pixel, which Cloth sets to zero. The skin folder must
    // already exist.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    Cloth(cr, w, h);
    cairo_destroy(cr);
    bool ok = WriteBmp24(surface, skin + "/TableCloth.bmp");
    cairo_surface_destroy(surface);
    return ok;
}
