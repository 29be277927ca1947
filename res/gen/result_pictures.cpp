#include "result_pictures.h"

#include "res/gen/gen_util.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr char kFont[] = "WenQuanYi Zen Hei";

// Bold, centred on (cx, cy). `crisp`: no edge pixel mixes with a key colour around it.
void Text(cairo_t* cr, const char* utf8, double size, double cx, double cy, uint32_t rgb, bool crisp) {
    CentredText(cr, utf8, kFont, size, true, cx, cy, rgb, crisp);
}

// The panel's window shape, so the frame follows the cut corners and the notches.
void Outline(cairo_t* cr) {
    static const int points[14][2] = {{0, 8},     {8, 0},     {209, 0}, {217, 8},  {217, 43}, {215, 44}, {217, 45},
                                      {217, 328}, {211, 334}, {6, 334}, {0, 328}, {0, 45},   {2, 44},   {0, 43}};
    cairo_move_to(cr, points[0][0], points[0][1]);
    for (int i = 1; i < 14; ++i) cairo_line_to(cr, points[i][0], points[i][1]);
    cairo_close_path(cr);
}

}  // namespace

void DrawResultPanelPicture(cairo_t* cr, int w, int h) {
    // Shapes without antialiasing: no pixel mixes with the key.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetRgb(cr, kMagenta);
    cairo_paint(cr);
    Outline(cr);
    SetRgb(cr, 0x1C2620);
    cairo_fill(cr);
    // The title band, darker towards its foot.
    for (int y = 3; y < 41; ++y) {
        double t = (y - 3) / 38.0;
        cairo_set_source_rgb(cr, (0x3A - 0x1A * t) / 255.0, (0x4E - 0x20 * t) / 255.0, (0x40 - 0x1A * t) / 255.0);
        cairo_rectangle(cr, 8, y, w - 16, 1);
        cairo_fill(cr);
    }
    SetRgb(cr, 0xC9A23C);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 8.5, 2.5, w - 17, 39);
    cairo_stroke(cr);
    Text(cr, Utf8(u8"本局结果"), 18, w / 2.0, 22, 0xF3D36A, false);
    // The body: where the brush shows, inside a gold rule.
    cairo_rectangle(cr, 6, 48, w - 12, h - 54);
    SetRgb(cr, 0xC9A23C);
    cairo_fill(cr);
    cairo_rectangle(cr, 7, 49, w - 14, h - 56);
    SetRgb(cr, kMagenta);
    cairo_fill(cr);
    // A rule between the text and the button row.
    SetRgb(cr, 0x7C8A52);
    cairo_rectangle(cr, 20, 288, w - 40, 1);
    cairo_fill(cr);
}

void DrawResultCloseButton(cairo_t* cr, int w, int h) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetRgb(cr, kMagenta);
    cairo_paint(cr);
    const int frame = w / 4;
    // Normal, pressed, unused, under the mouse.
    const uint32_t fills[4] = {0x8A3A22, 0x5E2414, 0x6A6A6A, 0xB8502E};
    const uint32_t rims[4] = {0xE0B050, 0xB08030, 0x9A9A9A, 0xFFD870};
    for (int i = 0; i < 4; ++i) {
        double x = i * frame;
        int press = i == 1 ? 1 : 0;
        cairo_new_path(cr);
        cairo_move_to(cr, x + 3, 0);
        cairo_line_to(cr, x + frame - 3, 0);
        cairo_line_to(cr, x + frame, 3);
        cairo_line_to(cr, x + frame, h - 3);
        cairo_line_to(cr, x + frame - 3, h);
        cairo_line_to(cr, x + 3, h);
        cairo_line_to(cr, x, h - 3);
        cairo_line_to(cr, x, 3);
        cairo_close_path(cr);
        SetRgb(cr, rims[i]);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 2, 2, frame - 4, h - 4);
        SetRgb(cr, fills[i]);
        cairo_fill(cr);
        Text(cr, Utf8(u8"关闭"), 15, x + frame / 2.0 + press, h / 2.0 + press, i == 2 ? 0xC8C8C8 : 0xFFF4D0, false);
    }
}
